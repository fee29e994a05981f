// RetrieveUserSessions: single sessions in a period, by start time, a page at a time. The
// service answers an empty list when its query fails; the page cannot tell that from no rows.
import { call } from '../lib/api.js';
import { makePanel, pager } from '../lib/panel.js';
import { sortableTable } from '../lib/table.js';
import { bigFromBase64, bigFromText } from '../lib/numbers.js';
import { SSID_TYPES } from '../lib/catalog.js';
import { secondsOfDuration, secondsOfTimestamp, timestampOf } from '../lib/times.js';

export function sessionsPanel() {
  let offset = 0;
  const panel = makePanel({
    id: 'sessions',
    title: 'Sessions',
    hint: 'RetrieveUserSessions. In and out are as the user sees them: in is what the user received.',
    resetPaging: () => { offset = 0; },
    fields: [
      { name: 'range', type: 'range', preset: 'week' },
      { name: 'username', label: 'User name', placeholder: 'any (exact, any case)' },
      { name: 'mac', label: 'Device MAC', placeholder: 'any (exact)' },
      { name: 'apDomain', label: 'AP domain', placeholder: 'all; ".city.net" with sub-domains' },
      { name: 'ssidType', label: 'SSID type', type: 'select', options: SSID_TYPES },
      { name: 'orderType', label: 'Order', type: 'select', options: [['DESC', 'Newest first'], ['ASC', 'Oldest first']] },
      { name: 'count', label: 'Rows per page', type: 'number', min: 1, max: 1000, value: 20 },
    ],
    async load(v, body) {
      const count = Math.max(1, Number(v.count) || 20);
      const answer = await call('/retrieveUserSessions', {
        username: v.username, mac: v.mac, apDomain: v.apDomain,
        startTime: timestampOf(v.range.from), endTime: timestampOf(v.range.to),
        ssidType: v.ssidType, offset, count, orderType: v.orderType, queryTotal: true,
      });
      const total = Number(bigFromText(answer.total));
      body.append(sortableTable({
        columns: [
          { key: 'startTime', label: 'Start', kind: 'time', value: (r) => secondsOfTimestamp(r.startTime) },
          { key: 'endTime', label: 'Stop', kind: 'time', value: (r) => secondsOfTimestamp(r.endTime) },
          { key: 'sessionTime', label: 'Length', kind: 'number', unit: 'seconds', value: (r) => secondsOfDuration(r.sessionTime) },
          { key: 'username', label: 'User', kind: 'text', value: (r) => r.username },
          { key: 'userMac', label: 'Device MAC', kind: 'text', class: 'mono', value: (r) => r.userMac },
          { key: 'userIp', label: 'Device IP', kind: 'text', class: 'mono', value: (r) => r.userIp },
          { key: 'apDomain', label: 'AP domain', kind: 'text', value: (r) => r.apDomain },
          { key: 'ssid', label: 'SSID', kind: 'text', value: (r) => r.ssid },
          { key: 'nasMac', label: 'AP MAC', kind: 'text', class: 'mono', value: (r) => r.nasMac },
          { key: 'nasIp', label: 'NAS IP', kind: 'text', class: 'mono', value: (r) => r.nasIp },
          { key: 'inputOctets', label: 'In', kind: 'big', unit: 'bytes', value: (r) => bigFromBase64(r.inputOctets) },
          { key: 'outputOctets', label: 'Out', kind: 'big', unit: 'bytes', value: (r) => bigFromBase64(r.outputOctets) },
        ],
        rows: answer.items || [],
      }), pager({ offset, count, total, shown: (answer.items || []).length, onPage: (o) => { offset = o; panel.load(); } }));
    },
  });
  return panel;
}
