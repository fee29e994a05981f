/*
 * Runs the CLI with fork and execv, its standard streams tied to temporary files. RunCli creates
 * the three files, the child opens them and becomes the program, and the parent waits for it to
 * end before reading and removing them.
 */
#include "cliProcess.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace clitest {
namespace {

// Files instead of pipes: the child may fill both outputs before the parent reads either.
std::string TempFile(const std::string& content) {
  char name[] = "/tmp/zarvel-cli-test-XXXXXX";
  int fd = ::mkstemp(name);
  if (fd < 0) throw std::runtime_error("mkstemp failed");
  if (!content.empty() && ::write(fd, content.data(), content.size()) != static_cast<ssize_t>(content.size())) {
    ::close(fd);
    throw std::runtime_error("write failed");
  }
  ::close(fd);
  return name;
}

std::string ReadAndRemove(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  ::unlink(path.c_str());
  return text.str();
}

}  // namespace

CliResult RunCli(const std::vector<std::string>& args, const std::string& input) {
  std::string inPath = TempFile(input), outPath = TempFile(""), errPath = TempFile("");
  std::vector<std::string> argv{ZARVEL_CLI_PATH};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> cargv;
  // execv takes a null-terminated array of char pointers. These point into argv's strings, so argv
  // must not change from here on.
  for (std::string& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);

  pid_t pid = ::fork();
  if (pid == 0) {
    int in = ::open(inPath.c_str(), O_RDONLY);
    int out = ::open(outPath.c_str(), O_WRONLY | O_TRUNC);
    int err = ::open(errPath.c_str(), O_WRONLY | O_TRUNC);
    // _exit skips the exit handlers and stdio buffers inherited from the test process.
    if (in < 0 || out < 0 || err < 0) ::_exit(126);
    ::dup2(in, 0), ::dup2(out, 1), ::dup2(err, 2);
    ::execv(cargv[0], cargv.data());
    ::_exit(127);
  }
  CliResult result;
  int status = 0;
  // A failed fork, a failed wait or death by signal leaves exitCode at -1.
  if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
    result.exitCode = WEXITSTATUS(status);
  }
  ::unlink(inPath.c_str());
  result.out = ReadAndRemove(outPath);
  result.err = ReadAndRemove(errPath);
  return result;
}

}  // namespace clitest
