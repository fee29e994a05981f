// Any function of RetrieveTimeStatistic over a period: a line or area chart over time, one
// series per item name the service gives, under the title it gives; the figures also as a table.
import { call } from '../lib/api.js';
import { makePanel } from '../lib/panel.js';
import { el } from '../lib/dom.js';
import { timeChart } from '../lib/charts.js';
import { sortableTable } from '../lib/table.js';
import { CLIENT_TYPES, FUNCTIONS, commonItemUnit } from '../lib/catalog.js';
import { human } from '../lib/numbers.js';

const STEPS = [['', 'Automatic'], ['900', '15 minutes'], ['3600', '1 hour'], ['21600', '6 hours'],
  ['86400', '1 day'], ['604800', '1 week'], ['2592000', '1 month']];

// The named parameters as the service reads them; an empty control sends nothing, since the
// mere presence of some filters changes the title the service chooses.
function parameters(v) {
  const params = [
    ['from', String(v.range.from)], ['to', String(v.range.to)], ['step', v.step],
    ['filter_ap_domain', v.apDomain], ['client_type', v.clientType], ['filter_nas_ip', v.nasIp],
    ['traffic_type', v.trafficType], ['return_period_s', v.returnPeriod], ['filter_user', v.user],
    ['filter_ssid', v.ssid], ['role_domains', v.roleDomains],
  ];
  return params.filter(([, value]) => value !== '').map(([name, value]) => ({ name, value }));
}

function seriesOf(array) {
  const byName = new Map();
  for (const point of array) {
    for (const item of point.item || []) {
      if (!byName.has(item.name)) byName.set(item.name, []);
      byName.get(item.name).push([Number(point.time), Number(item.value)]);
    }
  }
  return [...byName].map(([name, points]) => ({ name, points }));
}

function pointsTable(series, unit) {
  const times = [...new Set(series.flatMap((s) => s.points.map((p) => p[0])))].sort((a, b) => a - b);
  const rows = times.map((t) => ({ t, values: series.map((s) => (s.points.find((p) => p[0] === t) || [t, 0])[1]) }));
  return sortableTable({
    columns: [
      { key: 'time', label: 'Time', kind: 'time', value: (r) => r.t },
      { key: 'instant', label: 'Unix seconds', kind: 'text', class: 'mono', value: (r) => r.t },
      ...series.map((s, i) => ({ key: `s${i}`, label: s.name, kind: 'number', unit, value: (r) => r.values[i] })),
    ],
    rows,
  });
}

export function seriesPanel() {
  return makePanel({
    id: 'series',
    title: 'Time series',
    hint: 'RetrieveTimeStatistic. Filters apply as each function reads them.',
    fields: [
      { name: 'function', label: 'Function', type: 'select', options: FUNCTIONS.map(([n, label]) => [n, label]), value: 'TRAFFIC_RADIUS_STAT' },
      { name: 'range', type: 'range', preset: 'week' },
      { name: 'step', label: 'Step', type: 'select', options: STEPS },
      { name: 'chart', label: 'Chart', type: 'select', options: [['area', 'Area'], ['line', 'Lines']] },
      { name: 'apDomain', label: 'AP domain', placeholder: 'filter_ap_domain' },
      { name: 'clientType', label: 'Client type', type: 'select', options: CLIENT_TYPES },
      { name: 'nasIp', label: 'NAS address', placeholder: 'filter_nas_ip (LIKE)' },
      { name: 'trafficType', label: 'Traffic', type: 'select', options: [['', 'Output (default)'], ['in', 'Input']] },
      { name: 'returnPeriod', label: 'Return period, s', type: 'number', min: 0, placeholder: 'return_period_s' },
      { name: 'user', label: 'User', placeholder: 'filter_user' },
      { name: 'ssid', label: 'SSID', placeholder: 'ssid@domain' },
      { name: 'roleDomains', label: 'Role domains', placeholder: 'separated by blanks' },
    ],
    async load(v, body) {
      const fn = FUNCTIONS.find(([name]) => name === v.function);
      const answer = await call('/retrieveTimeStatistic', { function: v.function, params: parameters(v) });
      const array = answer.array || [];
      body.append(el('h3', { class: 'service-title' }, answer.title || fn[1]));
      if (fn[2] === 'mixed') {
        const items = array.flatMap((point) => point.item || []);
        body.append(sortableTable({
          columns: [
            { key: 'name', label: 'Item', kind: 'text', value: (r) => r.name },
            { key: 'value', label: 'Value', kind: 'number', value: (r) => Number(r.value) },
            { key: 'reading', label: 'Reading', kind: 'text', class: 'num', value: (r) => readingOf(r) },
          ],
          rows: items,
        }));
        return;
      }
      const series = seriesOf(array);
      if (series.length === 0) {
        body.append(el('p', { class: 'empty' }, 'No data in this period.'));
        return;
      }
      body.append(timeChart({ series, unit: fn[2], area: v.chart === 'area' }),
        el('details', { class: 'points' }, el('summary', {}, `Figures (${array.length} points)`), pointsTable(series, fn[2])));
    },
  });
}

function readingOf(item) {
  const unit = commonItemUnit(item.name);
  return unit === 'count' ? '' : human(item.value, unit);
}
