// RetrieveRadiusUserAccountsTimeStatistics: accounts matching a user-name pattern, a page at a
// time in the service's order; a click on a user name shows that account's own figures and
// devices (RetrieveRadiusUserAccountTimeStatistics).
import { call } from '../lib/api.js';
import { makePanel, pager, errorBox } from '../lib/panel.js';
import { el, clear } from '../lib/dom.js';
import { sortableTable } from '../lib/table.js';
import { card, cards } from '../lib/cards.js';
import { bigFromBase64, bigFromText } from '../lib/numbers.js';
import { ACCOUNT_ORDER } from '../lib/catalog.js';

const SERVER_ORDER = { username: 'username', domain: 'domain', inputOctets: 'sum(acctinputoctets)',
  outputOctets: 'sum(acctoutputoctets)', sessionTime: 'sum(acctsessiontime)', outputPacketLost: 'sum(outputpacketlost)',
  sessionCount: 'count()' };

async function showAccount(target, row, v) {
  clear(target).append(el('p', { class: 'status' }, el('span', { class: 'spinner', 'aria-hidden': 'true' }), 'Asking the service…'));
  target.setAttribute('aria-busy', 'true');
  try {
    const answer = await call('/retrieveRadiusUserAccountTimeStatistics', {
      username: row.username, domain: row.domain, timeStart: String(v.range.from), timeEnd: String(v.range.to),
    });
    const s = answer.stat || {};
    clear(target).append(el('h3', {}, 'Account ', el('span', { class: 'mono' }, `${row.username || '(no user name)'} @ ${row.domain}`)),
      cards([
        card({ key: 'accountIn', label: 'Octets in', value: bigFromBase64(s.inputOctets), unit: 'bytes' }),
        card({ key: 'accountOut', label: 'Octets out', value: bigFromBase64(s.outputOctets), unit: 'bytes' }),
        card({ key: 'accountTime', label: 'Session time', value: bigFromBase64(s.sessionTime), unit: 'seconds' }),
        card({ key: 'accountSessions', label: 'Sessions', value: bigFromText(s.sessionCount), unit: 'count' }),
        card({ key: 'accountLost', label: 'Lost packets', value: bigFromBase64(s.outputPacketLost), unit: 'count' }),
      ]),
      el('p', {}, 'Devices: ', (s.mac || []).length ? el('span', { class: 'mono' }, (s.mac || []).join(', ')) : 'none'));
  } catch (fault) {
    clear(target).append(errorBox(fault));
  } finally {
    target.setAttribute('aria-busy', 'false');
  }
}

export function accountsPanel() {
  let page = 1;
  const panel = makePanel({
    id: 'accounts',
    title: 'Accounts',
    hint: 'RetrieveRadiusUserAccountsTimeStatistics. Click a user for the account\'s own figures and devices.',
    resetPaging: () => { page = 1; },
    fields: [
      { name: 'range', type: 'range', preset: 'month' },
      { name: 'username', label: 'User name', placeholder: 'pattern; empty for all' },
      { name: 'domain', label: 'User domain', placeholder: 'all; ".city.net" with sub-domains' },
      { name: 'orderBy', label: 'Order by', type: 'select', options: ACCOUNT_ORDER, value: 'sum(acctinputoctets)' },
      { name: 'orderType', label: 'Direction', type: 'select', options: [['desc', 'Descending'], ['asc', 'Ascending']] },
      { name: 'count', label: 'Rows per page', type: 'number', min: 1, max: 1000, value: 10 },
    ],
    async load(v, body) {
      const count = Math.max(1, Number(v.count) || 10);
      const answer = await call('/retrieveRadiusUserAccountsTimeStatistics', {
        username: v.username, domain: v.domain, timeStart: String(v.range.from), timeEnd: String(v.range.to),
        count, page, orderBy: v.orderBy, orderType: v.orderType,
      });
      const total = Number(bigFromText(answer.totalCount));
      const detail = el('div', { class: 'account-detail' });
      const userButton = (r) => el('button', { type: 'button', class: 'link', onclick: () => showAccount(detail, r, v) },
        r.username === '' ? '(no user name)' : r.username);
      const sortedKey = Object.keys(SERVER_ORDER).find((k) => SERVER_ORDER[k] === v.orderBy);
      body.append(sortableTable({
        columns: [
          { key: 'username', label: 'User', kind: 'text', value: (r) => r.username, render: userButton },
          { key: 'domain', label: 'Domain', kind: 'text', value: (r) => r.domain },
          { key: 'inputOctets', label: 'In', kind: 'big', unit: 'bytes', value: (r) => bigFromBase64(r.inputOctets) },
          { key: 'outputOctets', label: 'Out', kind: 'big', unit: 'bytes', value: (r) => bigFromBase64(r.outputOctets) },
          { key: 'sessionTime', label: 'Session time', kind: 'big', unit: 'seconds', value: (r) => bigFromBase64(r.sessionTime) },
          { key: 'outputPacketLost', label: 'Lost packets', kind: 'big', value: (r) => bigFromBase64(r.outputPacketLost) },
          { key: 'sessionCount', label: 'Sessions', kind: 'big', value: (r) => bigFromText(r.sessionCount) },
        ],
        rows: answer.account || [],
        sortedBy: sortedKey ? { key: sortedKey, direction: v.orderType === 'asc' ? 'ascending' : 'descending', presorted: true } : null,
        // The list is paged by the service: a header asks it for that order from the first page.
        onHeader: (column, direction) => {
          panel.fields.orderBy.input.value = SERVER_ORDER[column.key];
          panel.fields.orderType.input.value = direction === 'ascending' ? 'asc' : 'desc';
          page = 1;
          panel.load();
          return true;
        },
      }), pager({ offset: (page - 1) * count, count, total, shown: (answer.account || []).length, onPage: (o) => { page = Math.floor(o / count) + 1; panel.load(); } }), detail);
    },
  });
  return panel;
}
