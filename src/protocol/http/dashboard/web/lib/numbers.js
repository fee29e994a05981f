// Numbers as the gateway sends them and as the page shows them. A BInteger arrives as the base64
// text of its big-endian magnitude and becomes a BigInt, so that traffic sums beyond 2^53 show
// every digit. 64-bit integers arrive as decimal text and become BigInts too.

export function bigFromBase64(message) {
  const text = message && typeof message.value === 'string' ? message.value : '';
  let n = 0n;
  for (const ch of atob(text)) n = (n << 8n) | BigInt(ch.charCodeAt(0));
  return n;
}

export function bigFromText(text) {
  if (typeof text === 'bigint') return text;
  if (text === undefined || text === null || text === '') return 0n;
  return BigInt(text);
}

const grouping = new Intl.NumberFormat(undefined, { maximumFractionDigits: 0 });
const decimals = new Intl.NumberFormat(undefined, { maximumFractionDigits: 2 });

// Every digit, grouped the reader's way.
export function exact(n) {
  return typeof n === 'bigint' ? grouping.format(n) : decimals.format(n);
}

const BYTE_UNITS = ['B', 'KiB', 'MiB', 'GiB', 'TiB', 'PiB', 'EiB'];

// 1536 -> "1.5 KiB"; for the second line under an exact figure and for chart axes.
export function bytes(n) {
  let value = Number(n);
  let unit = 0;
  while (Math.abs(value) >= 1024 && unit < BYTE_UNITS.length - 1) {
    value /= 1024;
    unit += 1;
  }
  return `${decimals.format(value)} ${BYTE_UNITS[unit]}`;
}

// 3725 -> "1 h 2 min 5 s"
export function duration(seconds) {
  let s = Math.round(Number(seconds));
  if (!Number.isFinite(s)) return String(seconds);
  const sign = s < 0 ? '-' : '';
  s = Math.abs(s);
  const parts = [];
  for (const [size, unit] of [[86400, 'd'], [3600, 'h'], [60, 'min']]) {
    if (s >= size) {
      parts.push(`${Math.floor(s / size)} ${unit}`);
      s %= size;
    }
  }
  if (s > 0 || parts.length === 0) parts.push(`${s} s`);
  return sign + parts.slice(0, 2).join(' ');
}

// The short reading of a figure in its unit: bytes, seconds or a plain count.
export function human(value, unit) {
  if (unit === 'bytes') return bytes(value);
  if (unit === 'seconds') return duration(value);
  if (unit === 'bytesPerSecond') return `${bytes(value)}/s`;
  return exact(typeof value === 'bigint' ? value : Number(value));
}
