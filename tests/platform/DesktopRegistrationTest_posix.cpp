// Registration with a freedesktop.org desktop, against temporary XDG folders,
// checked with the desktop's own tools (desktop-file-utils, xdg-utils, gio).

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/DesktopRegistration.h"
#include "platform/XdgAssociations.h"
#include "playlist/ListFiles.h"
#include "support/TempFolder.h"
#include "support/WaitFor.h"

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

// An executable that stands in for the player: it writes its arguments to
// `record`.
void WriteProgram(const std::string& file, const std::string& record) {
  std::filesystem::create_directories(std::filesystem::path(file).parent_path());
  WriteFile(file, "#!/bin/sh\nprintf '%s\\n' \"$@\" > " + Quoted(record) + "\n");
  ::chmod(file.c_str(), 0755);
}

// The installed entry with Exec naming `program` (as it stands in the file).
std::string InstalledEntryRunning(const std::string& program) {
  std::string entry(InstalledDesktopEntry());
  const std::size_t exec = entry.find("\nExec=");
  entry.replace(exec + 6, entry.find(' ', exec) - exec - 6, program);
  return entry;
}

// A temporary desktop: HOME with the user's data and configuration folders,
// the system's data folders (only the MIME database of this machine, so
// that an installed Tonaro here does not count) and a PATH with our own bin
// first.
class DesktopRegistration : public ::testing::Test {
 protected:
  DesktopRegistration() {
    std::filesystem::create_directories(System() + "/applications");
    std::filesystem::create_directories(Home());
    std::filesystem::create_directory_symlink("/usr/share/mime", System() + "/mime");
  }

  std::string Home() const { return dir_.File("home"); }
  std::string Data() const { return Home() + "/.local/share"; }
  std::string Config() const { return Home() + "/.config"; }
  std::string System() const { return dir_.File("system"); }
  std::string Bin() const { return dir_.File("bin"); }
  std::string Entry() const { return Data() + "/applications/tonaro.desktop"; }
  std::string MimeApps() const { return Config() + "/mimeapps.list"; }
  std::string Installed() const { return System() + "/applications/tonaro.desktop"; }

  // A command run on this desktop as xdg-utils' generic mode sees it (no
  // desktop of its own detected).
  std::pair<std::string, int> OnDesktop(const std::string& command) {
    return RunShell(
        "env -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION -u KDE_FULL_SESSION "
        "-u GNOME_DESKTOP_SESSION_ID -u XDG_DATA_HOME -u XDG_CONFIG_HOME " +
        command);
  }

  std::string DefaultFor(const std::string& type) {
    const auto [out, status] = OnDesktop("xdg-mime query default " + type);
    EXPECT_EQ(status, 0) << out;
    return out;
  }

  // GLib's answer ("gio mime TYPE"): the default, then every program that
  // opens the type, as lines.
  std::string GioMime(const std::string& type) {
    const auto [out, status] = OnDesktop("gio mime " + type);
    EXPECT_EQ(status, 0) << out;
    return out;
  }
  static bool GioDefaultIs(const std::string& answer, const std::string& id) {
    return answer.find("Default application for") != std::string::npos &&
           answer.find(": " + id + "\n") != std::string::npos;
  }
  static bool GioLists(const std::string& answer, const std::string& id) {
    return answer.find("\t" + id + "\n") != std::string::npos;
  }

  // What the package does: the entry, then the MIME cache (GLib reads it).
  void Install(const std::string& entry) {
    WriteFile(Installed(), entry);
    const auto [out, status] =
        RunShell("update-desktop-database " + Quoted(System() + "/applications"));
    ASSERT_EQ(status, 0) << out;
  }

  // An executable at a plain path (xdg-utils' generic mode skips a default
  // whose program is missing).
  std::string PlainProgram() {
    WriteProgram(Bin() + "/tonaro-build", dir_.File("opened"));
    return Bin() + "/tonaro-build";
  }

  void ExpectValid(const std::string& entry) {
    const auto [validation, status] = RunShell("desktop-file-validate " + Quoted(entry));
    EXPECT_EQ(status, 0) << validation;
    EXPECT_EQ(validation, "") << entry;
  }

  TempFolder dir_;
  ScopedEnv home_{"HOME", Home()};
  ScopedEnv data_{"XDG_DATA_HOME", std::nullopt};
  ScopedEnv config_{"XDG_CONFIG_HOME", std::nullopt};
  ScopedEnv dataDirs_{"XDG_DATA_DIRS", System()};
  ScopedEnv path_{"PATH", Bin() + ":" + std::string(std::getenv("PATH"))};
  ScopedEnv display_{"DISPLAY", std::string(":99")};  // xdg-open opens by type only with one
};

// No Tonaro installed: the user's entry is the whole installed one with the
// running program in it, so every type the player opens offers it. (The
// blank in the path needs quotes, which generic xdg-utils cannot read: GLib
// is asked here, the plain path below.)
TEST_F(DesktopRegistration, WithoutAnInstalledEntryWritesACompleteOne) {
  const std::string exe = dir_.File("my bin/tonaro (1)");
  WriteProgram(exe, dir_.File("opened"));
  RegisterWithDesktop("mp3", exe);
  RegisterWithDesktop("wav", exe);

  ExpectValid(Entry());
  const std::string text = ReadFile(Entry());
  EXPECT_NE(text.find("\nExec=\"" + exe + "\" %f\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nIcon=tonaro\n"), std::string::npos) << text;

  for (const char* type : {"audio/mpeg", "audio/x-wav", "audio/vnd.wave"}) {
    EXPECT_TRUE(GioDefaultIs(GioMime(type), "tonaro.desktop")) << GioMime(type);
  }
  for (const std::string& type : PlayerMimeTypes()) {
    EXPECT_TRUE(GioLists(GioMime(type), "tonaro.desktop")) << type << "\n" << GioMime(type);
  }
  // The MIME cache that the desktop reads was refreshed.
  EXPECT_NE(ReadFile(Data() + "/applications/mimeinfo.cache").find("audio/x-vorbis+ogg="),
            std::string::npos);
}

// A plain path stays unquoted, so the generic xdg-utils (which read quotes
// as part of the name) find and start it, even with another player in the
// user's own applications folder.
TEST_F(DesktopRegistration, GenericXdgOpenStartsThePlayer) {
  const std::string exe = PlainProgram();
  const std::string opened = dir_.File("opened");
  std::filesystem::create_directories(Data() + "/applications");
  WriteFile(Data() + "/applications/other.desktop",
            "[Desktop Entry]\nType=Application\nName=Other\nExec=true %f\n"
            "MimeType=audio/mpeg;\n");
  RegisterWithDesktop("mp3", exe);
  EXPECT_NE(ReadFile(Entry()).find("\nExec=" + exe + " %f\n"), std::string::npos);
  EXPECT_EQ(DefaultFor("audio/mpeg"), "tonaro.desktop\n");

  // Four MPEG-1 layer III frames: enough for the type to be recognised.
  std::string song;
  for (int i = 0; i < 4; ++i) song += std::string("\xFF\xFB\x90\x64", 4) + std::string(413, '\0');
  const std::string mp3 = dir_.File("song.mp3");
  WriteFile(mp3, song);
  const auto [out, status] = OnDesktop("xdg-open " + Quoted(mp3));
  EXPECT_EQ(status, 0) << out;
  EXPECT_TRUE(testsupport::WaitFor([&] { return ReadFile(opened) == mp3 + "\n"; },
                                   std::chrono::seconds(10)))
      << out;
}

// Installed Tonaro runs this very program (here through a link in PATH, as
// /usr/bin/tonaro may be): its entry becomes the default and nothing of the
// user's hides it; a copy an earlier registration left goes, the user's
// own stays.
TEST_F(DesktopRegistration, AnInstalledEntryOfThisProgramIsMadeTheDefault) {
  const std::string exe = dir_.File("lib/tonaro/tonaro");
  WriteProgram(exe, dir_.File("opened"));
  std::filesystem::create_directories(Bin());
  std::filesystem::create_symlink(exe, Bin() + "/tonaro");
  Install(std::string(InstalledDesktopEntry()));
  ASSERT_TRUE(GioLists(GioMime("audio/x-vorbis+ogg"), "tonaro.desktop"));

  // What an earlier version's "Registruj" left behind.
  std::filesystem::create_directories(Data() + "/applications");
  WriteFile(Entry(), "[Desktop Entry]\nType=Application\nName=Tonaro\nExec=\"" + exe +
                         "\" %f\nTerminal=false\n"
                         "MimeType=audio/mpeg;audio/x-wav;audio/wav;audio/vnd.wave;\n"
                         "Categories=AudioVideo;Audio;Player;\n");
  RegisterWithDesktop("mp3", exe);
  RegisterWithDesktop("wav", exe);

  EXPECT_FALSE(std::filesystem::exists(Entry()));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Data() + "/applications"),
                          std::filesystem::directory_iterator()),
            1)  // mimeinfo.cache alone
      << "a user entry was written";
  EXPECT_EQ(DefaultFor("audio/mpeg"), "tonaro.desktop\n");
  EXPECT_EQ(DefaultFor("audio/x-wav"), "tonaro.desktop\n");
  EXPECT_TRUE(GioDefaultIs(GioMime("audio/mpeg"), "tonaro.desktop")) << GioMime("audio/mpeg");
  EXPECT_TRUE(GioLists(GioMime("audio/x-vorbis+ogg"), "tonaro.desktop"));
  EXPECT_TRUE(GioLists(GioMime("audio/x-scpls"), "tonaro.desktop"));

  // A tonaro.desktop the user wrote is theirs: it stays.
  const std::string own = "[Desktop Entry]\nType=Application\nName=My Tonaro\nExec=tonaro -x %f\n";
  WriteFile(Entry(), own);
  RegisterWithDesktop("mp3", Bin() + "/tonaro");
  EXPECT_EQ(ReadFile(Entry()), own);
}

// With the installed entry made the default, the generic xdg-mime answers
// even where HOME has a blank in it (it cannot search such a folder for
// entries, so a user copy was never found there).
TEST_F(DesktopRegistration, TheInstalledDefaultIsFoundWithABlankInHome) {
  WriteProgram(Bin() + "/tonaro", dir_.File("opened"));
  Install(std::string(InstalledDesktopEntry()));
  const ScopedEnv home("HOME", dir_.File("home of u"));
  RegisterWithDesktop("mp3", Bin() + "/tonaro");
  EXPECT_FALSE(
      std::filesystem::exists(dir_.File("home of u/.local/share/applications/tonaro.desktop")));
  EXPECT_EQ(ReadFile(dir_.File("home of u/.config/mimeapps.list")),
            "[Default Applications]\naudio/mpeg=tonaro.desktop;\n");
  EXPECT_EQ(DefaultFor("audio/mpeg"), "tonaro.desktop\n");
}

// Installed Tonaro runs another program (a build of one's own is running):
// that one gets an entry under an id of its own, and the installed entry
// keeps every type.
TEST_F(DesktopRegistration, BesideAnInstalledEntryOfAnotherProgramHidesNothing) {
  WriteProgram(Bin() + "/tonaro", dir_.File("installed opened"));
  Install(InstalledEntryRunning(Bin() + "/tonaro"));
  const std::string exe = dir_.File("build/tonaro");
  WriteProgram(exe, dir_.File("opened"));
  RegisterWithDesktop("mp3", exe);

  const std::string id = PrivateDesktopId(exe);
  const std::string own = Data() + "/applications/" + id;
  ExpectValid(own);
  EXPECT_FALSE(std::filesystem::exists(Entry()));
  EXPECT_NE(ReadFile(own).find("\nExec=" + exe + " %f\n"), std::string::npos);
  EXPECT_EQ(DefaultFor("audio/mpeg"), id + "\n");
  EXPECT_TRUE(GioDefaultIs(GioMime("audio/mpeg"), id)) << GioMime("audio/mpeg");
  const std::string ogg = GioMime("audio/x-vorbis+ogg");
  EXPECT_TRUE(GioLists(ogg, "tonaro.desktop")) << ogg;
  EXPECT_TRUE(GioLists(ogg, id)) << ogg;
}

// A mimeapps.list that is a link to a file not made yet (dotfiles) is
// written through: the target is made, the link stays.
TEST_F(DesktopRegistration, WritesThroughALinkToAFileNotYetMade) {
  struct Case {
    const char* what;
    std::string link;    // what mimeapps.list points at
    std::string target;  // the file that gets the text
  };
  const std::string dotfiles = dir_.File("dotfiles");
  const Case cases[] = {
      {"absolute", dotfiles + "/a/mimeapps.list", dotfiles + "/a/mimeapps.list"},
      {"relative", "../../dotfiles/b/mimeapps.list", dotfiles + "/b/mimeapps.list"},
      {"a link to a link", dir_.File("second link"), dotfiles + "/c/mimeapps.list"},
  };
  std::filesystem::create_directories(Config());
  const std::string exe = PlainProgram();
  for (const Case& c : cases) {
    std::filesystem::remove(MimeApps());
    std::filesystem::remove(dir_.File("second link"));
    std::filesystem::create_symlink(c.link, MimeApps());
    if (c.link == dir_.File("second link")) std::filesystem::create_symlink(c.target, c.link);
    RegisterWithDesktop("mp3", exe);
    EXPECT_TRUE(std::filesystem::is_symlink(MimeApps())) << c.what;
    EXPECT_EQ(ReadFile(c.target), "[Default Applications]\naudio/mpeg=tonaro.desktop;\n") << c.what;
  }
  EXPECT_EQ(DefaultFor("audio/mpeg"), "tonaro.desktop\n");
}

TEST_F(DesktopRegistration, KeepsTheRestOfAnExistingMimeAppsList) {
  ::mkdir(Config().c_str(), 0700);
  const std::string before =
      "[Added Associations]\ntext/plain=gedit.desktop;\n\n"
      "[Default Applications]\ntext/html=firefox.desktop;\naudio/mpeg=vlc.desktop;\n";
  WriteFile(MimeApps(), before);
  ::chmod(MimeApps().c_str(), 0640);
  RegisterWithDesktop("mp3", PlainProgram());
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

  // A read-only mimeapps.list is refused and stays as it was.
  std::filesystem::remove(Config());
  std::filesystem::create_directories(Config());
  const std::string before = "[Default Applications]\naudio/mpeg=vlc.desktop;\n\n";
  WriteFile(MimeApps(), before);
  ::chmod(MimeApps().c_str(), 0444);
  try {
    RegisterWithDesktop("mp3", PlainProgram());
    FAIL() << "no error";
  } catch (const std::exception& error) {
    EXPECT_NE(std::string(error.what()).find(MimeApps()), std::string::npos) << error.what();
  }
  EXPECT_EQ(ReadFile(MimeApps()), before);
}

}  // namespace
}  // namespace tonaro::platform
