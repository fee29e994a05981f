// What the service offers, by the names of its schema, with the unit of each figure so that the
// page can read it (bytes, seconds or a count).

export const CLIENT_TYPES = [['', 'Hotspot (default)'], ['enterprise', 'Enterprise'], ['equipment', 'Equipment']];
export const SSID_TYPES = [['HOTSPOT', 'Hotspot'], ['ENTERPRISE', 'Enterprise'], ['EQUIPMENT', 'Equipment']];
export const SSID_TYPE_NAMES = ['Hotspot', 'Enterprise', 'Equipment'];

// RetrieveTimeStatistic: [enum name, label, unit]
export const FUNCTIONS = [
  ['SESSTIME_RADIUS_STAT', 'Session time', 'seconds'],
  ['TRAFFIC_RADIUS_STAT', 'Traffic in and out', 'bytes'],
  ['TRAFFIC_RADIUS_STAT_DASHBOARD_STRICT', 'Traffic in and out (short names)', 'bytes'],
  ['USER_RADIUS_STAT', 'Connections', 'count'],
  ['USER_RADIUS_PRESENT', 'Users present', 'count'],
  ['CLIENT_RADIUS_PRESENT', 'Devices present', 'count'],
  ['COMMON_RADIUS_STATISTIC', 'Common statistic of the period (figures)', 'mixed'],
  ['TOTAL_ONLINE_USERS_TIME_STAT', 'Online users', 'count'],
  ['TOTAL_CREATED_USERS_TIME_STAT', 'Created registrations', 'count'],
  ['TOTAL_UPDATED_USERS_TIME_STAT', 'Updated registrations', 'count'],
  ['TOTAL_SESSION_TIME_STAT', 'Total session time', 'seconds'],
  ['TOTAL_TRAFFIC_TIME_STAT', 'Total traffic', 'bytes'],
  ['TOTAL_USER_RETURN_TIME_STAT', 'Returning users', 'count'],
  ['TOTAL_AUTH_TYPE_TIME_STAT', 'Registrations by authentication type', 'count'],
];

// The common statistic mixes units; its item names say which.
export function commonItemUnit(name) {
  if (/octets/.test(name)) return 'bytes';
  if (/sessions$/.test(name)) return 'seconds';
  return 'count';
}

// GetRadiusCountValue: [enum name, label, unit]
export const VALUE_ACTIONS = [
  ['TOTAL_UNIQUE_USERS_AT_RADACCT', 'Unique users', 'count'],
  ['TOTAL_UNIQUE_USERS_RETURNED', 'Unique users returned', 'count'],
  ['UNIQUE_MACS_AT_RADACCT', 'Unique devices', 'count'],
  ['TOTAL_TRAFFIC', 'Total traffic', 'bytes'],
  ['AVERAGE_SESSION_TRAFFIC', 'Average session traffic', 'bytes'],
  ['AVERAGE_USER_TRAFFIC_PER_HOUR', 'Average user traffic per hour', 'bytes'],
  ['AVERAGE_USER_TRAFFIC_PER_DAY', 'Average user traffic per day', 'bytes'],
  ['AVERAGE_SESSION_TIME', 'Average session time', 'seconds'],
  ['AVERAGE_USER_TIME_PER_HOUR', 'Average user time per hour', 'seconds'],
  ['AVERAGE_USER_TIME_PER_DAY', 'Average user time per day', 'seconds'],
  ['TOTAL_USER_MAYBE_RETURN', 'Users who may return', 'count'],
  ['TOTAL_USER_RETURN', 'Users who returned', 'count'],
  ['AVERAGE_USER_RETURN_PER_DAY', 'Average returns per day', 'count'],
];

// GetRadiusKeyValueDiagram: [enum name, label, unit, item names]. Item names of the weekday
// diagrams are the database's numbers: ClickHouse counts from Monday, MySQL from Sunday.
const ISO_WEEK = 'isoWeekday';
const SQL_WEEK = 'sqlWeekday';
export const DIAGRAM_ACTIONS = [
  ['AVERAGE_ONLINE_USERS_BY_DAY_OF_WEEK', 'Average online users by weekday', 'count', ISO_WEEK],
  ['AVERAGE_ONLINE_USERS_BY_HOUR_OF_DAY', 'Average online users by hour', 'count', 'hour'],
  ['AVERAGE_CREATED_USERS_BY_DAY_OF_WEEK', 'Average created registrations by weekday', 'count', SQL_WEEK],
  ['AVERAGE_UPDATED_USERS_BY_DAY_OF_WEEK', 'Average updated registrations by weekday', 'count', SQL_WEEK],
  ['AVERAGE_CREATED_USERS_BY_HOUR_OF_DAY', 'Average created registrations by hour', 'count', 'hour'],
  ['AVERAGE_UPDATED_USERS_BY_HOUR_OF_DAY', 'Average updated registrations by hour', 'count', 'hour'],
  ['TOTAL_CREATED_USERS_BY_DEV_TYPE', 'Created registrations by device type', 'count'],
  ['TOTAL_UPDATED_USERS_BY_DEV_TYPE', 'Updated registrations by device type', 'count'],
  ['TOTAL_CREATED_USERS_BY_OS', 'Created registrations by operating system', 'count'],
  ['TOTAL_UPDATED_USERS_BY_OS', 'Updated registrations by operating system', 'count'],
  ['TOTAL_CREATED_USERS_BY_BROWSER', 'Created registrations by browser', 'count'],
  ['TOTAL_UPDATED_USERS_BY_BROWSER', 'Updated registrations by browser', 'count'],
  ['TOTAL_CREATED_USERS_BY_VENDOR', 'Created registrations by vendor', 'count'],
  ['TOTAL_UPDATED_USERS_BY_VENDOR', 'Updated registrations by vendor', 'count'],
  ['TOTAL_CREATED_USERS_BY_LANGUAGE', 'Created registrations by portal language', 'count'],
  ['TOTAL_UPDATED_USERS_BY_LANGUAGE', 'Updated registrations by portal language', 'count'],
  ['TOTAL_USER_BY_AUTH_TYPE', 'Registrations by authentication type', 'count'],
  ['TOTAL_UPDATED_USER_BY_AUTH_TYPE', 'Updated registrations by authentication type', 'count'],
  ['AVERAGE_SESSIONS_BY_DAY_OF_WEEK', 'Average sessions by weekday', 'count', ISO_WEEK],
  ['AVERAGE_SESSIONS_BY_HOUR_OF_DAY', 'Average sessions by hour', 'count', 'hour'],
  ['TOP_TOTAL_SESSIONS_BY_APDOMAIN', 'Top AP domains by sessions', 'count'],
  ['AVERAGE_SESSION_TRAFFIC_BY_DAY_OF_WEEK', 'Average session traffic by weekday', 'bytes', ISO_WEEK],
  ['AVERAGE_USER_TRAFFIC_PER_DAY_BY_DAY_OF_WEEK', 'Average user traffic per day by weekday', 'bytes', ISO_WEEK],
  ['AVERAGE_TRAFFIC_PER_DAY_BY_DAY_OF_WEEK', 'Average traffic per day by weekday', 'bytes', ISO_WEEK],
  ['AVERAGE_SESSION_TRAFFIC_BY_HOUR_OF_DAY', 'Average session traffic by hour', 'bytes', 'hour'],
  ['AVERAGE_USER_TRAFFIC_PER_HOUR_BY_HOUR_OF_DAY', 'Average user traffic per hour by hour', 'bytes', 'hour'],
  ['AVERAGE_TRAFFIC_PER_HOUR_BY_HOUR_OF_DAY', 'Average traffic per hour by hour', 'bytes', 'hour'],
  ['AVERAGE_SESSION_TIME_BY_DAY_OF_WEEK', 'Average session time by weekday', 'seconds', ISO_WEEK],
  ['AVERAGE_USER_TIME_PER_DAY_BY_DAY_OF_WEEK', 'Average user time per day by weekday', 'seconds', ISO_WEEK],
  ['AVERAGE_SESSION_TIME_BY_HOUR_OF_DAY', 'Average session time by hour', 'seconds', 'hour'],
  ['AVERAGE_USER_TIME_PER_HOUR_BY_HOUR_OF_DAY', 'Average user time per hour by hour', 'seconds', 'hour'],
  ['TOP_TOTAL_SESSION_TRAFFIC_BY_APDOMAIN', 'Top AP domains by traffic', 'bytes'],
  ['AVERAGE_USER_RETURN_BY_DAY_OF_WEEK', 'Average returning users by weekday', 'count', ISO_WEEK],
  ['AVERAGE_USER_RETURN_BY_HOUR_OF_DAY', 'Average returning users by hour', 'count', 'hour'],
  ['USER_RETURN_COUNT_STAT', 'Users by number of returns', 'count'],
  ['TOP_TOTAL_USER_RETURN_BY_APDOMAIN', 'Top AP domains by returning users', 'count'],
];

const ISO_DAYS = ['Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat', 'Sun'];
const SQL_DAYS = ['Sun', 'Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat'];

// The name the service gives, with the weekday or hour it stands for; "other_count" (the sum
// past the "COUNT" cut) reads as "other".
export function itemLabel(name, naming) {
  if (name === 'other_count') return 'other';
  const n = Number(name);
  if (naming === ISO_WEEK && n >= 1 && n <= 7) return `${name} ${ISO_DAYS[n - 1]}`;
  if (naming === SQL_WEEK && n >= 1 && n <= 7) return `${name} ${SQL_DAYS[n - 1]}`;
  if (naming === 'hour' && name !== '' && n >= 0 && n <= 23) return `${String(n).padStart(2, '0')}:00`;
  return name === '' ? '(empty)' : name;
}

export const TOP_USER_ORDER = [
  ['octets_total', 'Total octets'], ['octets_in', 'Octets in'], ['octets_out', 'Octets out'],
  ['octets_total_avg', 'Average total rate'], ['octets_in_avg', 'Average rate in'], ['octets_out_avg', 'Average rate out'],
];

export const ACCOUNT_ORDER = [
  ['', 'Service order'], ['username', 'User name'], ['domain', 'Domain'], ['sum(acctinputoctets)', 'Octets in'],
  ['sum(acctoutputoctets)', 'Octets out'], ['sum(acctsessiontime)', 'Session time'], ['sum(outputpacketlost)', 'Lost packets'], ['count()', 'Sessions'],
];
