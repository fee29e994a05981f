-- Demo sessions: 36 days up to now, over nested user and access-point domains, all SSID
-- types, guests (empty user name) and registered users with one or two devices. Every value
-- is a hash of the row number, so a run on the same day gives the same rows.
INSERT INTO radacct
SELECT
    concat('demo-', toString(n)),
    if(ssid_i < 2 AND h1 % 7 = 0, '', concat(if(h2 % 10 = 0, 'User', 'user'), toString(user_i))),
    reverse(arrayElement(['city.net', 'cafe.city.net', 'mall.city.net', 'hotel.city.net',
                          'north.hotel.city.net', 'campus.edu.net'], toUInt64(user_i % 6) + 1)),
    arrayElement(['Guest-WiFi', 'Cafe-Free', 'Corp', 'Staff', 'Sensors', 'Cameras'], toUInt64(ssid_i) + 1),
    toInt8(intDiv(ssid_i, 2)),
    toDateTime(start_s),
    toDateTime(start_s + session_s),
    session_s,
    intDiv(out_octets, 5) + h1 % 50000,
    out_octets,
    h1 % 20,
    h2 % 5,
    h3 % 7,
    (h2 % 5) * 1500,
    (h3 % 7) * 1500,
    if(ssid_i < 2 AND h1 % 7 = 0, guest_mac, user_mac),
    concat('00-1A-2B-3C-', hex(toUInt8(ap_i)), '-', hex(toUInt8(h2 % 4)), ':',
           arrayElement(['Guest-WiFi', 'Cafe-Free', 'Corp', 'Staff', 'Sensors', 'Cameras'], toUInt64(ssid_i) + 1)),
    concat('10.', toString(ap_i), '.', toString(intDiv(mac_id, 256) % 256), '.', toString(mac_id % 256)),
    concat('192.168.', toString(ap_i), '.1'),
    if(h1 % 53 = 0, NULL, concat('ap-', toString(ap_i), '-', toString(h2 % 4))),
    reverse(arrayElement(['ap.cafe.city.net', 'floor1.mall.city.net', 'floor2.mall.city.net',
                          'lobby.hotel.city.net', 'room.north.hotel.city.net', 'hall.campus.edu.net'],
                         toUInt64(ap_i) + 1))
FROM
(
    SELECT
        number AS n,
        intHash32(number) AS h1,
        intHash32(number + 7919) AS h2,
        intHash64(number) AS h3,
        h1 % 400 AS user_i,
        h3 % 6 AS ssid_i,
        (h1 + h2) % 6 AS ap_i,
        user_i * 3 + h2 % 2 AS mac_id,
        concat('02:00:', hex(toUInt8(intDiv(mac_id, 256))), ':', hex(toUInt8(mac_id % 256)), ':AA:01') AS user_mac,
        concat('06:00:', hex(toUInt8(h1 % 256)), ':', hex(toUInt8(h2 % 256)), ':BB:02') AS guest_mac,
        number % 36 AS day,
        if(h1 % 5 = 0, h1 % 24, 8 + h3 % 15) AS hour,
        toUInt64(toUInt32(toStartOfDay(now())) - 35 * 86400 + day * 86400 + hour * 3600 + h2 % 3600) AS start_s,
        toUInt64(60 + h2 % 5400) AS session_s,
        session_s * (2000 + h3 % 200000) AS out_octets
    FROM numbers(150000)
)
WHERE start_s <= toUInt32(now())
