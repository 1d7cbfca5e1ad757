// Registration with a freedesktop.org desktop, against temporary XDG folders,
// checked with the desktop's own tools (desktop-utils, xdg-utils).

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/DesktopRegistration.h"
#include "playlist/ListFiles.h"
#include "support/TempFolder.h"

namespace tonaro::platform {
namespace {

using test::ReadFile;
using test::WriteFile;
using testsupport::TempFolder;

// Sets an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// Runs a shell command; its standard output and exit status.
std::pair<std::string, int> RunShell(const std::string& command) {
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return {"popen failed", -1};
  std::string out;
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
    out.append(buffer, got);
  }
  const int status = ::pclose(pipe);
  return {out, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

std::string Quoted(const std::string& s) { return "'" + s + "'"; }

class DesktopRegistration : public ::testing::Test {
 protected:
  std::string Data() const { return dir_.File("data"); }
  std::string Config() const { return dir_.File("config"); }
  std::string Entry() const { return Data() + "/applications/tonaro.desktop"; }
  std::string MimeApps() const { return Config() + "/mimeapps.list"; }

  // xdg-mime's answer in its generic mode (no desktop of its own detected).
  std::string DefaultFor(const std::string& type) {
    const auto [out, status] = RunShell(
        "env -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION -u KDE_FULL_SESSION "
        "-u GNOME_DESKTOP_SESSION_ID xdg-mime query default " +
        type);
    EXPECT_EQ(status, 0) << out;
    return out;
  }

  TempFolder dir_;
  ScopedEnv data_{"XDG_DATA_HOME", dir_.File("data")};
  ScopedEnv config_{"XDG_CONFIG_HOME", dir_.File("config")};
};

TEST_F(DesktopRegistration, MakesTheDesktopOpenMp3AndWavWithTheRunningProgram) {
  const std::string exe = dir_.File("my bin/tonaro (1)");
  RegisterWithDesktop("mp3", exe);
  RegisterWithDesktop("wav", exe);

  const auto [validation, status] = RunShell("desktop-file-validate " + Quoted(Entry()));
  EXPECT_EQ(status, 0) << validation;
  EXPECT_EQ(validation, "");
  EXPECT_NE(ReadFile(Entry()).find("\nExec=\"" + exe + "\" %f\n"), std::string::npos);

  EXPECT_EQ(DefaultFor("audio/mpeg"), "tonaro.desktop\n");
  EXPECT_EQ(DefaultFor("audio/x-wav"), "tonaro.desktop\n");
  EXPECT_EQ(DefaultFor("audio/vnd.wave"), "tonaro.desktop\n");
  // The MIME cache that the desktop reads was refreshed.
  EXPECT_NE(ReadFile(Data() + "/applications/mimeinfo.cache").find("audio/mpeg=tonaro.desktop;"),
            std::string::npos);
}

TEST_F(DesktopRegistration, KeepsTheRestOfAnExistingMimeAppsList) {
  ::mkdir(Config().c_str(), 0700);
  const std::string before =
      "[Added Associations]\ntext/plain=gedit.desktop;\n\n"
      "[Default Applications]\ntext/html=firefox.desktop;\naudio/mpeg=vlc.desktop;\n";
  WriteFile(MimeApps(), before);
  ::chmod(MimeApps().c_str(), 0640);
  RegisterWithDesktop("mp3", "/usr/bin/tonaro");
  EXPECT_EQ(ReadFile(MimeApps()),
            "[Added Associations]\ntext/plain=gedit.desktop;\n\n"
            "[Default Applications]\ntext/html=firefox.desktop;\n"
            "audio/mpeg=tonaro.desktop;vlc.desktop;\n");
  struct stat st {};
  ASSERT_EQ(::stat(MimeApps().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(DefaultFor("audio/mpeg"), "tonaro.desktop\n");
}

// Failures name the file and the reason, for the general error report.
TEST_F(DesktopRegistration, FailuresNameTheFileAndTheReason) {
  WriteFile(Config(), "a file where the folder should be");
  try {
    RegisterWithDesktop("mp3", "/usr/bin/tonaro");
    FAIL() << "no error";
  } catch (const std::exception& error) {
    const std::string message = error.what();
    EXPECT_NE(message.find(Config()), std::string::npos) << message;
    EXPECT_NE(message.find("Not a directory"), std::string::npos) << message;
  }
  EXPECT_THROW(RegisterWithDesktop("mp3", "/bad\x01name"), std::exception);
}

}  // namespace
}  // namespace tonaro::platform
