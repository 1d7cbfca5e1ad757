// What throws under libcurl's callbacks (a header handler out of memory, a
// body handler, the deadline check) ends the download as a dead server
// does: the sink hears it has finished, no reconnect follows, one line goes
// to stderr, and the program goes on.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <string>

#include "audio/lib/net/HttpSource.h"
#include "net/LoopbackServer.h"

namespace tonaro::audiolib {
namespace {

using namespace std::chrono_literals;
using nettest::Connection;
using nettest::LoopbackServer;

enum class Hook { Header, Body, Deadline };

// A sink that throws std::bad_alloc from one of its hooks, and says every
// lost connection was a live stream's (which would be connected again).
class ThrowingSink final : public HttpSink {
 public:
  explicit ThrowingSink(Hook hook) : hook_(hook) {}

  bool onHeaderLine(std::string_view) override {
    if (hook_ == Hook::Header) throw std::bad_alloc();
    return true;
  }
  bool onBody(const char*, std::size_t, long long) override {
    if (hook_ == Hook::Body) throw std::bad_alloc();
    return true;
  }
  bool audioStarted() const override {
    if (hook_ == Hook::Deadline) throw std::bad_alloc();
    return false;
  }
  Lost onConnectionLost() override { return Lost{true, true}; }
  std::chrono::steady_clock::duration starvedFor() const override { return {}; }
  std::chrono::steady_clock::duration silentFor() const override { return {}; }
  void onFinished() override {
    std::lock_guard lock(mutex_);
    finished_ = true;
    changed_.notify_all();
  }
  bool waitFinished(std::chrono::seconds time) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, time, [this] { return finished_; });
  }

 private:
  const Hook hook_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool finished_ = false;
};

struct HookCase {
  const char* name;
  Hook hook;
  const char* line;
};

class HttpSourceFailureTest : public ::testing::TestWithParam<HookCase> {};

TEST_P(HttpSourceFailureTest, TheDownloadEndsOnceWithOneLine) {
  // Headers, then audio bytes now and then for as long as the client stays.
  LoopbackServer server([](Connection& c) {
    if (c.readRequest().empty()) return;
    if (!c.send("ICY 200 OK\r\nContent-Type: audio/mpeg\r\n\r\n")) return;
    while (c.send(std::string(512, '\x55')) && c.pause(50ms)) {
    }
  });
  ThrowingSink sink(GetParam().hook);
  HttpSourceOptions options;
  options.reconnectWaits = {10ms, 10ms, 10ms};
  testing::internal::CaptureStderr();
  {
    HttpSource source(server.url("/stream"), options, sink);
    source.start();
    EXPECT_TRUE(sink.waitFinished(10s));
  }
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, std::string("tonaro: ") + GetParam().line + ": std::bad_alloc\n");
  // (The deadline check may fail before the connection is accepted.)
  EXPECT_LE(server.connections(), 1) << "no reconnect after a failure of our own";
}

INSTANTIATE_TEST_SUITE_P(Hooks, HttpSourceFailureTest,
                         ::testing::Values(HookCase{"Header", Hook::Header,
                                                    "network stream headers"},
                                           HookCase{"Body", Hook::Body, "network stream data"},
                                           HookCase{"Deadline", Hook::Deadline, "network stream"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tonaro::audiolib
