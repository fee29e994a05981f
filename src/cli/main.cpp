// marno-zarvel-cli: calls the statistics service from a shell. See Usage() in commandLine.cpp.
#include <iostream>
#include <string>
#include <vector>

#include "cli/run.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return zarvel::cli::Run(args, std::cin, std::cout, std::cerr);
}
