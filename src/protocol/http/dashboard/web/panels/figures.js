// The single figures of GetRadiusCountValue, all of them at once for one domain and period.
import { call } from '../lib/api.js';
import { makePanel, errorBox } from '../lib/panel.js';
import { card, cards } from '../lib/cards.js';
import { el } from '../lib/dom.js';
import { CLIENT_TYPES, VALUE_ACTIONS } from '../lib/catalog.js';

export function valueParameters(v) {
  return [['client_type', v.clientType], ['filter_nas_ip', v.nasIp], ['traffic_type', v.trafficType],
    ['return_period_s', v.returnPeriod]]
    .filter(([, value]) => value !== '').map(([name, value]) => ({ name, value }));
}

export const WINDOW_FIELDS = [
  { name: 'range', type: 'range', preset: 'month' },
  { name: 'apDomain', label: 'AP domain', placeholder: 'all; ".city.net" with sub-domains' },
  { name: 'clientType', label: 'Client type', type: 'select', options: CLIENT_TYPES },
  { name: 'nasIp', label: 'NAS address', placeholder: 'filter_nas_ip (LIKE)' },
  { name: 'trafficType', label: 'Traffic', type: 'select', options: [['', 'Output (default)'], ['in', 'Input']] },
  { name: 'returnPeriod', label: 'Return period, s', type: 'number', min: 0, placeholder: 'return_period_s' },
];

export function figuresPanel() {
  return makePanel({
    id: 'figures',
    title: 'Figures',
    hint: 'GetRadiusCountValue, one call per figure.',
    fields: WINDOW_FIELDS,
    async load(v, body) {
      const base = { apDomain: v.apDomain, timeStart: String(v.range.from), timeEnd: String(v.range.to), params: valueParameters(v) };
      const answers = await Promise.allSettled(VALUE_ACTIONS.map(([action]) => call('/getRadiusCountValue', { ...base, action })));
      body.append(cards(VALUE_ACTIONS.map(([action, label, unit], i) => {
        const answer = answers[i];
        if (answer.status === 'fulfilled') return card({ key: action, label, value: Number(answer.value.value), unit, note: action });
        return el('div', { class: 'card failed', 'data-figure': action }, el('div', { class: 'label' }, label), errorBox(answer.reason));
      })));
    },
  });
}
