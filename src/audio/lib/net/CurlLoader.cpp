/*
 * Defines the curl_* functions the network code links against and forwards each to a libcurl found
 * at run time. Every forwarder, and EnsureCurlLoaded(), goes through Api(), which tries the
 * library names in order once under a mutex, resolves all sixteen functions into a CurlApi and
 * publishes it through an atomic pointer that later calls read without locking. When no name
 * yields a complete table, the reason is kept for CurlLoadError() and the forwarders return
 * failure values or do nothing. SetCurlLibraryNamesForTest() unpublishes the table and clears the
 * attempt so the next call loads again.
 */
#include "audio/lib/net/CurlLoader.h"

#include <curl/curl.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "platform/DynamicLibrary.h"

namespace tonaro::audiolib {

namespace {

// The functions the network code calls, as libcurl declares them.
struct CurlApi {
  decltype(&::curl_global_init) global_init = nullptr;
  decltype(&::curl_easy_init) easy_init = nullptr;
  decltype(&::curl_easy_setopt) easy_setopt = nullptr;
  decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
  decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
  decltype(&::curl_easy_strerror) easy_strerror = nullptr;
  decltype(&::curl_slist_append) slist_append = nullptr;
  decltype(&::curl_slist_free_all) slist_free_all = nullptr;
  decltype(&::curl_multi_init) multi_init = nullptr;
  decltype(&::curl_multi_add_handle) multi_add_handle = nullptr;
  decltype(&::curl_multi_remove_handle) multi_remove_handle = nullptr;
  decltype(&::curl_multi_perform) multi_perform = nullptr;
  decltype(&::curl_multi_poll) multi_poll = nullptr;
  decltype(&::curl_multi_wakeup) multi_wakeup = nullptr;
  decltype(&::curl_multi_info_read) multi_info_read = nullptr;
  decltype(&::curl_multi_cleanup) multi_cleanup = nullptr;
};

// Debian's libcurl is built against OpenSSL; the GnuTLS build has the same
// interface and serves as well when only it is installed.
#if defined(_WIN32)
const std::vector<std::string> kDefaultNames = {"libcurl.dll", "libcurl-x64.dll", "libcurl-4.dll"};
#else
const std::vector<std::string> kDefaultNames = {"libcurl.so.4", "libcurl-gnutls.so.4"};
#endif

// `api` is read without the lock on the fast path; `tried`, `error` and `names` are touched only
// under `mutex`. `tried` stays true after a failure, so a missing library is looked for once until
// the test hook resets it.
struct LoaderState {
  std::mutex mutex;
  std::atomic<const CurlApi*> api{nullptr};
  bool tried = false;
  std::string error;
  std::vector<std::string> names = kDefaultNames;
};

LoaderState& State() {
  static LoaderState state;
  return state;
}

// Casts the found symbol to the exact libcurl type. Only the first missing name goes into `error`,
// so the message names the earliest gap.
template <typename Function>
bool Find(void* library, const char* symbol, Function& function, std::string& error) {
  function = reinterpret_cast<Function>(platform::FindDynamicSymbol(library, symbol));
  if (function == nullptr && error.empty()) error = std::string("libcurl lacks ") + symbol;
  return function != nullptr;
}

// Null with `error` set when no name gives a library with every function.
const CurlApi* Load(const std::vector<std::string>& names, std::string& error) {
  // A name that fails to load is skipped; its reason is kept only if no earlier reason was
  // recorded.
  for (const std::string& name : names) {
    std::string why;
    void* library = platform::LoadDynamicLibrary(name, why);
    if (library == nullptr) {
      if (error.empty()) error = why;
      continue;
    }
    auto* api = new CurlApi;  // kept for the process: threads may still hold it
    std::string missing;
    bool ok = Find(library, "curl_global_init", api->global_init, missing);
    // Find comes first in each && so every lookup still runs after one fails; `missing` keeps the
    // first absent name.
    ok = Find(library, "curl_easy_init", api->easy_init, missing) && ok;
    ok = Find(library, "curl_easy_setopt", api->easy_setopt, missing) && ok;
    ok = Find(library, "curl_easy_getinfo", api->easy_getinfo, missing) && ok;
    ok = Find(library, "curl_easy_cleanup", api->easy_cleanup, missing) && ok;
    ok = Find(library, "curl_easy_strerror", api->easy_strerror, missing) && ok;
    ok = Find(library, "curl_slist_append", api->slist_append, missing) && ok;
    ok = Find(library, "curl_slist_free_all", api->slist_free_all, missing) && ok;
    ok = Find(library, "curl_multi_init", api->multi_init, missing) && ok;
    ok = Find(library, "curl_multi_add_handle", api->multi_add_handle, missing) && ok;
    ok = Find(library, "curl_multi_remove_handle", api->multi_remove_handle, missing) && ok;
    ok = Find(library, "curl_multi_perform", api->multi_perform, missing) && ok;
    ok = Find(library, "curl_multi_poll", api->multi_poll, missing) && ok;
    ok = Find(library, "curl_multi_wakeup", api->multi_wakeup, missing) && ok;
    ok = Find(library, "curl_multi_info_read", api->multi_info_read, missing) && ok;
    ok = Find(library, "curl_multi_cleanup", api->multi_cleanup, missing) && ok;
    if (ok) {
      error.clear();
      return api;
    }
    // An incomplete table is discarded and the next name tried; the message names this library and
    // its first missing function, replacing any earlier reason.
    delete api;
    error = name + ": " + missing;
  }
  // The error is still empty here when `names` is empty or the failed loads gave no reason.
  if (error.empty()) error = "no libcurl to load";
  return nullptr;
}

// Double-checked: the acquire load pairs with the release store below, so a thread that sees the
// pointer also sees a fully filled table. After a failure the pointer stays null, so each call
// takes the lock, finds `tried` set and returns null.
const CurlApi* Api() {
  LoaderState& state = State();
  if (const CurlApi* api = state.api.load(std::memory_order_acquire)) return api;
  std::lock_guard lock(state.mutex);
  if (!state.tried) {
    state.tried = true;
    state.error.clear();
    const CurlApi* api = Load(state.names, state.error);
    state.api.store(api, std::memory_order_release);
    if (api == nullptr) {
      // Said once: every stream open fails from here on, and this is why.
      std::fprintf(stderr, "tonaro: network streams cannot be played: %s\n", state.error.c_str());
    }
  }
  // Reloaded rather than returning a local, so a thread that waited on the lock while another
  // loaded gets that thread's result.
  return state.api.load(std::memory_order_acquire);
}

}  // namespace

bool EnsureCurlLoaded() { return Api() != nullptr; }

// Copied under the lock because Api() writes `error` while holding it.
std::string CurlLoadError() {
  LoaderState& state = State();
  std::lock_guard lock(state.mutex);
  return state.error;
}

// The old table is only unpublished, not freed; with `tried` false the next Api() call loads from
// the new names. Empty `names` restores kDefaultNames.
void SetCurlLibraryNamesForTest(std::vector<std::string> names) {
  LoaderState& state = State();
  std::lock_guard lock(state.mutex);
  state.names = names.empty() ? kDefaultNames : std::move(names);
  state.api.store(nullptr, std::memory_order_release);
  state.tried = false;
  state.error.clear();
}

}  // namespace tonaro::audiolib

// The forwarders. Each loads libcurl at its first use.
using tonaro::audiolib::Api;

extern "C" {

// With no library this returns CURLE_FAILED_INIT without calling anything.
CURLcode curl_global_init(long flags) {
  const auto* api = Api();
  return api != nullptr ? api->global_init(flags) : CURLE_FAILED_INIT;
}

CURL* curl_easy_init() {
  const auto* api = Api();
  return api != nullptr ? api->easy_init() : nullptr;
}

// Variadic: the one argument is read by the type that the option's number
// range gives it, and passed on as that type.
CURLcode curl_easy_setopt(CURL* curl, CURLoption option, ...) {
  const auto* api = Api();
  if (api == nullptr) return CURLE_FAILED_INIT;
  va_list args;
  va_start(args, option);
  CURLcode result;
  // The option number's range fixes its argument type: longs lie below CURLOPTTYPE_OBJECTPOINT,
  // then data pointers, function pointers, curl_off_t and blobs. Reading the wrong type from a
  // va_list is undefined, so each branch reads exactly one value of its range's type; CURLOPT_URL,
  // for example, falls in the object-pointer range and is read as void*.
  if (option < CURLOPTTYPE_OBJECTPOINT) {
    result = api->easy_setopt(curl, option, va_arg(args, long));
  } else if (option < CURLOPTTYPE_FUNCTIONPOINT) {
    result = api->easy_setopt(curl, option, va_arg(args, void*));
  } else if (option < CURLOPTTYPE_OFF_T) {
    using AnyFunction = void (*)();
    result = api->easy_setopt(curl, option, va_arg(args, AnyFunction));
  } else if (option < CURLOPTTYPE_BLOB) {
    // curl_off_t is 64 bits even where long is 32, so it cannot share the long branch.
    result = api->easy_setopt(curl, option, va_arg(args, curl_off_t));
  } else {
    result = api->easy_setopt(curl, option, va_arg(args, void*));  // struct curl_blob*
  }
  va_end(args);
  return result;
}

// Every kind of information is returned through one pointer.
CURLcode curl_easy_getinfo(CURL* curl, CURLINFO info, ...) {
  const auto* api = Api();
  if (api == nullptr) return CURLE_FAILED_INIT;
  va_list args;
  va_start(args, info);
  // The one pointer is read and va_end called before forwarding; the loaded function gets it as
  // its single variadic argument.
  void* out = va_arg(args, void*);
  va_end(args);
  return api->easy_getinfo(curl, info, out);
}

void curl_easy_cleanup(CURL* curl) {
  if (const auto* api = Api()) api->easy_cleanup(curl);
}

const char* curl_easy_strerror(CURLcode code) {
  const auto* api = Api();
  // A fixed message rather than null, so callers can print the result whichever way loading went.
  return api != nullptr ? api->easy_strerror(code) : "libcurl is not available";
}

curl_slist* curl_slist_append(curl_slist* list, const char* text) {
  const auto* api = Api();
  return api != nullptr ? api->slist_append(list, text) : nullptr;
}

void curl_slist_free_all(curl_slist* list) {
  if (const auto* api = Api()) api->slist_free_all(list);
}

CURLM* curl_multi_init() {
  const auto* api = Api();
  return api != nullptr ? api->multi_init() : nullptr;
}

CURLMcode curl_multi_add_handle(CURLM* multi, CURL* curl) {
  const auto* api = Api();
  return api != nullptr ? api->multi_add_handle(multi, curl) : CURLM_INTERNAL_ERROR;
}

CURLMcode curl_multi_remove_handle(CURLM* multi, CURL* curl) {
  const auto* api = Api();
  return api != nullptr ? api->multi_remove_handle(multi, curl) : CURLM_INTERNAL_ERROR;
}

CURLMcode curl_multi_perform(CURLM* multi, int* running) {
  const auto* api = Api();
  return api != nullptr ? api->multi_perform(multi, running) : CURLM_INTERNAL_ERROR;
}

CURLMcode curl_multi_poll(CURLM* multi, curl_waitfd extra[], unsigned int count, int timeoutMs,
                          int* ready) {
  const auto* api = Api();
  return api != nullptr ? api->multi_poll(multi, extra, count, timeoutMs, ready)
                        : CURLM_INTERNAL_ERROR;
}

CURLMcode curl_multi_wakeup(CURLM* multi) {
  const auto* api = Api();
  return api != nullptr ? api->multi_wakeup(multi) : CURLM_INTERNAL_ERROR;
}

CURLMsg* curl_multi_info_read(CURLM* multi, int* queued) {
  const auto* api = Api();
  if (api == nullptr) {
    // Zeroing `queued` lets a caller's drain loop see an empty queue along with the null message.
    if (queued != nullptr) *queued = 0;
    return nullptr;
  }
  return api->multi_info_read(multi, queued);
}

CURLMcode curl_multi_cleanup(CURLM* multi) {
  const auto* api = Api();
  return api != nullptr ? api->multi_cleanup(multi) : CURLM_INTERNAL_ERROR;
}

}  // extern "C"
