#pragma once

// A TCP server on 127.0.0.1 and an ephemeral port for network tests. Each
// accepted connection runs the test's handler on a thread of its own; the
// handler plays the server's part (answers, stalls, drops the line).

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tonaro::nettest {

class Connection {
 public:
  Connection(int fd, const std::atomic<bool>& stopping) : fd_(fd), stopping_(stopping) {}
  // Reads up to the blank line that ends a request; empty when the peer left.
  std::string readRequest();
  // Reads one CRLF-ended line (FTP commands); empty when the peer left.
  std::string readLine();
  // False once the peer is gone or the server stops.
  bool send(const std::string& bytes);
  // Waits, but returns early (false) when the server stops.
  bool pause(std::chrono::milliseconds time);
  // Waits until the peer closes the connection or the server stops.
  void waitForClose();
  bool stopping() const { return stopping_; }

 private:
  int fd_;
  const std::atomic<bool>& stopping_;
  std::string pending_;
};

class LoopbackServer {
 public:
  using Handler = std::function<void(Connection&)>;
  explicit LoopbackServer(Handler handler);
  ~LoopbackServer();
  int port() const { return port_; }
  std::string url(const std::string& path = "/") const;
  int connections() const { return connections_; }

 private:
  void acceptLoop();
  Handler handler_;
  int listenFd_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> connections_{0};
  std::thread acceptThread_;
  std::mutex mutex_;
  std::vector<std::thread> workers_;
  std::vector<int> fds_;
};

}  // namespace tonaro::nettest
