// The pacer's sleep and the memory its report tells, on Linux.
#include <sys/prctl.h>
#include <sys/resource.h>

#include <cerrno>
#include <ctime>

#include "platform/present/pacing.h"

void sleep_for_ns(std::uint64_t ns) {
  static const bool precise = prctl(PR_SET_TIMERSLACK, 1UL) == 0;
  (void)precise;
  timespec due{};
  clock_gettime(CLOCK_MONOTONIC, &due);
  // Nanoseconds past a full second carry over: 900000000 + 200000000 becomes one second and
  // 100000000.
  const std::uint64_t nanos = static_cast<std::uint64_t>(due.tv_nsec) + ns;
  due.tv_sec += static_cast<time_t>(nanos / 1000000000);
  due.tv_nsec = static_cast<long>(nanos % 1000000000);
  // The moment is absolute, so sleeping again after a signal doesn't lengthen the wait.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, nullptr) == EINTR) {
  }
}

long peak_memory_kb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // Linux already gives this figure in kilobytes.
  return usage.ru_maxrss;
}
