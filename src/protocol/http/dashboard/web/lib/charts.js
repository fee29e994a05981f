// Charts drawn as plain SVG: a time chart (lines or areas), a bar chart and a pie. Every label
// is an SVG text node, every tooltip an SVG <title>, so names from the databases stay text.
// Colours come from the style sheet (classes c0 to c8), not from inline styles.
import { svg, el } from './dom.js';
import { human } from './numbers.js';
import { axisText, localText, instantText, zoneName } from './times.js';

const COLOURS = 9;

// Round steps from 0 to at least `max`, about `count` of them, round in the unit's own scale
// (KiB, MiB, ... for bytes; minutes, hours, days for seconds).
function ticksIn(max, unit) {
  let scale = 1;
  if (unit === 'bytes') while (max / scale >= 1024) scale *= 1024;
  if (unit === 'seconds') for (const s of [60, 3600, 86400]) if (max / s >= 2) scale = s;
  return niceTicks(max / scale).map((t) => t * scale);
}

function niceTicks(max, count = 5) {
  if (!(max > 0)) return [0, 1];
  const raw = max / count;
  const power = 10 ** Math.floor(Math.log10(raw));
  const step = [1, 2, 2.5, 5, 10].map((m) => m * power).find((s) => s >= raw);
  const ticks = [];
  for (let i = 0; ticks.length === 0 || ticks[ticks.length - 1] < max; i += 1) ticks.push(i * step);
  return ticks;
}

// Axis times on round local boundaries: whole hours or local midnights, at most about 8.
function timeTicks(t0, t1) {
  const span = t1 - t0;
  const steps = [300, 900, 1800, 3600, 3 * 3600, 6 * 3600, 12 * 3600, 86400, 2 * 86400, 7 * 86400, 14 * 86400];
  const step = steps.find((s) => span / s <= 8) || 30 * 86400;
  const ticks = [];
  if (step < 86400) {
    const offset = -new Date(t0 * 1000).getTimezoneOffset() * 60;
    for (let t = Math.ceil((t0 + offset) / step) * step - offset; t <= t1; t += step) ticks.push(t);
  } else {
    const d = new Date(t0 * 1000);
    d.setHours(0, 0, 0, 0);
    if (d.getTime() / 1000 < t0) d.setDate(d.getDate() + 1);
    for (; d.getTime() / 1000 <= t1; d.setDate(d.getDate() + step / 86400)) ticks.push(d.getTime() / 1000);
  }
  return ticks;
}

export function legend(names) {
  return el('ul', { class: 'legend' }, names.map((name, i) => el('li', {},
    el('span', { class: `swatch c${i % COLOURS}`, 'aria-hidden': 'true' }), name)));
}

// series: [{name, points: [[seconds, value], ...]}], all over the same times.
export function timeChart({ series, unit, area }) {
  const W = 960; const H = 330; const left = 92; const right = 24; const top = 14; const bottom = 46;
  const times = series.flatMap((s) => s.points.map((p) => p[0]));
  const t0 = Math.min(...times); const t1 = Math.max(...times);
  const span = Math.max(1, t1 - t0);
  const ticks = ticksIn(Math.max(0, ...series.flatMap((s) => s.points.map((p) => p[1]))), unit);
  const yMax = ticks[ticks.length - 1];
  const x = (t) => left + ((t - t0) / span) * (W - left - right);
  const y = (v) => H - bottom - (v / yMax) * (H - top - bottom);
  const chart = svg('svg', { viewBox: `0 0 ${W} ${H}`, class: 'chart time-chart', role: 'img' });
  for (const v of ticks) {
    chart.append(svg('line', { x1: left, x2: W - right, y1: y(v), y2: y(v), class: v === 0 ? 'axis' : 'grid' }),
      svg('text', { x: left - 8, y: y(v) + 4, class: 'tick', 'text-anchor': 'end' }, human(v, unit)));
  }
  for (const t of timeTicks(t0, t1)) {
    chart.append(svg('line', { x1: x(t), x2: x(t), y1: H - bottom, y2: H - bottom + 5, class: 'axis' }),
      svg('text', { x: x(t), y: H - bottom + 19, class: 'tick', 'text-anchor': 'middle' }, axisText(t, span)));
  }
  chart.append(svg('text', { x: (left + W - right) / 2, y: H - 6, class: 'axis-title', 'text-anchor': 'middle' },
    `${localText(t0)} – ${localText(t1)} (${zoneName})`));
  series.forEach((s, i) => {
    const path = s.points.map((p, j) => `${j ? 'L' : 'M'}${x(p[0]).toFixed(1)},${y(p[1]).toFixed(1)}`).join('');
    if (area && s.points.length) {
      const base = `L${x(s.points[s.points.length - 1][0]).toFixed(1)},${y(0)}L${x(s.points[0][0]).toFixed(1)},${y(0)}Z`;
      chart.append(svg('path', { d: path + base, class: `area c${i % COLOURS}` }));
    }
    chart.append(svg('path', { d: path, class: `line c${i % COLOURS}` }));
    if (s.points.length <= 60) {
      for (const [t, v] of s.points) {
        chart.append(svg('circle', { cx: x(t), cy: y(v), r: 3, class: `dot c${i % COLOURS}` },
          svg('title', {}, `${s.name}\n${localText(t)} (${instantText(t)})\n${human(v, unit)}`)));
      }
    }
  });
  if (times.length === 1) chart.classList.add('single');
  return el('figure', { class: 'figure' }, chart, legend(series.map((s) => s.name)));
}

// items: [{name, value}], drawn as horizontal bars in their order.
export function barChart({ items, unit }) {
  const W = 960; const labelWidth = 260; const valueWidth = 150; const row = 28; const top = 6;
  const H = top * 2 + row * Math.max(1, items.length);
  const max = Math.max(0, ...items.map((i) => i.value)) || 1;
  const chart = svg('svg', { viewBox: `0 0 ${W} ${H}`, class: 'chart bar-chart', role: 'img' });
  items.forEach((item, i) => {
    const y = top + i * row;
    const w = (item.value / max) * (W - labelWidth - valueWidth - 16);
    chart.append(
      svg('text', { x: labelWidth - 10, y: y + row / 2 + 5, class: 'bar-label', 'text-anchor': 'end' }, item.label),
      svg('rect', { x: labelWidth, y: y + 4, width: Math.max(1, w), height: row - 8, rx: 3, class: `bar c${item.colour ?? 0}` },
        svg('title', {}, `${item.label}: ${human(item.value, unit)}`)),
      svg('text', { x: labelWidth + w + 8, y: y + row / 2 + 5, class: 'bar-value' }, human(item.value, unit)));
  });
  return el('figure', { class: 'figure' }, chart);
}

// items: [{name, value}] as slices of the whole, with a legend of values and shares.
export function pieChart({ items, unit }) {
  const size = 300; const r = 130; const c = size / 2;
  const total = items.reduce((sum, i) => sum + Math.max(0, i.value), 0);
  const chart = svg('svg', { viewBox: `0 0 ${size} ${size}`, class: 'chart pie-chart', role: 'img' });
  let angle = -Math.PI / 2;
  items.forEach((item, i) => {
    const share = total > 0 ? Math.max(0, item.value) / total : 0;
    const tip = svg('title', {}, `${item.label}: ${human(item.value, unit)} (${(share * 100).toFixed(1)} %)`);
    const colour = `slice c${item.colour ?? i % COLOURS}`;
    if (share >= 0.9999) {
      chart.append(svg('circle', { cx: c, cy: c, r, class: colour }, tip));
    } else if (share > 0) {
      const end = angle + share * 2 * Math.PI;
      const large = share > 0.5 ? 1 : 0;
      const d = `M${c},${c}L${c + r * Math.cos(angle)},${c + r * Math.sin(angle)}` +
        `A${r},${r} 0 ${large} 1 ${c + r * Math.cos(end)},${c + r * Math.sin(end)}Z`;
      chart.append(svg('path', { d, class: colour }, tip));
      angle = end;
    }
  });
  const rows = items.map((item, i) => el('li', {},
    el('span', { class: `swatch c${item.colour ?? i % COLOURS}`, 'aria-hidden': 'true' }),
    el('span', { class: 'name' }, item.label),
    el('span', { class: 'value' }, human(item.value, unit)),
    el('span', { class: 'share' }, total > 0 ? `${((Math.max(0, item.value) / total) * 100).toFixed(1)} %` : '')));
  return el('figure', { class: 'figure pie' }, chart, el('ul', { class: 'legend pie-legend' }, rows));
}
