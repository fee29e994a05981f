-- Accounting sessions for benchmarks: @ROWS@ rows over the 90 days before @END@ (Unix seconds),
-- @USERS@ users of whom a few are heavy and most are seen a few times, @APS@ access points in
-- nested access-point domains (region, city, site, floor), the three SSID categories, guests
-- (empty user name) on hotspot SSIDs, and a few NULL AP ids and empty identifiers. Every value
-- is a hash of the row number, so the same arguments give the same rows.
INSERT INTO radacct
SELECT
    concat('bench-', toString(n)),
    if(guest, '', concat(if(h2 % 10 = 0, 'User', 'user'), toString(user_i))),
    reverse(if(guest, ap_city, user_domain)),
    ssid,
    toInt8(category),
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
    if(h1 % 211 = 0, '', if(guest, guest_mac, user_mac)),
    if(h2 % 223 = 0, '', concat(ap_mac, ':', ssid)),
    concat('172.', toString(16 + mac_id % 16), '.', toString(intDiv(mac_id, 16) % 256), '.',
           toString(intDiv(mac_id, 4096) % 254 + 1)),
    if(h3 % 227 = 0, '', nas),
    if(h1 % 53 = 0, NULL, concat('ap-', toString(ap_i))),
    reverse(ap_domain)
FROM
(
    SELECT
        number AS n,
        intHash64(number) AS h1,
        intHash64(number + 1000000007) AS h2,
        intHash64(number + 2000000014) AS h3,
        -- The square of a uniform number puts most rows on the low user numbers: user 0 has
        -- about 0.2% of all rows, the last users a handful each.
        toUInt64(floor(@USERS@ * pow((h1 % 4294967296) / 4294967296, 2))) AS user_i,
        arrayElement(['north', 'south', 'east', 'west', 'central'], toUInt64(user_i % 5) + 1) AS user_region,
        concat('city', toString(intDiv(user_i, 5) % 4), '.', user_region, '.wifi.net') AS user_domain,
        multiIf(h2 % 100 < 55, 0, h2 % 100 < 88, 1, 2) AS category,
        category = 0 AND h3 % 5 = 0 AS guest,
        multiIf(category = 0, arrayElement(['Guest-WiFi', 'Free-WiFi', 'Cafe-Free', 'Hotel-Guest'], toUInt64(h3 % 4) + 1),
                category = 1, arrayElement(['Corp', 'Staff', 'Eduroam'], toUInt64(h3 % 3) + 1),
                arrayElement(['Sensors', 'Cameras', 'POS'], toUInt64(h3 % 3) + 1)) AS ssid,
        -- Users mostly connect near home: the access point follows the user for 3 rows in 4.
        if(h2 % 4 = 0, h1 % @APS@, (user_i * 7 + h2 % 5) % @APS@) AS ap_i,
        arrayElement(['north', 'south', 'east', 'west', 'central'], toUInt64(ap_i % 5) + 1) AS ap_region,
        concat('city', toString(intDiv(ap_i, 5) % 4), '.', ap_region, '.wifi.net') AS ap_city,
        concat('site', toString(intDiv(ap_i, 20) % 5), '.', ap_city) AS ap_site,
        -- Most access points sit on a floor of a site; some hang directly under the site or
        -- the city, so that domains of every depth hold access points.
        multiIf(ap_i % 11 = 0, ap_city, ap_i % 7 = 0, ap_site,
                concat('floor', toString(intDiv(ap_i, 100) % 4), '.', ap_site)) AS ap_domain,
        concat('10.', toString(ap_i % 5), '.', toString(intDiv(ap_i, 5) % 4 * 5 + intDiv(ap_i, 20) % 5), '.1') AS nas,
        concat('00-1A-2B-3C-', hex(toUInt8(intDiv(ap_i, 256))), '-',
               hex(toUInt8(ap_i % 256))) AS ap_mac,
        user_i * 3 + h3 % 3 AS mac_id,
        concat('02:00:', hex(toUInt8(intDiv(mac_id, 65536) % 256)), ':', hex(toUInt8(intDiv(mac_id, 256) % 256)),
               ':', hex(toUInt8(mac_id % 256)), ':01') AS user_mac,
        concat('06:', hex(toUInt8(h3 % 256)), ':', hex(toUInt8(intDiv(h3, 256) % 256)), ':',
               hex(toUInt8(intDiv(h3, 65536) % 256)), ':', hex(toUInt8(intDiv(h3, 16777216) % 256)), ':02') AS guest_mac,
        h1 % 90 AS day,
        if(h3 % 5 = 0, h3 % 24, 8 + h2 % 15) AS hour,
        toUInt64(@END@ - 90 * 86400 + day * 86400 + hour * 3600 + h1 % 3600) AS start_s,
        toUInt64(if(h2 % 20 = 0, 3600 + h3 % 28800, 30 + h3 % 3600)) AS session_s,
        session_s * (1000 + h2 % 300000) AS out_octets
    FROM numbers(@ROWS@)
)
