// What a MySQL or MariaDB server can run, read from the version text it sends when a
// connection opens (mysql_get_server_info). Pure; safe from any thread.
#pragma once

#include <string_view>

namespace db::mysql {

// Whether the server has both JSON_TABLE and window functions: MySQL from 8.0.4 on, MariaDB
// from 10.6.0 on. MySQL 5.7, MySQL 8.0.0 to 8.0.3 and MariaDB before 10.6 lack one or both.
// MariaDB is told by "MariaDB" in the text; its "5.5.5-" prefix (10.x servers send
// "5.5.5-10.x.y-MariaDB..." to old clients) is skipped. A text that does not begin with a
// version number gives false: the forms that work without these features work everywhere.
bool SupportsJsonTable(std::string_view serverVersion);

}  // namespace db::mysql
