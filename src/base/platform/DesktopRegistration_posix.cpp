#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>

#include "platform/DesktopRegistration.h"
#include "platform/ListFileIO.h"
#include "platform/XdgAssociations.h"

extern char** environ;

namespace tonaro::platform {

namespace {

[[noreturn]] void Fail(const std::string& what, const std::string& file,
                       const std::string& reason) {
  throw std::runtime_error(what + " '" + file + "': " + reason);
}

// $name when it holds an absolute path (the only kind the XDG rules accept),
// else $HOME followed by `fallback`.
std::string BaseFolder(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  if (value != nullptr && value[0] == '/') return value;
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] != '/') {
    throw std::runtime_error(std::string("Neither ") + name + " nor HOME names a folder");
  }
  return std::string(home) + fallback;
}

void MakeFolder(const std::string& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) Fail("Failed to create folder", folder, error.message());
}

void WriteWhole(const std::string& file, const std::string& text) {
  const FileResult written = ReplaceFileAtomically(file, text);
  if (!written.ok) Fail("Failed to write", file, written.reason);
}

// The desktop's counterpart of the shell notification: refreshes the
// folder's MIME cache. Like that notification, its outcome is not examined.
void UpdateDesktopDatabase(const std::string& folder) {
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return;
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  char program[] = "update-desktop-database";
  std::string folderArgument = folder;
  char* argv[] = {program, folderArgument.data(), nullptr};
  pid_t child = 0;
  const int spawned = posix_spawnp(&child, program, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return;  // not installed
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
}

// The path the bytes of `file` go to: the file itself, or the end of the
// chain of links it starts, even when that end does not exist yet (a
// dotfiles set-up links the file before there is one).
std::string WriteTarget(const std::string& file) {
  std::string path = file;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : PATH_MAX), '\0');
    const ssize_t got = ::readlink(path.c_str(), target.data(), target.size());
    if (got < 0) Fail("Failed to read the link", path, std::strerror(errno));
    target.resize(static_cast<std::size_t>(got));
    if (target.empty() || target[0] != '/') {
      target = std::filesystem::path(path).parent_path() / target;
    }
    path = target;
  }
  Fail("Failed to write", file, std::strerror(ELOOP));
}

// The first tonaro.desktop in the system's data folders, the one the
// desktop shows when the user has none of their own.
std::optional<std::string> InstalledEntryText() {
  const char* dirs = std::getenv("XDG_DATA_DIRS");
  std::string_view list =
      dirs != nullptr && dirs[0] != '\0' ? dirs : "/usr/local/share/:/usr/share/";
  while (!list.empty()) {
    const std::size_t end = list.find(':');
    const std::string_view dir = list.substr(0, end);
    if (!dir.empty() && dir[0] == '/') {
      std::string text;
      if (ReadWholeFile(std::string(dir) + "/applications/" + std::string(kDesktopId), text).ok) {
        return text;
      }
    }
    if (end == std::string_view::npos) break;
    list.remove_prefix(end + 1);
  }
  return std::nullopt;
}

// Where the shell finds `program` (a bare name goes through PATH).
std::string ProgramPath(const std::string& program) {
  if (program.find('/') != std::string::npos) return program;
  const char* path = std::getenv("PATH");
  std::string_view list = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
  while (!list.empty()) {
    const std::size_t end = list.find(':');
    const std::string candidate = std::string(list.substr(0, end)) + "/" + program;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    if (end == std::string_view::npos) break;
    list.remove_prefix(end + 1);
  }
  return {};
}

bool RunsProgram(std::string_view entry, std::string_view exePath) {
  const std::optional<std::string> exec = DesktopEntryValue(entry, "Exec");
  if (!exec) return false;
  const std::string program = ProgramPath(ExecProgramOf(*exec));
  std::error_code error;
  return !program.empty() && std::filesystem::equivalent(program, exePath, error) && !error;
}

// A user entry that a registration wrote hides the installed one under the
// same id: it goes. One the user wrote stays.
void RemoveRegisteredEntry(const std::string& entry) {
  std::string text;
  if (!ReadWholeFile(entry, text).ok || !IsWrittenByRegistration(text)) return;
  if (::unlink(entry.c_str()) != 0) Fail("Failed to remove", entry, std::strerror(errno));
}

}  // namespace

void RegisterWithDesktop(std::string_view ext, std::string_view exePath) {
  const std::string applications = BaseFolder("XDG_DATA_HOME", "/.local/share") + "/applications";
  const std::string userEntry = applications + "/" + std::string(kDesktopId);
  const std::optional<std::string> installed = InstalledEntryText();

  std::string desktopId(kDesktopId);
  if (!installed || !RunsProgram(*installed, exePath)) {
    if (installed) desktopId = PrivateDesktopId(exePath);
    const std::string entry = applications + "/" + desktopId;
    std::string entryText;
    try {
      entryText = DesktopEntryText(exePath, installed.has_value());
    } catch (const UnnamableProgram& error) {
      Fail("Failed to write", entry, error.what());
    }
    MakeFolder(applications);
    WriteWhole(entry, entryText);
  }

  const std::string config = BaseFolder("XDG_CONFIG_HOME", "/.config");
  const std::string mimeapps = config + "/mimeapps.list";
  std::string before;
  const FileResult read = ReadWholeFile(mimeapps, before);
  if (!read.ok && read.error != ENOENT) Fail("Failed to read", mimeapps, read.reason);
  MakeFolder(config);
  const std::string target = WriteTarget(mimeapps);
  if (target != mimeapps) MakeFolder(std::filesystem::path(target).parent_path());
  WriteWhole(target, WithDefaultApplication(before, MimeTypesOf(ext), desktopId));
  // Only once the defaults are set, so that a failure leaves things as they were.
  if (installed) RemoveRegisteredEntry(userEntry);

  if (std::filesystem::is_directory(applications)) UpdateDesktopDatabase(applications);
}

}  // namespace tonaro::platform
