// libcurl is loaded when the first network stream opens, not with the
// program: it and its TLS and authentication libraries would cost every
// start-up time and memory that only streams need. Without it a stream open
// fails cleanly and local files play as ever.

#include <curl/curl.h>

#include <cstdarg>

#include "audio/lib/LibraryNames.h"
#include "audio/lib/LoadedLibraries.h"

// The functions the network code calls.
#define TONARO_CURL_FUNCTIONS(FORWARD, TABLE)                                                    \
  FORWARD(curl_, global_init, CURLcode, (long flags), (flags), CURLE_FAILED_INIT)                \
  FORWARD(curl_, easy_init, CURL*, (void), (), nullptr)                                          \
  TABLE(curl_, easy_setopt)                                                                      \
  TABLE(curl_, easy_getinfo)                                                                     \
  FORWARD(curl_, easy_cleanup, void, (CURL * curl), (curl), void())                              \
  FORWARD(curl_, slist_append, curl_slist*, (curl_slist * list, const char* text), (list, text), \
          nullptr)                                                                               \
  FORWARD(curl_, slist_free_all, void, (curl_slist * list), (list), void())                      \
  FORWARD(curl_, multi_init, CURLM*, (void), (), nullptr)                                        \
  FORWARD(curl_, multi_add_handle, CURLMcode, (CURLM * multi, CURL * curl), (multi, curl),       \
          CURLM_INTERNAL_ERROR)                                                                  \
  FORWARD(curl_, multi_remove_handle, CURLMcode, (CURLM * multi, CURL * curl), (multi, curl),    \
          CURLM_INTERNAL_ERROR)                                                                  \
  FORWARD(curl_, multi_perform, CURLMcode, (CURLM * multi, int* running), (multi, running),      \
          CURLM_INTERNAL_ERROR)                                                                  \
  FORWARD(curl_, multi_poll, CURLMcode,                                                          \
          (CURLM * multi, curl_waitfd extra[], unsigned int count, int timeoutMs, int* ready),   \
          (multi, extra, count, timeoutMs, ready), CURLM_INTERNAL_ERROR)                         \
  FORWARD(curl_, multi_wakeup, CURLMcode, (CURLM * multi), (multi), CURLM_INTERNAL_ERROR)        \
  FORWARD(curl_, multi_cleanup, CURLMcode, (CURLM * multi), (multi), CURLM_INTERNAL_ERROR)

namespace tonaro::audiolib {

namespace {

TONARO_LAZY_TABLE(CurlApi, TONARO_CURL_FUNCTIONS);

platform::LazyTable<CurlApi>& Curl() {
  static platform::LazyTable<CurlApi> library(CurlLibraryNames(),
                                              "network streams cannot be played");
  return library;
}

}  // namespace

platform::LazyLibrary& CurlLibrary() { return Curl(); }

}  // namespace tonaro::audiolib

TONARO_LAZY_FORWARDERS(TONARO_CURL_FUNCTIONS, tonaro::audiolib::Curl())

// The two variadic ones, by hand.
extern "C" {

// The one argument is read by the type that the option's number range
// gives it, and passed on as that type.
CURLcode curl_easy_setopt(CURL* curl, CURLoption option, ...) {
  const auto* table = LoadedTable();
  if (table == nullptr) return CURLE_FAILED_INIT;
  va_list args;
  va_start(args, option);
  CURLcode result;
  if (option < CURLOPTTYPE_OBJECTPOINT) {
    result = table->easy_setopt(curl, option, va_arg(args, long));
  } else if (option < CURLOPTTYPE_FUNCTIONPOINT) {
    result = table->easy_setopt(curl, option, va_arg(args, void*));
  } else if (option < CURLOPTTYPE_OFF_T) {
    using AnyFunction = void (*)();
    result = table->easy_setopt(curl, option, va_arg(args, AnyFunction));
  } else if (option < CURLOPTTYPE_BLOB) {
    result = table->easy_setopt(curl, option, va_arg(args, curl_off_t));
  } else {
    result = table->easy_setopt(curl, option, va_arg(args, void*));  // struct curl_blob*
  }
  va_end(args);
  return result;
}

// Every kind of information is returned through one pointer.
CURLcode curl_easy_getinfo(CURL* curl, CURLINFO info, ...) {
  const auto* table = LoadedTable();
  if (table == nullptr) return CURLE_FAILED_INIT;
  va_list args;
  va_start(args, info);
  void* out = va_arg(args, void*);
  va_end(args);
  return table->easy_getinfo(curl, info, out);
}

}  // extern "C"
