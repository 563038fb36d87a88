// The pacer's sleep and the memory its report tells, on Windows: a
// high-resolution waitable timer (Windows 10 1803 and later), or a plain one
// where the system has none.
#include <windows.h>
// psapi.h needs windows.h first.
#include <psapi.h>

#include "platform/present/pacing.h"

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace {
HANDLE frame_timer() {
  static const HANDLE timer = [] {
    HANDLE made =
        CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS);
    return made ? made : CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
  }();
  return timer;
}
}  // namespace

void sleep_for_ns(std::uint64_t ns) {
  // The timer counts in 100 ns steps; a negative time is relative to now.
  LARGE_INTEGER due;
  due.QuadPart = -static_cast<LONGLONG>(ns / 100);
  const HANDLE timer = frame_timer();
  if (timer && SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE))
    WaitForSingleObject(timer, INFINITE);
  else Sleep(static_cast<DWORD>(ns / 1000000));
}

long peak_memory_kb() {
  PROCESS_MEMORY_COUNTERS counters{};
  if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return 0;
  return static_cast<long>(counters.PeakWorkingSetSize / 1024);
}
