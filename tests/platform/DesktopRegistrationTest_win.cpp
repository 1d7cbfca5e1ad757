// Registration into the real registry (Wine's, in CI), read back with the
// system's own "reg query": the user's own classes, never the machine's.

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/DesktopRegistration.h"
#include "platform/WideText.h"

namespace tonaro::platform {
namespace {

const std::string kExe = "C:\\Program Files\\Tonaro\\Tonaro (1).exe";

bool UnderWine() {
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

const std::wstring kUserClasses = L"Software\\Classes\\";

void SetValue(const std::wstring& key, const wchar_t* name, const wchar_t* data) {
  ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, (kUserClasses + key).c_str(), name, REG_SZ, data,
                            static_cast<DWORD>((wcslen(data) + 1) * sizeof(wchar_t))),
            ERROR_SUCCESS);
}

// A value under the user's classes, or under `root`\Software\Classes.
std::string Value(const std::wstring& key, const wchar_t* name = nullptr,
                  HKEY root = HKEY_CURRENT_USER) {
  wchar_t data[1024];
  DWORD bytes = sizeof data;
  if (RegGetValueW(root, (kUserClasses + key).c_str(), name, RRF_RT_REG_SZ, nullptr, data,
                   &bytes) != ERROR_SUCCESS) {
    return "(missing)";
  }
  return Utf8FromWide(data);
}

// What "reg query" prints for a key of the user's classes, as one text.
std::string RegQuery(const std::string& key) {
  FILE* pipe = _popen(("reg query \"HKCU\\Software\\Classes\\" + key + "\" 2>&1").c_str(), "r");
  if (pipe == nullptr) return "popen failed";
  std::string out;
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
    out.append(buffer, got);
  }
  _pclose(pipe);
  return out;
}

class RegistryRegistration : public ::testing::Test {
 protected:
  void SetUp() override {
    // On a real Windows this would take the user's mp3 and wav files.
    if (!UnderWine()) GTEST_SKIP() << "writes the user's file types: run under Wine only";
  }
};

TEST_F(RegistryRegistration, WritesTheFourEntriesAndLeavesTheRestAlone) {
  SetValue(L".mp3", L"Content Type", L"audio/mpeg");
  SetValue(L".mp3", nullptr, L"OtherPlayer.mp3");
  SetValue(L"mp3file", nullptr, L"MP3 Format Sound");
  SetValue(L"mp3file\\shell\\play\\command", nullptr, L"old.exe /play \"%1\"");

  RegisterWithDesktop("mp3", kExe);
  RegisterWithDesktop("wav", kExe);

  for (const std::wstring ext : {L"mp3", L"wav"}) {
    const std::wstring type = ext + L"file";
    EXPECT_EQ(Value(L"." + ext), Utf8FromWide(type));
    EXPECT_EQ(Value(type + L"\\DefaultIcon"), kExe + ",0");
    EXPECT_EQ(Value(type + L"\\shell\\open\\command"), "\"" + kExe + "\" \"%1\"");
  }
  EXPECT_EQ(Value(L".mp3", L"Content Type"), "audio/mpeg");
  EXPECT_EQ(Value(L"mp3file"), "MP3 Format Sound");
  EXPECT_EQ(Value(L"mp3file\\shell\\play\\command"), "old.exe /play \"%1\"");

  // The same seen by the system's tool.
  EXPECT_NE(RegQuery(".mp3").find("REG_SZ    mp3file"), std::string::npos) << RegQuery(".mp3");
  const std::string command = RegQuery("mp3file\\shell\\open\\command");
  EXPECT_NE(command.find("REG_SZ    \"" + kExe + "\" \"%1\""), std::string::npos) << command;
}

// The machine's classes (what an administrator's write to HKEY_CLASSES_ROOT
// reaches) stay as they were: registering needs no administrator rights.
TEST_F(RegistryRegistration, LeavesTheMachineClassesAlone) {
  const std::wstring command = L"wavfile\\shell\\open\\command";
  const std::string commandBefore = Value(command, nullptr, HKEY_LOCAL_MACHINE);
  const std::string typeBefore = Value(L".wav", nullptr, HKEY_LOCAL_MACHINE);
  RegisterWithDesktop("wav", kExe);
  EXPECT_EQ(Value(command), "\"" + kExe + "\" \"%1\"");
  EXPECT_EQ(Value(command, nullptr, HKEY_LOCAL_MACHINE), commandBefore);
  EXPECT_EQ(Value(L".wav", nullptr, HKEY_LOCAL_MACHINE), typeBefore);
}

TEST_F(RegistryRegistration, AgainRewritesTheSameData) {
  RegisterWithDesktop("wav", kExe);
  RegisterWithDesktop("wav", kExe);
  EXPECT_EQ(Value(L"wavfile\\shell\\open\\command"), "\"" + kExe + "\" \"%1\"");
  EXPECT_EQ(Value(L"wavfile\\DefaultIcon"), kExe + ",0");
}

}  // namespace
}  // namespace tonaro::platform
