/*
 * Places each key name, converted from UTF-8, under Software\Classes in HKEY_CURRENT_USER. Both
 * opening and creating go through RegCreateKeyExW, so missing keys and parents appear either way.
 * OpenKey keeps the handle as the one open key, while CreateKey closes its handle at once.
 * WriteString stores into the kept handle, and the destructor closes it.
 */
#include <windows.h>

#include "platform/Registry.h"
#include "platform/WideText.h"

namespace tonaro::platform {

namespace {

// The user's own classes: HKEY_CLASSES_ROOT shows them to that user over
// the machine's, and writing them needs no administrator rights. Each key
// is named relative to them.
constexpr const wchar_t* kUserClasses = L"Software\\Classes\\";

std::wstring UserClassesKey(const std::string& key) { return kUserClasses + WideFromUtf8(key); }

class UserClasses : public Registry {
 public:
  ~UserClasses() override { CloseKey(); }

  bool OpenKey(const std::string& key) override {
    // Closing before the open means a failed call leaves open_ null, so later writes return false.
    CloseKey();
    HKEY opened = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, UserClassesKey(key).c_str(), 0, nullptr,
                        REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &opened,
                        nullptr) != ERROR_SUCCESS) {
      return false;
    }
    open_ = opened;
    return true;
  }

  bool CreateKey(const std::string& key) override {
    HKEY created = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, UserClassesKey(key).c_str(), 0, nullptr,
                        REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &created,
                        nullptr) != ERROR_SUCCESS) {
      return false;
    }
    RegCloseKey(created);
    return true;
  }

  bool WriteString(const std::string& name, const std::string& data) override {
    if (open_ == nullptr) return false;
    const std::wstring wideName = WideFromUtf8(name);
    const std::wstring wideData = WideFromUtf8(data);
    // The size counts the terminating wide NUL: "ab" takes (2 + 1) * 2 = 6 bytes.
    const DWORD bytes = static_cast<DWORD>((wideData.size() + 1) * sizeof(wchar_t));
    // An empty name passes null, which addresses the key's default value.
    return RegSetValueExW(open_, name.empty() ? nullptr : wideName.c_str(), 0, REG_SZ,
                          reinterpret_cast<const BYTE*>(wideData.c_str()), bytes) == ERROR_SUCCESS;
  }

  void CloseKey() override {
    if (open_ != nullptr) RegCloseKey(open_);
    open_ = nullptr;
  }

 private:
  HKEY open_ = nullptr;
};

}  // namespace

std::unique_ptr<Registry> OpenUserClasses() { return std::make_unique<UserClasses>(); }

}  // namespace tonaro::platform
