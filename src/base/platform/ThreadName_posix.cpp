/*
 * On Linux the name goes to pthread_setname_np and its result is ignored; elsewhere nothing
 * happens.
 */
#include <pthread.h>

#include "platform/ThreadName.h"

namespace tonaro::platform {

void SetThreadName(std::thread& thread, const char* name) {
#if defined(__linux__)
  pthread_setname_np(thread.native_handle(), name);
#else
  (void)thread;
  (void)name;
#endif
}

}  // namespace tonaro::platform
