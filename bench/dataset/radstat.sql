-- Registrations for benchmarks: @ROWS@ rows for the users of the accounting sessions (user<k>
-- in the same user domain, stored character-reversed), created over the 120 days before @END@
-- (Unix seconds) and updated up to 30 days later, never after @END@. Categories, auth types
-- and device columns vary, with some NULLs. Every value is a hash of the row number.
INSERT INTO radstat (username, userdomain, create_date, user_update_date, apdomain, nasipaddress,
                     ssidtype, category, auth_type, dev_type, dev_os, dev_browser, dev_vendor,
                     portal_lang)
SELECT
    CONCAT('user', user_i),
    REVERSE(CONCAT('city', (user_i DIV 5) % 4, '.', ELT(user_i % 5 + 1, 'north', 'south', 'east', 'west', 'central'),
                   '.wifi.net')),
    created,
    LEAST(created + INTERVAL (h2 % (30 * 86400)) SECOND, FROM_UNIXTIME(@END@)),
    REVERSE(CASE WHEN ap_i % 11 = 0 THEN ap_city
                 WHEN ap_i % 7 = 0 THEN ap_site
                 ELSE CONCAT('floor', (ap_i DIV 100) % 4, '.', ap_site) END),
    CONCAT('10.', ap_i % 5, '.', (ap_i DIV 5) % 4 * 5 + (ap_i DIV 20) % 5, '.1'),
    CASE WHEN h1 % 100 < 55 THEN 0 WHEN h1 % 100 < 88 THEN 1 ELSE 2 END,
    ELT(h2 % 10 + 1, 'hotspot', 'hotspot', 'hotspot', 'hotspot', 'bras', 'bras', 'pms', 'voucher', 'voucher',
        'enterprise'),
    IF(h1 % 17 = 0, NULL, CAST(h2 % 5 AS CHAR)),
    IF(h1 % 13 = 0, NULL, ELT(h2 % 3 + 1, 'mobile', 'desktop', 'tablet')),
    IF(h1 % 11 = 0, NULL, ELT(h2 % 5 + 1, 'Android', 'iOS', 'Windows', 'macOS', 'Linux')),
    IF(h2 % 19 = 0, NULL, ELT(h1 % 4 + 1, 'Chrome', 'Safari', 'Firefox', 'Edge')),
    IF(h2 % 23 = 0, NULL, ELT(h1 % 5 + 1, 'Samsung', 'Apple', 'Xiaomi', 'Lenovo', 'HP')),
    IF(h1 % 29 = 0, NULL, ELT(h2 % 3 + 1, 'en', 'ru', 'de'))
FROM (
    SELECT *,
           CONCAT('site', (ap_i DIV 20) % 5, '.', ap_city) AS ap_site
    FROM (
        SELECT *,
               CONCAT('city', (ap_i DIV 5) % 4, '.', ELT(ap_i % 5 + 1, 'north', 'south', 'east', 'west', 'central'),
                      '.wifi.net') AS ap_city
        FROM (
            SELECT seq,
                   (seq - 1) % @USERS@ AS user_i,
                   CRC32(CONCAT('a', seq)) AS h1,
                   CRC32(CONCAT('b', seq)) AS h2,
                   CRC32(CONCAT('c', seq)) % @APS@ AS ap_i,
                   FROM_UNIXTIME(@END@ - CRC32(CONCAT('d', seq)) % (120 * 86400)) AS created
            FROM seq_1_to_@ROWS@
        ) AS hashed
    ) AS placed
) AS s;
