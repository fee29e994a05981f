// Runs the built marno-zarvel-cli as a child process, as an operator's shell would, and
// collects what it wrote and how it ended. Not thread-safe.
#pragma once

#include <string>
#include <vector>

namespace clitest {

struct CliResult {
  int exitCode = -1;  // -1: killed by a signal
  std::string out;
  std::string err;
};

// `args` without the program name; `input` is its standard input.
CliResult RunCli(const std::vector<std::string>& args, const std::string& input = "");

}  // namespace clitest
