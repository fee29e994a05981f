// A table whose columns sort on a click (the rows at hand; paged lists also re-ask the service
// in their own order). Column kinds:
//   text    a text from the service, shown as text
//   big     a BigInt shown with every digit, and its short reading in `unit` below
//   number  a number shown as it is (grouped), and its reading in `unit` below when given
//   time    Unix seconds in the browser's zone, the instant in the title
// A column may give `render(row)` for the cell's content; it sorts by `value(row)` all the same.
import { el, clear } from './dom.js';
import { exact, human } from './numbers.js';
import { localText, instantText } from './times.js';

function cell(column, row) {
  const value = column.value(row);
  const attrs = { 'data-col': column.key };
  if (column.kind === 'big' || column.kind === 'number') {
    const shown = column.kind === 'big' ? exact(value) : exact(Number(value));
    return el('td', { ...attrs, class: 'num' }, el('span', { class: 'exact' }, shown),
      column.unit ? el('span', { class: 'human' }, human(value, column.unit)) : null);
  }
  if (column.kind === 'time') {
    return el('td', { ...attrs, class: 'time', title: instantText(value) }, value ? localText(value) : '—');
  }
  if (column.render) return el('td', { ...attrs, class: column.class || 'text' }, column.render(row));
  const text = value === undefined || value === null ? '' : String(value);
  return el('td', { ...attrs, class: column.class || 'text' }, text);
}

function compare(a, b) {
  if (typeof a === 'bigint' || typeof b === 'bigint') {
    const x = BigInt(a); const y = BigInt(b);
    return x < y ? -1 : x > y ? 1 : 0;
  }
  if (typeof a === 'number' && typeof b === 'number') return a - b;
  return String(a).localeCompare(String(b));
}

// sortableTable({columns, rows, footer, onHeader}); `footer` rows are kept last, unsorted.
// `onHeader(column, direction)`, when given and it returns true, takes over the sorting.
export function sortableTable({ columns, rows, footer = [], caption, onHeader, sortedBy }) {
  const tbody = el('tbody');
  const tfoot = el('tfoot');
  // A list the service already ordered is shown in its order, marked as sorted.
  let presorted = Boolean(sortedBy && sortedBy.presorted);
  let sortKey = sortedBy ? sortedBy.key : null;
  let direction = sortedBy ? sortedBy.direction : 'ascending';
  const headers = columns.map((column) => {
    const button = el('button', { type: 'button', class: 'sort' }, column.label);
    const th = el('th', { scope: 'col', 'data-col': column.key, class: column.kind === 'text' || column.kind === 'time' || !column.kind ? '' : 'num' }, button);
    if (column.title) th.title = column.title;
    button.addEventListener('click', () => {
      direction = sortKey === column.key && direction === 'ascending' ? 'descending' : 'ascending';
      if (onHeader && onHeader(column, direction)) return;
      sortKey = column.key;
      render();
    });
    return th;
  });
  function render() {
    const ordered = [...rows];
    const column = columns.find((c) => c.key === sortKey);
    if (column && !presorted) {
      const sign = direction === 'ascending' ? 1 : -1;
      ordered.sort((a, b) => sign * compare(column.value(a), column.value(b)));
    }
    headers.forEach((th, i) => {
      if (columns[i].key === sortKey) th.setAttribute('aria-sort', direction);
      else th.removeAttribute('aria-sort');
    });
    presorted = false;
    clear(tbody).append(...ordered.map((row) => el('tr', {}, columns.map((c) => cell(c, row)))));
    if (ordered.length === 0) {
      tbody.append(el('tr', { class: 'empty' }, el('td', { colspan: columns.length }, 'No rows.')));
    }
    clear(tfoot).append(...footer.map((row) => el('tr', { class: 'summary' }, columns.map((c) => cell(c, row)))));
  }
  render();
  return el('div', { class: 'table-wrap' },
    el('table', { class: 'data' }, caption ? el('caption', {}, caption) : null,
      el('thead', {}, el('tr', {}, headers)), tbody, tfoot));
}
