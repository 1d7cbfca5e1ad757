#include "net/LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace tonaro::nettest {

namespace {
// Poll slice in milliseconds; bounds how long a blocked read, write or accept takes to notice
// stopping.
constexpr int kPollMs = 20;
}

std::string Connection::readRequest() {
  while (pending_.find("\r\n\r\n") == std::string::npos) {
    if (stopping_) return {};
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, kPollMs) <= 0) continue;
    char buf[4096];
    const ssize_t n = recv(fd_, buf, sizeof buf, 0);
    if (n <= 0) return {};
    pending_.append(buf, static_cast<std::size_t>(n));
  }
  // The +4 keeps the blank line in the returned request; bytes after it stay in pending_ for the
  // next read.
  const std::size_t end = pending_.find("\r\n\r\n") + 4;
  std::string request = pending_.substr(0, end);
  pending_.erase(0, end);
  return request;
}

std::string Connection::readLine() {
  while (pending_.find("\r\n") == std::string::npos) {
    if (stopping_) return {};
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, kPollMs) <= 0) continue;
    char buf[1024];
    const ssize_t n = recv(fd_, buf, sizeof buf, 0);
    if (n <= 0) return {};
    pending_.append(buf, static_cast<std::size_t>(n));
  }
  const std::size_t end = pending_.find("\r\n") + 2;
  // The CRLF is dropped: with "USER x\r\nPASS" pending, this returns "USER x" and leaves "PASS".
  std::string line = pending_.substr(0, end - 2);
  pending_.erase(0, end);
  return line;
}

bool Connection::send(const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    if (stopping_) return false;
    pollfd p{fd_, POLLOUT, 0};
    if (poll(&p, 1, kPollMs) <= 0) continue;
    // MSG_NOSIGNAL makes a write to a peer that has gone fail here instead of raising SIGPIPE in
    // the test process.
    const ssize_t n = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool Connection::pause(std::chrono::milliseconds time) {
  const auto until = std::chrono::steady_clock::now() + time;
  while (std::chrono::steady_clock::now() < until) {
    if (stopping_) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Checked again because the wait can run out just as stopping is set.
  return !stopping_;
}

void Connection::waitForClose() {
  while (!stopping_) {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, kPollMs) <= 0) continue;
    char buf[1024];
    if (recv(fd_, buf, sizeof buf, 0) <= 0) return;
  }
}

LoopbackServer::LoopbackServer(Handler handler) : handler_(std::move(handler)) {
  listenFd_ = socket(AF_INET, SOCK_STREAM, 0);
  if (listenFd_ < 0) throw std::runtime_error("socket");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 asks the system for a free port; getsockname below reads which one it gave.
  addr.sin_port = 0;
  if (bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      listen(listenFd_, 16) != 0) {
    throw std::runtime_error("bind/listen");
  }
  socklen_t len = sizeof addr;
  getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  acceptThread_ = std::thread([this] { acceptLoop(); });
}

LoopbackServer::~LoopbackServer() {
  stopping_ = true;
  // Once the accept thread has ended, workers_ and fds_ no longer grow while they are walked
  // below.
  acceptThread_.join();
  for (std::thread& t : workers_) t.join();
  for (int fd : fds_) close(fd);
  close(listenFd_);
}

std::string LoopbackServer::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void LoopbackServer::acceptLoop() {
  while (!stopping_) {
    pollfd p{listenFd_, POLLIN, 0};
    if (poll(&p, 1, kPollMs) <= 0) continue;
    const int fd = accept(listenFd_, nullptr, nullptr);
    if (fd < 0) continue;
    // Counted before the handler starts, so connections() includes handlers still running.
    ++connections_;
    std::lock_guard lock(mutex_);
    fds_.push_back(fd);
    workers_.emplace_back([this, fd] {
      Connection connection(fd, stopping_);
      handler_(connection);
      // Closing here would free the number for reuse while fds_ still lists it.
      shutdown(fd, SHUT_RDWR);  // the client sees the end now; the fd closes with the server
    });
  }
}

}  // namespace tonaro::nettest
