// The page: the service's version, the panels in reading order, a busy indicator while any call
// runs. Every panel loads once on opening, except the AP-domain tree, which needs the
// operator's tree first.
import { get, onBusyChange } from './lib/api.js';
import { el } from './lib/dom.js';
import { todayPanel } from './panels/today.js';
import { figuresPanel } from './panels/figures.js';
import { seriesPanel } from './panels/series.js';
import { diagramsPanel } from './panels/diagrams.js';
import { topUsersPanel } from './panels/topUsers.js';
import { accountsPanel } from './panels/accounts.js';
import { sessionsPanel } from './panels/sessions.js';
import { ssidGroupsPanel } from './panels/ssidGroups.js';
import { accessPointsPanel } from './panels/accessPoints.js';
import { apTreePanel } from './panels/apTree.js';

const panels = [
  [todayPanel(), true], [seriesPanel(), true], [figuresPanel(), true], [diagramsPanel(), true],
  [topUsersPanel(), true], [accountsPanel(), true], [sessionsPanel(), true], [ssidGroupsPanel(), true],
  [accessPointsPanel(), true], [apTreePanel(), false],
];

const main = document.getElementById('panels');
const nav = document.getElementById('nav');
for (const [panel] of panels) {
  main.append(panel.node);
  nav.append(el('a', { href: `#${panel.node.id}` }, panel.node.querySelector('h2').textContent));
}

const busy = document.getElementById('busy');
onBusyChange((n) => {
  busy.replaceChildren(...(n > 0 ? [el('span', { class: 'spinner', 'aria-hidden': 'true' }), `${n} call${n === 1 ? '' : 's'} running`] : []));
  document.body.classList.toggle('busy', n > 0);
});

get('/getVersion').then(
  (answer) => { document.getElementById('version').textContent = `service ${answer.version}`; },
  () => { document.getElementById('version').textContent = 'service version unknown'; });

for (const [panel, auto] of panels) if (auto) panel.load();
