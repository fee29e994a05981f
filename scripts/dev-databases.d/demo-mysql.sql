-- Demo registrations of the same users as the demo sessions (user<k> in the domain chosen by
-- k % 6, stored character-reversed), over 36 days up to now. Reproducible on the same day. The
-- descriptive columns vary independently of the SSID category, so every category has a mix.
INSERT INTO radstat (username, userdomain, create_date, user_update_date, apdomain, nasipaddress,
                     ssidtype, category, auth_type, dev_type, dev_os, dev_browser, dev_vendor,
                     portal_lang)
SELECT
    CONCAT('user', seq % 400),
    REVERSE(ELT((seq % 400) % 6 + 1, 'city.net', 'cafe.city.net', 'mall.city.net', 'hotel.city.net',
                'north.hotel.city.net', 'campus.edu.net')),
    created,
    LEAST(created + INTERVAL (seq * 31 % 10) DAY + INTERVAL (seq % 3600) SECOND, NOW()),
    REVERSE(ELT(seq % 6 + 1, 'ap.cafe.city.net', 'floor1.mall.city.net', 'floor2.mall.city.net',
                'lobby.hotel.city.net', 'room.north.hotel.city.net', 'hall.campus.edu.net')),
    CONCAT('192.168.', seq % 6, '.1'),
    seq % 3,
    ELT(seq % 4 + 1, 'hotspot', 'bras', 'pms', 'enterprise'),
    IF(seq % 17 = 0, NULL, CAST(seq % 5 AS CHAR)),
    IF(seq % 13 = 0, NULL, ELT((seq DIV 3) % 3 + 1, 'mobile', 'desktop', 'tablet')),
    IF(seq % 11 = 0, NULL, ELT(seq % 5 + 1, 'Android', 'iOS', 'Windows', 'macOS', 'Linux')),
    IF(seq % 19 = 0, NULL, ELT(seq % 4 + 1, 'Chrome', 'Safari', 'Firefox', 'Edge')),
    IF(seq % 23 = 0, NULL, ELT(seq % 5 + 1, 'Samsung', 'Apple', 'Xiaomi', 'Lenovo', 'HP')),
    IF(seq % 29 = 0, NULL, ELT((seq DIV 7) % 3 + 1, 'en', 'ru', 'de'))
FROM (
    SELECT seq,
           CURDATE() - INTERVAL 35 DAY + INTERVAL ((seq * 7919) % (36 * 86400)) SECOND AS created
    FROM seq_1_to_3000
) AS s
WHERE created <= NOW();
