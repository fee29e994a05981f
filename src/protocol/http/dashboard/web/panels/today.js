// Today's traffic and users of named accounts, and the guests' (anonymous) use, since midnight
// of the ClickHouse server's date.
import { call } from '../lib/api.js';
import { makePanel } from '../lib/panel.js';
import { card, cards } from '../lib/cards.js';
import { el } from '../lib/dom.js';
import { bigFromBase64, bigFromText } from '../lib/numbers.js';

export function todayPanel() {
  return makePanel({
    id: 'today',
    title: 'Today',
    hint: 'Since midnight of the database server\'s date. Guests are sessions without a user name.',
    fields: [
      { name: 'ssid', label: 'SSID', placeholder: 'any' },
      { name: 'domain', label: 'User domains', placeholder: 'all; several separated by blanks', wide: true },
    ],
    async load(v, body) {
      const request = { ssid: v.ssid, domain: v.domain };
      const [traffic, users, guests] = await Promise.all([
        call('/retrieveTodayTraffic', request),
        call('/retrieveTodayUsersCount', request),
        call('/retrieveGuestStatistics', { ssid: v.ssid }),
      ]);
      body.append(
        el('h3', {}, 'Named users'),
        cards([
          card({ key: 'todayTraffic', label: 'Traffic today', value: bigFromBase64(traffic.bigint), unit: 'bytes' }),
          card({ key: 'todayUsers', label: 'Users today', value: bigFromBase64(users.bigint), unit: 'count' }),
        ]),
        el('h3', {}, 'Guests'),
        cards([
          card({ key: 'guestSessions', label: 'Guest sessions', value: bigFromText(guests.sessions), unit: 'count' }),
          card({ key: 'guestDownstream', label: 'Guest downstream', value: bigFromBase64(guests.downstreamTraffic), unit: 'bytes' }),
          card({ key: 'guestUpstream', label: 'Guest upstream', value: bigFromBase64(guests.upstreamTraffic), unit: 'bytes' }),
        ]));
    },
  });
}
