// Drives the dashboard page in Debian's headless Chromium against a running daemon whose
// databases hold the rows of dashboardPage_test.cpp, and checks what an operator sees: every
// panel renders, its numbers are the gateway's answers (asked again here, outside the browser),
// controls send the requests they should, a name that is markup stays text, an error shows as
// the service states it, and a running call shows as busy. Writes a screenshot of each panel.
//
// Environment: ZARVEL_DASHBOARD_URL (the page), ZARVEL_SCREENSHOTS (a folder),
// ZARVEL_CHROMIUM (the browser), ZARVEL_MARKUP_NAME (the markup user name and SSID).
// Exit status 0 when every check passed.
import { mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import puppeteer from 'puppeteer-core';

const url = process.env.ZARVEL_DASHBOARD_URL;
const shots = process.env.ZARVEL_SCREENSHOTS;
const markupName = process.env.ZARVEL_MARKUP_NAME;
const chromium = process.env.ZARVEL_CHROMIUM || '/usr/bin/chromium';

let passed = 0;
const failures = [];
function check(condition, what, detail = '') {
  if (condition) {
    passed += 1;
  } else {
    failures.push(`${what}${detail ? `: ${detail}` : ''}`);
    console.log(`FAILED ${what} ${detail}`);
  }
}

function bigOf(message) {
  const hex = Buffer.from((message && message.value) || '', 'base64').toString('hex');
  return hex ? BigInt(`0x${hex}`) : 0n;
}
const digits = (text) => String(text).replace(/[^\d]/g, '').replace(/^0+(?=\d)/, '');
const numberOf = (text) => Number(String(text).replace(/,/g, ''));
const same = (a, b) => JSON.stringify(a) === JSON.stringify(b);

// Asks the gateway directly, as any client would.
async function gateway(path, body) {
  const response = await fetch(new URL(path, url), {
    method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(body),
  });
  return { status: response.status, json: await response.json() };
}

const profile = mkdtempSync(join(tmpdir(), 'zarvel-chromium-'));
mkdirSync(shots, { recursive: true });
const browser = await puppeteer.launch({
  executablePath: chromium,
  headless: true,
  userDataDir: profile,
  args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync', '--lang=en-US'],
});

try {
  const page = await browser.newPage();
  await page.emulateTimezone('Europe/Berlin');
  await page.setViewport({ width: 1400, height: 1000 });

  const pageErrors = [];
  page.on('pageerror', (e) => pageErrors.push(String(e)));
  page.on('console', (m) => {
    // The one 500 answer the test provokes is logged by the browser as a failed load.
    if (m.type() === 'error' && !/status of 500/.test(m.text())) pageErrors.push(m.text());
  });

  // Every gateway call of the page, with the request it sent and the answer it got.
  const calls = [];
  const pending = new Set();
  page.on('requestfinished', (request) => {
    if (request.method() !== 'POST') return;
    const p = (async () => {
      const response = request.response();
      calls.push({
        path: new URL(request.url()).pathname,
        request: JSON.parse(request.postData() || '{}'),
        status: response.status(),
        answer: JSON.parse(await response.text()),
      });
    })();
    pending.add(p);
    p.finally(() => pending.delete(p));
  });
  // Requests to hold back, to see the page while a call runs.
  let holdPath = null;
  let held = null;
  await page.setRequestInterception(true);
  page.on('request', (request) => {
    if (holdPath && new URL(request.url()).pathname === holdPath) {
      held = request;
      holdPath = null;
      return;
    }
    request.continue();
  });

  async function idle() {
    await page.waitForFunction(() => document.querySelectorAll('[aria-busy="true"]').length === 0
      && !document.body.classList.contains('busy'), { timeout: 60000 });
    await Promise.all([...pending]);
  }
  const callsTo = (path) => calls.filter((c) => c.path === path);
  const lastCall = (path) => callsTo(path).at(-1);
  const text = (selector) => page.$eval(selector, (e) => e.textContent);
  const texts = (selector) => page.$$eval(selector, (list) => list.map((e) => e.textContent));
  async function setValue(selector, value) {
    await page.$eval(selector, (e, v) => {
      e.value = v;
      e.dispatchEvent(new Event('input', { bubbles: true }));
      e.dispatchEvent(new Event('change', { bubbles: true }));
    }, value);
  }
  async function show(panel) {
    await page.click(`#${panel} button[type=submit]`);
    await idle();
  }
  // A panel as it stands in the page, cut from the whole page, so that the sticky header stays
  // at the top rather than over the panel.
  async function shoot(name, selector) {
    await page.evaluate(() => window.scrollTo(0, 0));
    if (!selector) {
      await page.screenshot({ path: join(shots, `${name}.png`), fullPage: true });
      return;
    }
    const box = await page.$eval(selector, (e) => {
      const r = e.getBoundingClientRect();
      return { x: r.left + window.scrollX, y: r.top + window.scrollY, width: r.width, height: r.height };
    });
    await page.screenshot({ path: join(shots, `${name}.png`), clip: box, captureBeyondViewport: true });
  }
  // Every answer the page got is what the gateway answers for the same request.
  async function sameAsGateway(call, what) {
    const again = await gateway(call.path, call.request);
    check(again.status === call.status && same(again.json, call.answer), `${what}: the page's answer is the gateway's`,
      `${JSON.stringify(call.answer).slice(0, 200)} vs ${JSON.stringify(again.json).slice(0, 200)}`);
  }

  await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction(() => document.getElementById('version').textContent !== '');
  await idle();
  check((await text('#version')).startsWith('service '), 'the header shows the service version', await text('#version'));

  // Today
  {
    const traffic = lastCall('/retrieveTodayTraffic');
    const expected = bigOf(traffic.answer.bigint);
    check(expected > 2n ** 53n, 'today\'s traffic is beyond 2^53 in the data', String(expected));
    check(digits(await text('[data-figure=todayTraffic] .figure-value')) === expected.toString(),
      'today\'s traffic shows every digit', `${await text('[data-figure=todayTraffic] .figure-value')} vs ${expected}`);
    const users = lastCall('/retrieveTodayUsersCount');
    check(digits(await text('[data-figure=todayUsers] .figure-value')) === bigOf(users.answer.bigint).toString(), 'today\'s users');
    const guests = lastCall('/retrieveGuestStatistics');
    check(digits(await text('[data-figure=guestSessions] .figure-value')) === String(guests.answer.sessions), 'guest sessions');
    check(guests.answer.sessions !== '0', 'the data has a guest session today');
    check(digits(await text('[data-figure=guestDownstream] .figure-value')) === bigOf(guests.answer.downstreamTraffic).toString(), 'guest downstream');
    check(digits(await text('[data-figure=guestUpstream] .figure-value')) === bigOf(guests.answer.upstreamTraffic).toString(), 'guest upstream');
    for (const c of [traffic, users, guests]) await sameAsGateway(c, c.path);
    await shoot('today', '#today');
  }

  // Time series: the default traffic function, then a control change
  {
    const series = lastCall('/retrieveTimeStatistic');
    check(series.request.function === 'TRAFFIC_RADIUS_STAT', 'the series panel asks for traffic first');
    const params = Object.fromEntries(series.request.params.map((p) => [p.name, p.value]));
    check(Number(params.to) - Number(params.from) >= 7 * 86400 - 60, 'the default period is a week', JSON.stringify(params));
    check((await text('#series .service-title')) === series.answer.title, 'the series shows the service\'s title', series.answer.title);
    const names = [...new Set(series.answer.array.flatMap((p) => p.item.map((i) => i.name)))];
    check(same(await texts('#series ul.legend li'), names), 'the legend holds the service\'s item names', JSON.stringify(names));
    check((await page.$$('#series svg path.line')).length === names.length, 'one line per item');
    await shoot('series-traffic', '#series');
    await page.click('#series details.points summary');
    const rows = await page.$$eval('#series details.points tbody tr', (trs) => trs.map((tr) =>
      [...tr.querySelectorAll('td')].map((td) => (td.querySelector('.exact') || td).textContent)));
    check(rows.length === series.answer.array.length, 'a table row per point', `${rows.length} vs ${series.answer.array.length}`);
    const busiest = series.answer.array.reduce((a, p) => Math.max(a, ...p.item.map((i) => i.value)), 0);
    check(busiest > 0, 'the series has traffic');
    let equal = true;
    series.answer.array.forEach((point, i) => {
      if (!rows[i] || digits(rows[i][1]) !== String(point.time)) equal = false;
      point.item.forEach((item, j) => { if (!rows[i] || Math.abs(numberOf(rows[i][2 + j]) - item.value) > 0.005) equal = false; });
    });
    check(equal, 'the series figures are the service\'s, point by point');
    await sameAsGateway(series, 'series');

    await page.select('#series [name=function]', 'USER_RADIUS_STAT');
    await page.select('#series [name=step]', '86400');
    await page.select('#series [name=chart]', 'line');
    await show('series');
    const changed = lastCall('/retrieveTimeStatistic');
    const changedParams = Object.fromEntries(changed.request.params.map((p) => [p.name, p.value]));
    check(changed.request.function === 'USER_RADIUS_STAT' && changedParams.step === '86400',
      'changing function and step sends them', JSON.stringify(changed.request));
    check(!('filter_user' in changedParams) && !('filter_ssid' in changedParams), 'empty filters are not sent');
    check((await text('#series .service-title')) === changed.answer.title, 'the new title');
    check((await page.$$('#series svg path.area')).length === 0, 'lines without areas');
    await shoot('series-connections', '#series');
  }

  // Figures
  {
    const figureCalls = callsTo('/getRadiusCountValue');
    check(figureCalls.length === 13, 'one call per figure', String(figureCalls.length));
    for (const c of figureCalls) {
      const shown = await text(`[data-figure=${c.request.action}] .figure-value`);
      check(Math.abs(numberOf(shown) - c.answer.value) <= 0.005, `figure ${c.request.action}`, `${shown} vs ${c.answer.value}`);
    }
    check(figureCalls.some((c) => c.answer.value > 0), 'some figure is not zero');
    await sameAsGateway(figureCalls.find((c) => c.request.action === 'TOTAL_TRAFFIC'), 'TOTAL_TRAFFIC');
    await shoot('figures', '#figures');
  }

  // Diagrams: bars, then a pie with the "COUNT" cut
  {
    const diagram = lastCall('/getRadiusKeyValueDiagram');
    check(diagram.answer.item.length >= 3, 'the diagram has items', String(diagram.answer.item.length));
    check(same(await texts('#diagrams text.bar-label'), diagram.answer.item.map((i) => i.name)), 'bars carry the item names');
    const values = await page.$$eval('#diagrams details.points td[data-col=value] .exact', (l) => l.map((e) => e.textContent));
    check(same(values.map(numberOf), diagram.answer.item.map((i) => i.value)), 'bar values are the service\'s');
    await shoot('diagram-bars', '#diagrams');

    await setValue('#diagrams [name=top]', '2');
    await page.select('#diagrams [name=chart]', 'pie');
    await show('diagrams');
    const cut = lastCall('/getRadiusKeyValueDiagram');
    check(cut.request.params.some((p) => p.name === 'COUNT' && p.value === '2'), 'Top N sends "COUNT"', JSON.stringify(cut.request.params));
    check(cut.answer.item.length === 3 && cut.answer.item[2].name === 'other_count', 'the service cuts to two and "other_count"');
    const legend = await texts('#diagrams ul.pie-legend li .name');
    check(same(legend, [cut.answer.item[0].name, cut.answer.item[1].name, 'other']), 'the pie shows "other"', JSON.stringify(legend));
    await shoot('diagram-pie', '#diagrams');

    await page.select('#diagrams [name=action]', 'TOTAL_CREATED_USERS_BY_DEV_TYPE');
    await setValue('#diagrams [name=top]', '');
    await page.select('#diagrams [name=chart]', 'bar');
    await show('diagrams');
    const devices = lastCall('/getRadiusKeyValueDiagram');
    check(devices.answer.item.length > 0, 'registrations by device type have items');
    check((await text('#diagrams [data-figure=detail]')) === devices.answer.detail, 'the total registrations are shown', devices.answer.detail);
    await sameAsGateway(devices, 'device types');
    await shoot('diagram-devices', '#diagrams');
  }

  // Top users: sortable, exact, the markup name as text; and the busy state while a call runs
  {
    const top = lastCall('/getTopActiveUsers');
    const users = await texts('#top-users tbody td[data-col=username]');
    check(same(users, top.answer.array.map((u) => u.username)), 'top users in the service\'s order', JSON.stringify(users));
    const totals = await texts('#top-users tbody td[data-col=octetsTotal] .exact');
    check(same(totals.map(digits), top.answer.array.map((u) => bigOf(u.octetsTotal).toString())), 'top users\' totals exactly');
    check(users.includes(markupName), 'the markup user name is listed as text');
    await page.click('#top-users th[data-col=username] button');
    const sorted = await texts('#top-users tbody td[data-col=username]');
    check(same(sorted, [...users].sort((a, b) => a.localeCompare(b))), 'a header click sorts the rows', JSON.stringify(sorted));
    check((await page.$eval('#top-users th[data-col=username]', (th) => th.getAttribute('aria-sort'))) === 'ascending', 'the sorted column is marked');
    await shoot('top-users', '#top-users');

    holdPath = '/getTopActiveUsers';
    await page.select('#top-users [name=orderBy]', 'octets_in');
    await page.click('#top-users button[type=submit]');
    await page.waitForFunction(() => document.querySelector('#top-users').getAttribute('aria-busy') === 'true');
    check(held !== null, 'the call is held back');
    check(await page.$eval('#top-users .status', (s) => s.querySelector('.spinner') !== null && /Asking/.test(s.textContent)), 'the panel says it is asking');
    check(/running/.test(await text('#busy')), 'the header counts the running call', await text('#busy'));
    check(await page.$eval('#top-users button[type=submit]', (b) => b.disabled), 'the panel\'s button waits');
    await shoot('busy', '#top-users');
    held.continue();
    await idle();
    const reordered = lastCall('/getTopActiveUsers');
    check(reordered.request.orderBy === 'octets_in' && reordered.request.offset === 0, 'the ranking control sends orderBy', JSON.stringify(reordered.request));
  }

  // Accounts: paging and ordering by the service, an account's own figures
  {
    check(lastCall('/retrieveRadiusUserAccountsTimeStatistics').request.orderBy === 'sum(acctinputoctets)', 'accounts come by octets in first');
    await setValue('#accounts [name=count]', '4');
    await show('accounts');
    const first = lastCall('/retrieveRadiusUserAccountsTimeStatistics');
    check(first.request.page === 1 && first.request.count === 4, 'accounts start on page 1 with the page size asked for', JSON.stringify(first.request));
    const inputs = await texts('#accounts tbody td[data-col=inputOctets] .exact');
    check(same(inputs.map(digits), first.answer.account.map((a) => bigOf(a.inputOctets).toString())), 'account octets exactly');
    check(Number(first.answer.totalCount) > first.answer.account.length, 'the data has more than one page of accounts');
    check((await text('#accounts .page-info')).endsWith(`of ${first.answer.totalCount}`), 'the pager counts the accounts', await text('#accounts .page-info'));
    await page.click('#accounts .page-next');
    await idle();
    check(lastCall('/retrieveRadiusUserAccountsTimeStatistics').request.page === 2, 'Next asks for page 2');
    await page.click('#accounts th[data-col=outputOctets] button');
    await idle();
    const byOut = lastCall('/retrieveRadiusUserAccountsTimeStatistics');
    check(byOut.request.orderBy === 'sum(acctoutputoctets)' && byOut.request.page === 1, 'a header asks the service for its order', JSON.stringify(byOut.request));
    await page.click('#accounts tbody td[data-col=username] button');
    await idle();
    const one = lastCall('/retrieveRadiusUserAccountTimeStatistics');
    check(one && one.request.username === byOut.answer.account[0].username, 'a user name asks for that account');
    check(digits(await text('#accounts [data-figure=accountOut] .figure-value')) === bigOf(one.answer.stat.outputOctets).toString(), 'the account\'s own octets');
    await sameAsGateway(one, 'one account');
    await shoot('accounts', '#accounts');
  }

  // Sessions, SSID groups, access points
  {
    const sessions = lastCall('/retrieveUserSessions');
    const rows = await page.$$('#sessions tbody tr:not(.empty)');
    check(rows.length === sessions.answer.items.length && rows.length > 0, 'a row per session', String(rows.length));
    check((await text('#sessions .page-info')).endsWith(`of ${sessions.answer.total}`), 'the sessions pager counts them all');
    const ssids = await texts('#sessions tbody td[data-col=ssid]');
    check(ssids.includes(markupName), 'the markup SSID is listed as text');
    const first = sessions.answer.items[0];
    const start = await page.$eval('#sessions tbody td[data-col=startTime]', (td) => td.title);
    check(start.includes(`Unix ${Math.floor(Date.parse(first.startTime) / 1000)}`), 'a session start keeps its instant', start);
    await sameAsGateway(sessions, 'sessions');
    await shoot('sessions', '#sessions');

    const groups = lastCall('/retrieveRadiusSSIDGroupStatistics');
    const summary = groups.answer.item.find((i) => i.summary);
    check(digits(await text('#ssid-groups tfoot td[data-col=connectionsCount] .exact')) === String(summary.connectionsCount), 'the SSID summary row');
    check((await texts('#ssid-groups tbody td[data-col=ssidName]')).includes(markupName), 'the markup SSID group as text');
    await shoot('ssid-groups', '#ssid-groups');

    check(lastCall('/retrieveApTimeStatistics') === undefined, 'no access points are asked for without an AP domain');
    check((await texts('#access-points p.empty')).length === 1, 'the panel asks for an AP domain');
    const types = lastCall('/retrieveDomainSsidTypeStatistic');
    check((await texts('#access-points tbody td[data-col=ssidtype]')).length === types.answer.items.length, 'a row per SSID type');
    await setValue('#access-points [name=domain]', 'lobby.hotel.city.net');
    await show('access-points');
    const aps = lastCall('/retrieveApTimeStatistics');
    check(aps.request.domain === 'lobby.hotel.city.net', 'the AP domain is sent');
    check((await page.$$('#access-points table.data')).length === 2, 'access points and SSID types');
    const apRows = await texts('#access-points .content > .table-wrap:first-child tbody td[data-col=nas]');
    check(apRows.length === aps.answer.stats.length && apRows.length > 0, 'a row per access point', `${apRows.length} vs ${aps.answer.stats.length}`);
    const sessionsOf = await texts('#access-points .content > .table-wrap:first-child tbody td[data-col=connections] .exact');
    check(same(sessionsOf.map(numberOf).sort((a, b) => b - a), aps.answer.stats.map((s) => s.stats.connections).sort((a, b) => b - a)), 'access point sessions are the service\'s');
    await shoot('access-points', '#access-points');
  }

  // The AP-domain tree: on demand, opened and closed
  {
    await show('ap-tree');
    const tree = lastCall('/retrieveAPDomainTimeStatistics');
    check(tree.request.domains.domain === 'city.net' && tree.request.domains.leafs.length === 2, 'the written tree is sent', JSON.stringify(tree.request.domains));
    const root = tree.answer.statistic[0];
    check(digits(await text('#ap-tree tbody tr[data-depth="0"] td[data-col=connections] .exact')) === String(root.connections), 'the root\'s sessions');
    check(digits(await text('#ap-tree tbody tr[data-depth="0"] td[data-col=inputOctets] .exact')) === bigOf(root.inputOctets).toString(), 'the root\'s octets exactly');
    const visible = () => page.$$eval('#ap-tree tbody tr', (trs) => trs.filter((tr) => tr.offsetParent !== null).map((tr) => tr.querySelector('.name').textContent));
    check(same(await visible(), ['city.net', 'hotel.city.net', 'airport.city.net']), 'the tree opens one level', JSON.stringify(await visible()));
    await page.click('#ap-tree tbody tr[data-depth="1"] .toggle');
    check(same(await visible(), ['city.net', 'hotel.city.net', 'lobby.hotel.city.net', 'airport.city.net']), 'a branch opens', JSON.stringify(await visible()));
    await shoot('ap-tree', '#ap-tree');
    await page.click('#ap-tree tbody tr[data-depth="0"] .toggle');
    check(same(await visible(), ['city.net']), 'the root closes the whole tree');
    await page.click('#ap-tree tbody tr[data-depth="0"] .toggle');
  }

  // The service's error, as it states it
  {
    await page.select('#series [name=function]', 'SESSTIME_RADIUS_STAT');
    await setValue('#series [name=ssid]', 'a@b@c');
    await show('series');
    const failed = lastCall('/retrieveTimeStatistic');
    check(failed.status === 500 && failed.answer.code === 2, 'a bad SSID filter fails in the service', JSON.stringify(failed.answer));
    check((await text('#series .error strong')) === 'UNKNOWN (code 2)', 'the error code shows', await text('#series .error strong'));
    check((await text('#series .error .message')) === failed.answer.message, 'the service\'s message shows', failed.answer.message);
    check((await page.$$('#series svg')).length === 0, 'no chart under the error');
    await sameAsGateway(failed, 'the error');
    await shoot('error', '#series');
    await setValue('#series [name=ssid]', '');
    await show('series');
    check((await page.$$('#series .error')).length === 0, 'the error goes with the next answer');
  }

  // Nothing from the databases ran as markup
  {
    check((await page.$$('img')).length === 0, 'no <img> element exists');
    check(await page.evaluate(() => window.__pwned === undefined), 'the markup\'s handler never ran');
    const cells = await texts('td');
    check(cells.includes(markupName), 'the markup shows as its characters');
  }

  await page.evaluate(() => window.scrollTo(0, 0));
  await shoot('page');
  check(pageErrors.length === 0, 'no script or policy error in the page', pageErrors.join(' | '));
} finally {
  await browser.close();
  rmSync(profile, { recursive: true, force: true });
}

console.log(`dashboard page: ${passed} checks passed, ${failures.length} failed; screenshots in ${shots}`);
for (const f of failures) console.log(`  failed: ${f}`);
process.exit(failures.length === 0 ? 0 : 1);
