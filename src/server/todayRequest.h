// Reading the domain list of the today counters' requests.
#pragma once

#include <string>
#include <vector>

namespace server {

// Splits at every single blank. Empty pieces stay (an empty text gives one empty name, two
// blanks in a row an empty name between them); the domain clause passes over them.
std::vector<std::string> SplitDomains(const std::string& domain);

}  // namespace server
