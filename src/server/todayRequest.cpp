/*
 * Scans once from left to right, restarting just past each blank, so a trailing blank yields a
 * final empty piece.
 */
#include "server/todayRequest.h"

namespace server {

std::vector<std::string> SplitDomains(const std::string& domain) {
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    size_t blank = domain.find(' ', start);
    if (blank == std::string::npos) {
      out.push_back(domain.substr(start));
      return out;
    }
    out.push_back(domain.substr(start, blank - start));
    start = blank + 1;
  }
}

}  // namespace server
