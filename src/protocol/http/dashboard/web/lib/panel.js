// One panel of the page: a title, a form of controls, a status line (busy, or the service's
// error) and a body that the panel's loader fills. A newer load supersedes an older one that is
// still running, so a slow answer never overwrites a newer one.
import { el, clear } from './dom.js';
import { ServiceError } from './api.js';
import { localInputOf, secondsOfLocalInput, zoneName } from './times.js';

const PRESETS = [
  ['day', 'Last 24 hours', 86400],
  ['week', 'Last 7 days', 7 * 86400],
  ['month', 'Last 30 days', 30 * 86400],
  ['quarter', 'Last 90 days', 90 * 86400],
  ['custom', 'Custom', 0],
];

let nextId = 0;

function rangeField(field) {
  const id = `f${nextId++}`;
  const preset = el('select', { id: `${id}p`, name: `${field.name}Preset`, 'aria-label': 'Period' },
    PRESETS.map(([value, label]) => el('option', { value }, label)));
  preset.value = field.preset || 'month';
  const from = el('input', { type: 'datetime-local', id: `${id}f`, name: `${field.name}From` });
  const to = el('input', { type: 'datetime-local', id: `${id}t`, name: `${field.name}To` });
  const applyPreset = () => {
    const span = PRESETS.find(([value]) => value === preset.value)[2];
    if (!span) return;
    const now = Math.floor(Date.now() / 1000);
    from.value = localInputOf(now - span);
    to.value = localInputOf(now);
  };
  preset.addEventListener('change', applyPreset);
  for (const input of [from, to]) input.addEventListener('input', () => { preset.value = 'custom'; });
  applyPreset();
  return {
    node: el('div', { class: 'field range' },
      el('label', { for: preset.id }, `Period (${zoneName})`),
      el('div', { class: 'range-inputs' }, preset, from, el('span', { class: 'dash' }, '–'), to)),
    read(values) {
      applyPreset();  // a preset runs up to the moment of the call
      values[field.name] = { from: secondsOfLocalInput(from.value), to: secondsOfLocalInput(to.value) };
    },
  };
}

function simpleField(field) {
  const id = `f${nextId++}`;
  let input;
  if (field.type === 'select') {
    input = el('select', { id, name: field.name },
      field.options.map(([value, label]) => el('option', { value }, label)));
  } else if (field.type === 'checkbox') {
    input = el('input', { id, name: field.name, type: 'checkbox' });
    input.checked = Boolean(field.value);
  } else if (field.type === 'textarea') {
    input = el('textarea', { id, name: field.name, rows: field.rows || 4, placeholder: field.placeholder, spellcheck: 'false' });
  } else {
    input = el('input', {
      id, name: field.name, type: field.type || 'text', placeholder: field.placeholder,
      min: field.min, max: field.max, step: field.step, spellcheck: 'false', autocomplete: 'off',
    });
  }
  if (field.value !== undefined && field.type !== 'checkbox') input.value = String(field.value);
  const label = el('label', { for: id }, field.label);
  const node = field.type === 'checkbox'
    ? el('div', { class: 'field check', title: field.title }, input, label)
    : el('div', { class: `field ${field.wide ? 'wide' : ''}`, title: field.title }, label, input);
  return {
    node,
    input,
    read(values) {
      values[field.name] = field.type === 'checkbox' ? input.checked : input.value.trim();
    },
  };
}

// Shows a failure as the service states it: the gRPC code, its name and the message.
export function errorBox(fault) {
  if (fault instanceof ServiceError) {
    return el('div', { class: 'error', role: 'alert' },
      el('strong', {}, `${fault.codeName} (code ${fault.code})`),
      fault.httpStatus ? el('span', { class: 'http' }, ` HTTP ${fault.httpStatus}`) : null,
      el('div', { class: 'message' }, fault.message || '(no message)'));
  }
  return el('div', { class: 'error', role: 'alert' }, el('strong', {}, 'Page error'),
    el('div', { class: 'message' }, String(fault && fault.message ? fault.message : fault)));
}

// makePanel({id, title, hint, fields, load: async (values, body, panel) => void, auto})
export function makePanel(definition) {
  const fields = definition.fields.map((f) => (f.type === 'range' ? rangeField(f) : simpleField(f)));
  const submit = el('button', { type: 'submit', class: 'primary' }, definition.action || 'Show');
  const form = el('form', { class: 'controls', novalidate: true }, fields.map((f) => f.node),
    el('div', { class: 'field buttons' }, submit));
  const status = el('div', { class: 'status', role: 'status', 'aria-live': 'polite' });
  const body = el('div', { class: 'body' });
  const section = el('section', { class: 'panel', id: definition.id, 'aria-busy': 'false' },
    el('header', {}, el('h2', {}, definition.title), definition.hint ? el('p', { class: 'hint' }, definition.hint) : null),
    form, status, body);

  let generation = 0;
  const panel = {
    node: section,
    fields: Object.fromEntries(definition.fields.map((f, i) => [f.name, fields[i]])),
    values() {
      const values = {};
      for (const f of fields) f.read(values);
      return values;
    },
    async load() {
      const mine = ++generation;
      section.classList.add('busy');
      section.setAttribute('aria-busy', 'true');
      submit.disabled = true;
      clear(status).append(el('span', { class: 'spinner', 'aria-hidden': 'true' }), 'Asking the service…');
      // Each load draws into a fresh body; only the latest one is shown.
      const target = el('div', { class: 'content' });
      try {
        await definition.load(panel.values(), target, panel);
        if (mine !== generation) return;
        clear(status);
        clear(body).append(target);
      } catch (fault) {
        if (mine !== generation) return;
        clear(status).append(errorBox(fault));
        clear(body);
        if (!(fault instanceof ServiceError)) console.error(fault);
      } finally {
        if (mine === generation) {
          section.classList.remove('busy');
          section.setAttribute('aria-busy', 'false');
          submit.disabled = false;
        }
      }
    },
  };
  form.addEventListener('submit', (event) => {
    event.preventDefault();
    if (definition.resetPaging) definition.resetPaging();
    panel.load();
  });
  return panel;
}

// Paging under a table: "Previous", "Rows 21–40 of 95", "Next". `shown` rows are on this page.
export function pager({ offset, count, total, shown, onPage }) {
  const first = shown === 0 ? 0 : offset + 1;
  const last = offset + shown;
  const prev = el('button', { type: 'button', class: 'page-prev', onclick: () => onPage(Math.max(0, offset - count)) }, '‹ Previous');
  const next = el('button', { type: 'button', class: 'page-next', onclick: () => onPage(offset + count) }, 'Next ›');
  prev.disabled = offset <= 0;
  next.disabled = offset + count >= total;
  return el('div', { class: 'pager' }, prev,
    el('span', { class: 'page-info' }, `Rows ${first}–${last} of ${total}`), next);
}
