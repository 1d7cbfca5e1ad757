#pragma once

// A helper server in another process (a Python script): started with its
// arguments, it prints its port on the first line of its output; it is ended
// when this object goes.

#include <string>
#include <vector>

namespace tonaro::nettest {

class ChildProcess {
 public:
  explicit ChildProcess(const std::vector<std::string>& argv);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // The first line the process printed (empty when it died before that).
  const std::string& firstLine() const { return firstLine_; }

 private:
  int pid_ = -1;
  std::string firstLine_;
};

// Debian's interpreter, which has the packages the scripts need.
std::string Python3();

}  // namespace tonaro::nettest
