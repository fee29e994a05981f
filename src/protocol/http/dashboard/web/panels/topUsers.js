// GetTopActiveUsers: the accounts ranked by a traffic figure, a page at a time.
import { call } from '../lib/api.js';
import { makePanel, pager } from '../lib/panel.js';
import { el } from '../lib/dom.js';
import { sortableTable } from '../lib/table.js';
import { bigFromBase64, bigFromText } from '../lib/numbers.js';
import { TOP_USER_ORDER } from '../lib/catalog.js';

export function topUsersPanel() {
  let offset = 0;
  const panel = makePanel({
    id: 'top-users',
    title: 'Top users',
    hint: 'GetTopActiveUsers. Rates are the mean over sessions of octets per second.',
    resetPaging: () => { offset = 0; },
    fields: [
      { name: 'range', type: 'range', preset: 'month' },
      { name: 'domain', label: 'User domain', placeholder: 'all; ".city.net" with sub-domains' },
      { name: 'category', label: 'Client type', type: 'select', options: [['hotspot', 'Hotspot'], ['enterprise', 'Enterprise'], ['equipment', 'Equipment']] },
      { name: 'orderBy', label: 'Ranked by', type: 'select', options: TOP_USER_ORDER },
      { name: 'count', label: 'Rows per page', type: 'number', min: 1, max: 1000, value: 10 },
    ],
    async load(v, body) {
      const count = Math.max(1, Number(v.count) || 10);
      const answer = await call('/getTopActiveUsers', {
        domain: v.domain, timeStart: String(v.range.from), timeEnd: String(v.range.to),
        count, offset, orderBy: v.orderBy, userCategory: v.category,
      });
      const total = Number(bigFromText(answer.totalCount));
      const rows = (answer.array || []).map((u, i) => ({ ...u, rank: offset + i + 1 }));
      body.append(sortableTable({
        columns: [
          { key: 'rank', label: '#', kind: 'number', value: (r) => r.rank },
          { key: 'username', label: 'User', kind: 'text', value: (r) => r.username },
          { key: 'domain', label: 'Domain', kind: 'text', value: (r) => r.domain },
          { key: 'octetsTotal', label: 'Total', kind: 'big', unit: 'bytes', value: (r) => bigFromBase64(r.octetsTotal) },
          { key: 'octetsIn', label: 'In', kind: 'big', unit: 'bytes', value: (r) => bigFromBase64(r.octetsIn) },
          { key: 'octetsOut', label: 'Out', kind: 'big', unit: 'bytes', value: (r) => bigFromBase64(r.octetsOut) },
          { key: 'octetsTotalAvg', label: 'Rate total', kind: 'number', unit: 'bytesPerSecond', value: (r) => Number(r.octetsTotalAvg) },
          { key: 'octetsInAvg', label: 'Rate in', kind: 'number', unit: 'bytesPerSecond', value: (r) => Number(r.octetsInAvg) },
          { key: 'octetsOutAvg', label: 'Rate out', kind: 'number', unit: 'bytesPerSecond', value: (r) => Number(r.octetsOutAvg) },
        ],
        rows,
      }), pager({ offset, count, total, shown: rows.length, onPage: (o) => { offset = o; panel.load(); } }));
    },
  });
  return panel;
}
