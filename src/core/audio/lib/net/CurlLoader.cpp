// libcurl is loaded when the first network stream opens, not with the
// program: it and its TLS and authentication libraries would cost every
// start-up time and memory that only streams need. Without it a stream open
// fails cleanly and local files play as ever.

#include <curl/curl.h>

#include <cstdarg>
#include <iterator>

#include "audio/lib/LoadedLibraries.h"

namespace {

// The functions the network code calls; the forwarders below index this.
enum CurlFunction {
  kGlobalInit,
  kEasyInit,
  kEasySetopt,
  kEasyGetinfo,
  kEasyCleanup,
  kEasyStrerror,
  kSlistAppend,
  kSlistFreeAll,
  kMultiInit,
  kMultiAddHandle,
  kMultiRemoveHandle,
  kMultiPerform,
  kMultiPoll,
  kMultiWakeup,
  kMultiInfoRead,
  kMultiCleanup,
  kCurlFunctions
};
constexpr const char* kSymbols[kCurlFunctions] = {
    "curl_global_init",  "curl_easy_init",        "curl_easy_setopt",         "curl_easy_getinfo",
    "curl_easy_cleanup", "curl_easy_strerror",    "curl_slist_append",        "curl_slist_free_all",
    "curl_multi_init",   "curl_multi_add_handle", "curl_multi_remove_handle", "curl_multi_perform",
    "curl_multi_poll",   "curl_multi_wakeup",     "curl_multi_info_read",     "curl_multi_cleanup"};

// Debian's libcurl is built against OpenSSL; the GnuTLS build has the same
// interface and serves as well when only it is installed.
#if defined(_WIN32)
const char* const kNames[] = {"libcurl.dll", "libcurl-x64.dll", "libcurl-4.dll"};
#else
const char* const kNames[] = {"libcurl.so.4", "libcurl-gnutls.so.4"};
#endif

}  // namespace

namespace tonaro::audiolib {

platform::LazyLibrary& CurlLibrary() {
  static platform::LazyLibrary library({std::begin(kNames), std::end(kNames)}, kSymbols,
                                       kCurlFunctions, "network streams cannot be played");
  return library;
}

}  // namespace tonaro::audiolib

namespace {

template <typename F>
F Real(CurlFunction function) {
  return tonaro::audiolib::CurlLibrary().Function<F>(function);
}

}  // namespace

// The forwarders. Each loads libcurl at its first use.

extern "C" {

CURLcode curl_global_init(long flags) {
  const auto real = Real<decltype(&::curl_global_init)>(kGlobalInit);
  return real != nullptr ? real(flags) : CURLE_FAILED_INIT;
}

CURL* curl_easy_init() {
  const auto real = Real<decltype(&::curl_easy_init)>(kEasyInit);
  return real != nullptr ? real() : nullptr;
}

// Variadic: the one argument is read by the type that the option's number
// range gives it, and passed on as that type.
CURLcode curl_easy_setopt(CURL* curl, CURLoption option, ...) {
  const auto real = Real<decltype(&::curl_easy_setopt)>(kEasySetopt);
  if (real == nullptr) return CURLE_FAILED_INIT;
  va_list args;
  va_start(args, option);
  CURLcode result;
  if (option < CURLOPTTYPE_OBJECTPOINT) {
    result = real(curl, option, va_arg(args, long));
  } else if (option < CURLOPTTYPE_FUNCTIONPOINT) {
    result = real(curl, option, va_arg(args, void*));
  } else if (option < CURLOPTTYPE_OFF_T) {
    using AnyFunction = void (*)();
    result = real(curl, option, va_arg(args, AnyFunction));
  } else if (option < CURLOPTTYPE_BLOB) {
    result = real(curl, option, va_arg(args, curl_off_t));
  } else {
    result = real(curl, option, va_arg(args, void*));  // struct curl_blob*
  }
  va_end(args);
  return result;
}

// Every kind of information is returned through one pointer.
CURLcode curl_easy_getinfo(CURL* curl, CURLINFO info, ...) {
  const auto real = Real<decltype(&::curl_easy_getinfo)>(kEasyGetinfo);
  if (real == nullptr) return CURLE_FAILED_INIT;
  va_list args;
  va_start(args, info);
  void* out = va_arg(args, void*);
  va_end(args);
  return real(curl, info, out);
}

void curl_easy_cleanup(CURL* curl) {
  if (const auto real = Real<decltype(&::curl_easy_cleanup)>(kEasyCleanup)) real(curl);
}

const char* curl_easy_strerror(CURLcode code) {
  const auto real = Real<decltype(&::curl_easy_strerror)>(kEasyStrerror);
  return real != nullptr ? real(code) : "libcurl is not available";
}

curl_slist* curl_slist_append(curl_slist* list, const char* text) {
  const auto real = Real<decltype(&::curl_slist_append)>(kSlistAppend);
  return real != nullptr ? real(list, text) : nullptr;
}

void curl_slist_free_all(curl_slist* list) {
  if (const auto real = Real<decltype(&::curl_slist_free_all)>(kSlistFreeAll)) real(list);
}

CURLM* curl_multi_init() {
  const auto real = Real<decltype(&::curl_multi_init)>(kMultiInit);
  return real != nullptr ? real() : nullptr;
}

CURLMcode curl_multi_add_handle(CURLM* multi, CURL* curl) {
  const auto real = Real<decltype(&::curl_multi_add_handle)>(kMultiAddHandle);
  return real != nullptr ? real(multi, curl) : CURLM_INTERNAL_ERROR;
}

CURLMcode curl_multi_remove_handle(CURLM* multi, CURL* curl) {
  const auto real = Real<decltype(&::curl_multi_remove_handle)>(kMultiRemoveHandle);
  return real != nullptr ? real(multi, curl) : CURLM_INTERNAL_ERROR;
}

CURLMcode curl_multi_perform(CURLM* multi, int* running) {
  const auto real = Real<decltype(&::curl_multi_perform)>(kMultiPerform);
  return real != nullptr ? real(multi, running) : CURLM_INTERNAL_ERROR;
}

CURLMcode curl_multi_poll(CURLM* multi, curl_waitfd extra[], unsigned int count, int timeoutMs,
                          int* ready) {
  const auto real = Real<decltype(&::curl_multi_poll)>(kMultiPoll);
  return real != nullptr ? real(multi, extra, count, timeoutMs, ready) : CURLM_INTERNAL_ERROR;
}

CURLMcode curl_multi_wakeup(CURLM* multi) {
  const auto real = Real<decltype(&::curl_multi_wakeup)>(kMultiWakeup);
  return real != nullptr ? real(multi) : CURLM_INTERNAL_ERROR;
}

CURLMsg* curl_multi_info_read(CURLM* multi, int* queued) {
  const auto real = Real<decltype(&::curl_multi_info_read)>(kMultiInfoRead);
  if (real == nullptr) {
    if (queued != nullptr) *queued = 0;
    return nullptr;
  }
  return real(multi, queued);
}

CURLMcode curl_multi_cleanup(CURLM* multi) {
  const auto real = Real<decltype(&::curl_multi_cleanup)>(kMultiCleanup);
  return real != nullptr ? real(multi) : CURLM_INTERNAL_ERROR;
}

}  // extern "C"
