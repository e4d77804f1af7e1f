/*
 * Implements the bench's system calls on Windows: clocks, process figures, precise sleeping and
 * child processes. NowNs() reads the performance counter and serves intervals and SleepUntilNs(),
 * while ProcessClockNs() and ProcessStartNs() share the wall clock, so times from the two groups
 * must not be subtracted from each other. Figures that cannot be had come back as -1. A Child
 * holds its process handle until Wait() or the destructor gives it up.
 */
#include <windows.h>
// psapi.h needs windows.h first.
#include <psapi.h>

#include "bench/timing/bench_system.h"

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace zintar::bench {
namespace {

std::int64_t FromFileTime(const FILETIME& t) {
  // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime);
}

// A time of day kept in 100 ns since 1601, in ns since 1970 (which fits in
// 64 bits; since 1601 it would not).
std::int64_t UnixNs(const FILETIME& t) { return (FromFileTime(t) - 116444736000000000) * 100; }

// The floor's timer: high resolution where the system has one (Windows 10
// 1803 on), the plain waitable timer otherwise.
struct FloorTimer {
  FloorTimer() {
    handle = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS);
    highResolution = handle != nullptr;
    if (!handle) handle = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
  }
  ~FloorTimer() {
    if (handle) CloseHandle(handle);
  }
  HANDLE handle = nullptr;
  bool highResolution = false;
};

FloorTimer& Floor() {
  static FloorTimer timer;
  return timer;
}

// Quotes one argument of a command line as the C runtime splits it again.
std::wstring Quoted(const std::string& arg) {
  const std::wstring w(arg.begin(), arg.end());
  std::wstring out = L"\"";
  std::size_t slashes = 0;
  for (wchar_t c : w) {
    if (c == L'\\') {
      ++slashes;
    } else if (c == L'"') {
      // Backslashes are special only before a quote: one backslash and a quote become three
      // backslashes and a quote, which split back to the original pair.
      out.append(slashes * 2 + 1, L'\\');
      slashes = 0;
    } else {
      out.append(slashes, L'\\');
      slashes = 0;
    }
    if (c != L'\\') out += c;
  }
  // Trailing backslashes are doubled, or the last would escape the closing quote and join this
  // argument to the next.
  out.append(slashes * 2, L'\\');
  return out + L"\"";
}

}  // namespace

std::int64_t NowNs() {
  static const std::int64_t freq = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return static_cast<std::int64_t>(f.QuadPart);
  }();
  LARGE_INTEGER c;
  QueryPerformanceCounter(&c);
  const std::int64_t n = c.QuadPart;
  // Whole seconds and remainder are scaled apart because n * 1000000000 would overflow: at 10 MHz,
  // after about 15 minutes of counting. There, 25000003 counts give 2000000000 + 500000300 ns.
  return n / freq * 1000000000 + n % freq * 1000000000 / freq;
}

// A process's creation time is kept on the system's wall clock, in 100 ns.
std::int64_t ProcessClockNs() {
  FILETIME now;
  GetSystemTimePreciseAsFileTime(&now);
  return UnixNs(now);
}

std::int64_t ProcessStartNs() {
  FILETIME created, exited, kernel, user;
  if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return -1;
  return UnixNs(created);
}

double CpuMs() {
  FILETIME created, exited, kernel, user;
  if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return -1;
  // 10000 units of 100 ns make a millisecond, so 156250 units give 15.625.
  return static_cast<double>(FromFileTime(kernel) + FromFileTime(user)) / 1e4;
}

long RssKb() {
  PROCESS_MEMORY_COUNTERS pmc{};
  if (!GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof pmc)) return -1;
  return static_cast<long>(pmc.WorkingSetSize / 1024);
}

long HeapInUseKb() { return -1; }

long PeakRssKb() {
  PROCESS_MEMORY_COUNTERS pmc{};
  if (!GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof pmc)) return -1;
  return static_cast<long>(pmc.PeakWorkingSetSize / 1024);
}

// GameBench takes a negative count as unknown and reports its idle wake-ups as null.
std::int64_t ContextSwitches() { return -1; }

void SleepUntilNs(std::int64_t due) {
  FloorTimer& t = Floor();
  const std::int64_t left = due - NowNs();
  if (left <= 0) return;
  LARGE_INTEGER when;
  // With 250 ns left this gives -3, a wait of 300 ns; a positive value would mean an absolute
  // time.
  when.QuadPart = -((left + 99) / 100);  // relative, in 100 ns, rounded up: never early
  if (t.handle && SetWaitableTimerEx(t.handle, &when, 0, nullptr, nullptr, nullptr, 0))
    WaitForSingleObject(t.handle, INFINITE);
  else
    Sleep(static_cast<DWORD>((left + 999999) / 1000000));
}

std::string FloorTimerName() {
  return Floor().highResolution ? "a high-resolution waitable timer set to each due time"
                                : "a waitable timer set to each due time (no high-resolution timer here)";
}

Child::Child(const std::vector<std::string>& args) {
  std::wstring line;
  // The program comes first in args: with no application name passed, CreateProcessW takes it from
  // the start of this line.
  for (const auto& a : args) line += (line.empty() ? L"" : L" ") + Quoted(a);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
    CloseHandle(pi.hThread);
    handle_ = reinterpret_cast<std::intptr_t>(pi.hProcess);
  }
}

Child::~Child() {
  if (handle_ != -1) {
    TerminateProcess(reinterpret_cast<HANDLE>(handle_), 1);
    // Reaps the ended process and closes its handle.
    Wait();
  }
}

bool Child::Started() const { return handle_ != -1; }

bool Child::Wait() {
  if (handle_ == -1) return false;
  const HANDLE h = reinterpret_cast<HANDLE>(handle_);
  // Cleared before waiting, so a second Wait() returns false and the destructor neither terminates
  // nor closes a spent handle.
  handle_ = -1;
  DWORD code = 1;
  const bool ran = WaitForSingleObject(h, INFINITE) == WAIT_OBJECT_0 && GetExitCodeProcess(h, &code);
  CloseHandle(h);
  return ran && code == 0;
}

}  // namespace zintar::bench
