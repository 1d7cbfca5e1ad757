#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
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

}  // namespace

void RegisterWithDesktop(std::string_view ext, std::string_view exePath) {
  const std::string applications = BaseFolder("XDG_DATA_HOME", "/.local/share") + "/applications";
  const std::string entry = applications + "/" + std::string(kDesktopId);
  std::string entryText;
  try {
    entryText = DesktopEntryText(exePath);
  } catch (const UnnamableProgram& error) {
    Fail("Failed to write", entry, error.what());
  }
  MakeFolder(applications);
  WriteWhole(entry, entryText);

  const std::string config = BaseFolder("XDG_CONFIG_HOME", "/.config");
  const std::string mimeapps = config + "/mimeapps.list";
  std::string before;
  const FileResult read = ReadWholeFile(mimeapps, before);
  if (!read.ok && read.error != ENOENT) Fail("Failed to read", mimeapps, read.reason);
  MakeFolder(config);
  WriteWhole(mimeapps, WithDefaultApplication(before, MimeTypesOf(ext), kDesktopId));

  UpdateDesktopDatabase(applications);
}

}  // namespace tonaro::platform
