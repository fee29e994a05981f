// RetrieveApTimeStatistics: every access point of one AP domain (NAS address and AP id) and
// RetrieveDomainSsidTypeStatistic: the same domain's use by SSID type.
import { call } from '../lib/api.js';
import { makePanel } from '../lib/panel.js';
import { el } from '../lib/dom.js';
import { sortableTable } from '../lib/table.js';
import { bigFromBase64, bigFromText } from '../lib/numbers.js';
import { SSID_TYPE_NAMES } from '../lib/catalog.js';
import { timestampOf } from '../lib/times.js';

export function accessPointsPanel() {
  return makePanel({
    id: 'access-points',
    title: 'Access points',
    hint: 'RetrieveApTimeStatistics and RetrieveDomainSsidTypeStatistic for one AP domain.',
    fields: [
      { name: 'range', type: 'range', preset: 'month' },
      { name: 'domain', label: 'AP domain', placeholder: 'exactly one, e.g. lobby.hotel.city.net' },
      { name: 'ssidName', label: 'SSID', placeholder: 'with its domain, or any' },
      { name: 'ssidDomain', label: 'SSID domain', placeholder: 'with the SSID, or any' },
    ],
    async load(v, body) {
      // The access points are those of exactly one AP domain; the SSID types also of all of them.
      const [aps, types] = await Promise.all([
        v.domain === '' ? null : call('/retrieveApTimeStatistics', {
          domain: v.domain, timeStart: String(v.range.from), timeEnd: String(v.range.to),
          ssid: { name: v.ssidName, domain: v.ssidDomain },
        }),
        call('/retrieveDomainSsidTypeStatistic', {
          apDomain: v.domain, startTime: timestampOf(v.range.from), endTime: timestampOf(v.range.to),
        }),
      ]);
      const stat = (r) => r.stats || {};
      body.append(aps === null ? el('p', { class: 'empty' }, 'Write an AP domain to list its access points.') : sortableTable({
        columns: [
          { key: 'nas', label: 'NAS address', kind: 'text', class: 'mono', value: (r) => r.nas },
          { key: 'ap', label: 'AP id', kind: 'text', class: 'mono', value: (r) => r.ap },
          { key: 'connections', label: 'Sessions', kind: 'number', value: (r) => Number(stat(r).connections) },
          { key: 'uniqueMac', label: 'Devices', kind: 'number', value: (r) => Number(stat(r).uniqueMac) },
          { key: 'uniqueAccounts', label: 'Accounts', kind: 'number', value: (r) => Number(stat(r).uniqueAccounts) },
          { key: 'inputOctets', label: 'In', kind: 'big', unit: 'bytes', value: (r) => bigFromBase64(stat(r).inputOctets) },
          { key: 'outputOctets', label: 'Out', kind: 'big', unit: 'bytes', value: (r) => bigFromBase64(stat(r).outputOctets) },
          { key: 'lostPackets', label: 'Lost packets', kind: 'big', value: (r) => bigFromText(stat(r).lostPackets) },
        ],
        rows: aps.stats || [],
        sortedBy: { key: 'connections', direction: 'descending' },
      }), el('h3', {}, v.domain === '' ? 'All AP domains by SSID type' : 'By SSID type'), sortableTable({
        columns: [
          { key: 'ssidtype', label: 'SSID type', kind: 'text', value: (r) => SSID_TYPE_NAMES[r.ssidtype || 0] || String(r.ssidtype) },
          { key: 'unicMac', label: 'Devices', kind: 'big', value: (r) => bigFromText(r.unicMac) },
          { key: 'unicLogin', label: 'User names', kind: 'big', value: (r) => bigFromText(r.unicLogin) },
          { key: 'inputOctets', label: 'In', kind: 'big', unit: 'bytes', value: (r) => bigFromBase64(r.inputOctets) },
          { key: 'outputOctets', label: 'Out', kind: 'big', unit: 'bytes', value: (r) => bigFromBase64(r.outputOctets) },
        ],
        rows: types.items || [],
      }));
    },
  });
}
