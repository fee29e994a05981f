// Times: the service counts Unix seconds; the page shows them in the browser's time zone and
// keeps the instant itself at hand (a title, or a column of its own).

const local = new Intl.DateTimeFormat(undefined, {
  year: 'numeric', month: '2-digit', day: '2-digit', hour: '2-digit', minute: '2-digit', second: '2-digit',
});
const shortDay = new Intl.DateTimeFormat(undefined, { month: 'short', day: 'numeric' });
const shortTime = new Intl.DateTimeFormat(undefined, { hour: '2-digit', minute: '2-digit' });

export const zoneName = Intl.DateTimeFormat().resolvedOptions().timeZone || 'local time';

export function localText(seconds) {
  return local.format(new Date(Number(seconds) * 1000));
}

// "Unix 1700000000 = 2023-11-14T22:13:20Z": the instant as the service counts it.
export function instantText(seconds) {
  const s = Number(seconds);
  return `Unix ${s} = ${new Date(s * 1000).toISOString().replace('.000Z', 'Z')}`;
}

// An axis label: the time of day when the span is short (the day at midnight), else the day.
export function axisText(seconds, spanSeconds) {
  const d = new Date(Number(seconds) * 1000);
  const midnight = d.getHours() === 0 && d.getMinutes() === 0;
  if (spanSeconds <= 2 * 86400 && !midnight) return shortTime.format(d);
  return shortDay.format(d);
}

// A google.protobuf.Timestamp in JSON ("2023-11-14T22:13:20Z") as Unix seconds.
export function secondsOfTimestamp(text) {
  if (!text) return 0;
  return Math.floor(Date.parse(text) / 1000);
}

// A google.protobuf.Duration in JSON ("600s") as seconds.
export function secondsOfDuration(text) {
  if (!text) return 0;
  return Number(String(text).replace(/s$/, ''));
}

// The value of an <input type="datetime-local"> (browser zone) as Unix seconds, and back.
export function secondsOfLocalInput(value) {
  if (!value) return 0;
  return Math.floor(new Date(value).getTime() / 1000);
}

export function localInputOf(seconds) {
  const d = new Date(seconds * 1000);
  const pad = (n) => String(n).padStart(2, '0');
  return `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}T${pad(d.getHours())}:${pad(d.getMinutes())}`;
}

export function timestampOf(seconds) {
  return new Date(seconds * 1000).toISOString().replace('.000Z', 'Z');
}
