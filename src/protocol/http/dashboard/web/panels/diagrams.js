// A diagram of GetRadiusKeyValueDiagram as bars or a pie, with the service's "COUNT" cut: the
// top N items and the rest summed into "other".
import { call } from '../lib/api.js';
import { makePanel } from '../lib/panel.js';
import { el } from '../lib/dom.js';
import { barChart, pieChart } from '../lib/charts.js';
import { exact, human } from '../lib/numbers.js';
import { sortableTable } from '../lib/table.js';
import { DIAGRAM_ACTIONS, itemLabel } from '../lib/catalog.js';
import { WINDOW_FIELDS, valueParameters } from './figures.js';

export function diagramsPanel() {
  return makePanel({
    id: 'diagrams',
    title: 'Diagrams',
    hint: 'GetRadiusKeyValueDiagram. Top N sorts by value and sums the rest into "other".',
    fields: [
      { name: 'action', label: 'Diagram', type: 'select', options: DIAGRAM_ACTIONS.map(([n, label]) => [n, label]), value: 'TOP_TOTAL_SESSIONS_BY_APDOMAIN', wide: true },
      { name: 'chart', label: 'Chart', type: 'select', options: [['bar', 'Bars'], ['pie', 'Pie']] },
      { name: 'top', label: 'Top N (COUNT)', type: 'number', min: 0, placeholder: 'all' },
      ...WINDOW_FIELDS,
    ],
    async load(v, body) {
      const [action, label, unit, naming] = DIAGRAM_ACTIONS.find(([n]) => n === v.action);
      const params = valueParameters(v);
      if (v.top !== '') params.push({ name: 'COUNT', value: v.top });
      const answer = await call('/getRadiusKeyValueDiagram', {
        apDomain: v.apDomain, timeStart: String(v.range.from), timeEnd: String(v.range.to), action, params,
      });
      const items = (answer.item || []).map((item, i) => ({
        name: item.name, label: itemLabel(item.name, naming), value: Number(item.value),
        colour: item.name === 'other_count' ? 8 : i % 8,
      }));
      body.append(el('h3', {}, label));
      if (answer.detail) body.append(el('p', { class: 'detail' }, 'Total records: ', el('strong', { 'data-figure': 'detail' }, answer.detail)));
      if (items.length === 0) {
        body.append(el('p', { class: 'empty' }, 'No data in this period.'));
        return;
      }
      body.append(v.chart === 'pie' ? pieChart({ items, unit }) : barChart({ items, unit }),
        el('details', { class: 'points' }, el('summary', {}, `Figures (${items.length} items)`), sortableTable({
          columns: [
            { key: 'name', label: 'Item', kind: 'text', value: (r) => r.label },
            { key: 'value', label: 'Value', kind: 'number', value: (r) => r.value },
            { key: 'reading', label: 'Reading', kind: 'text', class: 'num', value: (r) => (unit === 'count' ? exact(r.value) : human(r.value, unit)) },
          ],
          rows: items,
        })));
    },
  });
}
