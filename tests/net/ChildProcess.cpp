/*
 * Forks a helper with its stdout on a pipe, reads its first line within 10 s, then closes the
 * pipe. The destructor sends SIGTERM and reaps the child.
 */
#include "net/ChildProcess.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace tonaro::nettest {

ChildProcess::ChildProcess(const std::vector<std::string>& argv) {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe");
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork");
  if (pid_ == 0) {
    dup2(fds[1], STDOUT_FILENO);
    close(fds[0]);
    close(fds[1]);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // If exec fails, _exit(127) ends the child without running the parent's exit handlers.
    execvp(args[0], args.data());
    _exit(127);
  }
  close(fds[1]);
  // Scripts print their port once they listen; give them a few seconds.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < until) {
    pollfd p{fds[0], POLLIN, 0};
    // Polling every 50 ms keeps the deadline checked while the child is silent.
    if (poll(&p, 1, 50) <= 0) continue;
    char c;
    // End of file, an error or a newline ends the line; the newline is not kept.
    if (read(fds[0], &c, 1) != 1 || c == '\n') break;
    firstLine_ += c;
  }
  close(fds[0]);
}

ChildProcess::~ChildProcess() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}

std::string Python3() {
  // Otherwise the name is looked up on PATH.
  return access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
}

}  // namespace tonaro::nettest
