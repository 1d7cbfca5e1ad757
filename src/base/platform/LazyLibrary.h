#pragma once

// A shared library that only some uses of the program need, loaded at the
// first of them instead of with the program: what it and its own
// dependencies cost is then paid by those uses alone. The functions the
// program calls are listed once per library (an X-macro list); the list
// gives the typed table of their addresses, the names they are found by
// and, where the calling code should read as if the library were linked,
// forwarders of the library's own names into the table. A library that
// lacks one of the functions is not used. When no name gives a usable
// library, one line on stderr says what cannot be done and why, and every
// later use fails the same way without trying again.
//
// A library in a few lines (say libFLAC for a FLAC decoder), in its unit:
//
//   // The functions the decoder calls, each line ending in a backslash:
//   // FORWARD(prefix, name, returns, (parameters), (arguments), what it
//   // returns without the library), or TABLE(prefix, name) for one called
//   // through the table or forwarded by hand.
//   #define TONARO_FLAC_FUNCTIONS(FORWARD, TABLE)
//     FORWARD(FLAC__, stream_decoder_new, FLAC__StreamDecoder*, (void), (), nullptr)
//     FORWARD(FLAC__, stream_decoder_delete, void, (FLAC__StreamDecoder* d), (d), void())
//
//   namespace tonaro::audiolib {
//   namespace {
//   TONARO_LAZY_TABLE(FlacApi, TONARO_FLAC_FUNCTIONS);
//   platform::LazyTable<FlacApi>& Flac() {
//     static platform::LazyTable<FlacApi> library(FlacLibraryNames(),
//                                                 "FLAC files cannot be played");
//     return library;
//   }
//   }  // namespace
//   platform::LazyLibrary& FlacLibrary() { return Flac(); }  // for the tests
//   }  // namespace tonaro::audiolib
//   TONARO_LAZY_FORWARDERS(TONARO_FLAC_FUNCTIONS, tonaro::audiolib::Flac())
//
// with its file names beside the others' (audio/lib/LibraryNames_*.cpp),
// FlacLibrary() in audio/lib/LoadedLibraries.h and a line in the loader
// tests' table. Without forwarders the calling code asks `Flac().Get()` for
// the table (null without the library) and calls
// `api->stream_decoder_new()`, as libpulse's does.

#include <atomic>
#include <cstddef>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace tonaro::platform {

// What every loaded library has, whatever its functions: the load, its
// answer and the test hook. Its table is made once, at the first use.
class LazyLibrary {
 public:
  LazyLibrary(const LazyLibrary&) = delete;
  LazyLibrary& operator=(const LazyLibrary&) = delete;

  // Loads at the first call; false when the library cannot be loaded.
  bool Ensure() { return Table() != nullptr; }

  // Why the library could not be loaded; empty when it was, or was not
  // tried yet.
  std::string Error();

  // Tests: forgets the load (a loaded library stays mapped and its table
  // stays valid, but is no longer handed out) and tries `names` in order at
  // the next use; empty: the usual names. Nothing may be using the library
  // while this is called.
  void SetNamesForTest(std::vector<std::string> names);

 protected:
  // Makes the typed table from the functions' addresses, in the order of
  // the symbols; it lives until the process ends.
  using MakeTable = const void* (*)(void* const* functions);

  // `names`: file names to try in order. `symbols`: the functions to find;
  // they must outlive this object. `consequence`: what cannot be done
  // without the library, for the line on stderr.
  LazyLibrary(std::vector<std::string> names, std::span<const char* const> symbols,
              std::string consequence, MakeTable make);
  ~LazyLibrary() = default;

  // The table, or null when the library cannot be loaded. Any thread.
  const void* Table();

 private:
  const std::vector<std::string> defaultNames_;
  const std::span<const char* const> symbols_;
  const std::string consequence_;
  const MakeTable make_;

  std::mutex mutex_;
  std::atomic<const void*> table_{nullptr};
  bool tried_ = false;
  std::string error_;
  std::vector<std::string> names_;
};

// A library whose table is `Api`, made by TONARO_LAZY_TABLE.
template <typename Api>
class LazyTable final : public LazyLibrary {
 public:
  LazyTable(std::vector<std::string> names, std::string consequence)
      : LazyLibrary(std::move(names), Api::kSymbols, std::move(consequence), &Make) {}

  // The library's functions, or null when it cannot be loaded. Loads at
  // the first call; later calls answer from it. Any thread.
  const Api* Get() { return static_cast<const Api*>(Table()); }

 private:
  // Kept for the process: another thread may still call through a table
  // after a test has made the library be loaded again.
  static const void* Make(void* const* functions) { return new Api(functions); }
};

}  // namespace tonaro::platform

// The table `Api` of the functions in `LIST`: a member per function, named
// without its prefix and typed by the library's own declaration, null until
// bound; `kSymbols`, their names in the library, in the same order.
#define TONARO_LAZY_TABLE(Api, LIST)                                                            \
  struct Api {                                                                                  \
    static constexpr const char* kSymbols[] = {LIST(TONARO_LAZY_SYMBOL_, TONARO_LAZY_SYMBOL_)}; \
    LIST(TONARO_LAZY_MEMBER_, TONARO_LAZY_MEMBER_)                                              \
    Api() = default;                                                                            \
    explicit Api(void* const* functions) { LIST(TONARO_LAZY_BIND_, TONARO_LAZY_BIND_) }         \
  }
#define TONARO_LAZY_SYMBOL_(prefix, name, ...) #prefix #name,
#define TONARO_LAZY_MEMBER_(prefix, name, ...) decltype(&::prefix##name) name = nullptr;
#define TONARO_LAZY_BIND_(prefix, name, ...) name = reinterpret_cast<decltype(name)>(*functions++);

// The library's own names for the FORWARD entries of `LIST`, each calling
// into the table that `table` (an expression giving a LazyTable) loads at
// its first use, or returning the entry's answer for a missing library.
// Also defines LoadedTable(), for the forwarders a unit writes by hand.
#define TONARO_LAZY_FORWARDERS(LIST, table)           \
  namespace {                                         \
  const auto* LoadedTable() { return (table).Get(); } \
  }                                                   \
  extern "C" {                                        \
  LIST(TONARO_LAZY_FORWARDER_, TONARO_LAZY_BY_HAND_)  \
  }
#define TONARO_LAZY_FORWARDER_(prefix, name, returns, parameters, arguments, missing) \
  returns prefix##name parameters {                                                   \
    const auto* table = LoadedTable();                                                \
    return table != nullptr ? table->name arguments : missing;                        \
  }
#define TONARO_LAZY_BY_HAND_(prefix, name)
