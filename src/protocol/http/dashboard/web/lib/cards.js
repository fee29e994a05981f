// Figure cards: a label, the figure with every digit, its short reading in its unit.
import { el } from './dom.js';
import { exact, human } from './numbers.js';

export function card({ key, label, value, unit, note }) {
  const shown = typeof value === 'bigint' ? exact(value) : exact(Number(value));
  return el('div', { class: 'card', 'data-figure': key },
    el('div', { class: 'label' }, label),
    el('div', { class: 'figure-value' }, shown),
    el('div', { class: 'sub' }, unit && unit !== 'count' ? human(value, unit) : '\u00a0'),
    note ? el('div', { class: 'note' }, note) : null);
}

export function cards(list) {
  return el('div', { class: 'cards' }, list);
}
