// RetrieveAPDomainTimeStatistics: figures for a tree of AP domains that the operator writes, one
// domain a line, indented under its parent; shown as a tree whose branches open and close.
import { call } from '../lib/api.js';
import { makePanel } from '../lib/panel.js';
import { el } from '../lib/dom.js';
import { exact, human, bigFromBase64, bigFromText } from '../lib/numbers.js';

// "city.net\n  hotel.city.net\n    lobby.hotel.city.net" -> {domain, leafs}
export function parseTree(text) {
  const lines = text.split('\n').filter((line) => line.trim() !== '');
  if (lines.length === 0) throw new Error('Write one AP domain a line, children indented under their parent.');
  const root = { depth: -1, node: { domain: '', leafs: [] } };
  const stack = [root];
  for (const line of lines) {
    const depth = line.match(/^\s*/)[0].replace(/\t/g, '  ').length;
    while (stack.length > 1 && stack[stack.length - 1].depth >= depth) stack.pop();
    const node = { domain: line.trim(), leafs: [] };
    stack[stack.length - 1].node.leafs.push(node);
    stack.push({ depth, node });
  }
  if (root.node.leafs.length !== 1) throw new Error('The tree needs exactly one root domain: indent the others under it.');
  return root.node.leafs[0];
}

const COLUMNS = [
  ['apCount', 'Access points', 'count', (s) => Number(s.apCount)],
  ['connections', 'Sessions', 'count', (s) => Number(s.connections)],
  ['uniqueAccount', 'Accounts', 'count', (s) => Number(s.uniqueAccount)],
  ['uniqueMAC', 'Devices', 'count', (s) => Number(s.uniqueMAC)],
  ['lostPackets', 'Lost packets', 'count', (s) => bigFromText(s.lostPackets)],
  ['inputOctets', 'In', 'bytes', (s) => bigFromBase64(s.inputOctets)],
  ['outputOctets', 'Out', 'bytes', (s) => bigFromBase64(s.outputOctets)],
];

function treeRows(stat, depth, rows) {
  const children = stat.leaf || [];
  const row = el('tr', { 'data-depth': depth, class: depth > 1 ? 'tree-row hidden' : 'tree-row' });
  const toggle = children.length
    ? el('button', { type: 'button', class: 'toggle', 'aria-expanded': depth === 0 ? 'true' : 'false', 'aria-label': 'Open or close' }, depth === 0 ? '▾' : '▸')
    : el('span', { class: 'toggle-space' });
  row.append(el('td', { 'data-col': 'domain', class: `tree-name depth${Math.min(depth, 8)}` }, toggle,
    el('span', { class: 'name' }, stat.domain === '' ? '(empty)' : stat.domain)));
  for (const [key, , unit, read] of COLUMNS) {
    const value = read(stat);
    row.append(el('td', { 'data-col': key, class: 'num' }, el('span', { class: 'exact' }, exact(value)),
      unit === 'bytes' ? el('span', { class: 'human' }, human(value, unit)) : null));
  }
  rows.push(row);
  const childRows = [];
  for (const child of children) treeRows(child, depth + 1, childRows);
  rows.push(...childRows);
  if (children.length) {
    const direct = childRows.filter((r) => Number(r.dataset.depth) === depth + 1);
    toggle.addEventListener('click', () => {
      const open = toggle.getAttribute('aria-expanded') !== 'true';
      toggle.setAttribute('aria-expanded', String(open));
      toggle.textContent = open ? '▾' : '▸';
      // Closing hides the whole branch; opening shows the children, closed as they were.
      const hideAll = (list) => list.forEach((r) => {
        r.classList.add('hidden');
        const t = r.querySelector('.toggle');
        if (t) { t.setAttribute('aria-expanded', 'false'); t.textContent = '▸'; }
      });
      if (open) direct.forEach((r) => r.classList.remove('hidden'));
      else hideAll(childRows);
    });
  }
}

export function apTreePanel() {
  return makePanel({
    id: 'ap-tree',
    title: 'AP-domain tree',
    hint: 'RetrieveAPDomainTimeStatistics: every domain of the tree in one call.',
    fields: [
      { name: 'tree', label: 'Domains, one a line, children indented', type: 'textarea', rows: 5, wide: true,
        value: 'city.net\n  hotel.city.net\n    lobby.hotel.city.net\n  airport.city.net' },
      { name: 'range', type: 'range', preset: 'month' },
      { name: 'nested', label: 'Each domain with its sub-domains', type: 'checkbox', value: true },
      { name: 'ssidName', label: 'SSID', placeholder: 'with its domain, or any' },
      { name: 'ssidDomain', label: 'SSID domain', placeholder: 'with the SSID, or any' },
    ],
    async load(v, body) {
      const domains = parseTree(v.tree);
      const answer = await call('/retrieveAPDomainTimeStatistics', {
        domains, isNested: v.nested, timeStart: String(v.range.from), timeEnd: String(v.range.to),
        ssid: { name: v.ssidName, domain: v.ssidDomain },
      });
      const rows = [];
      for (const stat of answer.statistic || []) treeRows(stat, 0, rows);
      body.append(el('div', { class: 'table-wrap' }, el('table', { class: 'data tree' },
        el('thead', {}, el('tr', {}, el('th', { scope: 'col' }, 'Domain'),
          COLUMNS.map(([key, label]) => el('th', { scope: 'col', class: 'num', 'data-col': key }, label)))),
        el('tbody', {}, rows))));
    },
  });
}
