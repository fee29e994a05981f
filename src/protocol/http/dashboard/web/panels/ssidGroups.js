// RetrieveRadiusSSIDGroupStatistics: one row per SSID and user domain, a page at a time, and
// the service's summary over all of them.
import { call } from '../lib/api.js';
import { makePanel, pager } from '../lib/panel.js';
import { sortableTable } from '../lib/table.js';
import { bigFromText } from '../lib/numbers.js';

export function ssidGroupsPanel() {
  let offset = 0;
  const panel = makePanel({
    id: 'ssid-groups',
    title: 'SSID groups',
    hint: 'RetrieveRadiusSSIDGroupStatistics. The last row sums every group, not only this page.',
    resetPaging: () => { offset = 0; },
    fields: [
      { name: 'range', type: 'range', preset: 'month' },
      { name: 'domain', label: 'User domain', value: '.', placeholder: '"." all; ".city.net" with sub-domains; a LIKE pattern', wide: true },
      { name: 'count', label: 'Rows per page', type: 'number', min: 1, max: 1000, value: 10 },
    ],
    async load(v, body) {
      const count = Math.max(1, Number(v.count) || 10);
      const answer = await call('/retrieveRadiusSSIDGroupStatistics', {
        domain: v.domain, timeStart: String(v.range.from), timeEnd: String(v.range.to), count, offset,
      });
      const items = answer.item || [];
      const total = Number(bigFromText(answer.totalCount));
      const big = (key) => (r) => bigFromText(r[key]);
      body.append(sortableTable({
        columns: [
          { key: 'ssidName', label: 'SSID', kind: 'text', value: (r) => (r.summary ? 'All groups' : r.ssidName) },
          { key: 'ssidDomain', label: 'Domain', kind: 'text', value: (r) => r.ssidDomain },
          { key: 'bytesIn', label: 'In', kind: 'big', unit: 'bytes', value: big('bytesIn') },
          { key: 'bytesOut', label: 'Out', kind: 'big', unit: 'bytes', value: big('bytesOut') },
          { key: 'connectionsCount', label: 'Sessions', kind: 'big', value: big('connectionsCount') },
          { key: 'uniqMacCount', label: 'Devices', kind: 'big', value: big('uniqMacCount') },
          { key: 'uniqUsersCount', label: 'Users', kind: 'big', value: big('uniqUsersCount') },
          { key: 'activeAPs', label: 'Access points', kind: 'number', value: (r) => Number(r.activeAPs) },
        ],
        rows: items.filter((r) => !r.summary),
        footer: items.filter((r) => r.summary),
      }), pager({ offset, count, total, shown: items.filter((r) => !r.summary).length, onPage: (o) => { offset = o; panel.load(); } }));
    },
  });
  return panel;
}
