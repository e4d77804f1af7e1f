/*
 * Measures the bench's own process through Linux clocks, getrusage, /proc/self and the C library's
 * heap counters, and starts and reaps a helper process. The readings keep nothing between calls.
 * Process start times belong with ProcessClockNs and due times with NowNs: the boot-time clock
 * also counts time spent suspended, so the two must not be mixed.
 */
#include <malloc.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <cerrno>
#include <fstream>
#include <sstream>

#include "bench/timing/bench_system.h"

extern char** environ;

namespace zintar::bench {
namespace {

std::int64_t ClockNs(clockid_t clock) {
  timespec ts{};
  clock_gettime(clock, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

}  // namespace

std::int64_t NowNs() { return ClockNs(CLOCK_MONOTONIC); }

// The kernel keeps a process's start on the boot-time clock, to the clock tick.
std::int64_t ProcessClockNs() { return ClockNs(CLOCK_BOOTTIME); }

std::int64_t ProcessStartNs() {
  std::ifstream f("/proc/self/stat");
  std::string s((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  // The program's name stands in parentheses and may itself hold spaces or a ')', so fields are
  // counted from the last one. Skipping it and the blank makes field 3 the first one read. At 100
  // ticks a second, a start of 12345 ticks becomes 123450000000 ns.
  std::istringstream rest(s.substr(s.rfind(')') + 2));
  std::string field;
  for (int i = 3; i <= 22; ++i) rest >> field;  // field 22: start time in clock ticks
  return static_cast<std::int64_t>(static_cast<double>(std::stoll(field)) *
                                   (1e9 / static_cast<double>(sysconf(_SC_CLK_TCK))));
}

double CpuMs() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  auto ms = [](const timeval& tv) {
    return static_cast<double>(tv.tv_sec) * 1000.0 + static_cast<double>(tv.tv_usec) / 1000.0;
  };
  return ms(ru.ru_utime) + ms(ru.ru_stime);
}

long RssKb() {
  std::ifstream f("/proc/self/status");
  std::string line;
  while (std::getline(f, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

long HeapInUseKb() {
  const struct mallinfo2 m = mallinfo2();
  // Large blocks are mapped outside the ordinary heap and counted apart, so both figures are
  // needed.
  return static_cast<long>((m.uordblks + m.hblkhd) / 1024);
}

long PeakRssKb() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  return ru.ru_maxrss;
}

std::int64_t ContextSwitches() {
  std::int64_t total = 0;
  QDirIterator it(QStringLiteral("/proc/self/task"), QDir::Dirs | QDir::NoDotAndDotDot);
  while (it.hasNext()) {
    QFile f(it.next() + QStringLiteral("/status"));
    // A thread can end between the listing and the open; it is skipped, and its switches drop out
    // of the total.
    if (!f.open(QIODevice::ReadOnly)) continue;
    for (const QByteArray& line : f.readAll().split('\n'))
      if (line.startsWith("voluntary_ctxt_switches:") || line.startsWith("nonvoluntary_ctxt_switches:"))
        total += line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
  }
  return total;
}

void SleepUntilNs(std::int64_t due) {
  const timespec ts{static_cast<time_t>(due / 1000000000), static_cast<long>(due % 1000000000)};
  // The due time is absolute, so resuming after a signal does not lengthen the sleep, and a time
  // already past returns at once.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
  }
}

std::string FloorTimerName() { return "clock_nanosleep to absolute due times"; }

Child::Child(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0) handle_ = pid;
}

Child::~Child() {
  // A child not yet waited for is told to end and then reaped, so that no zombie stays behind.
  if (handle_ > 0) {
    kill(static_cast<pid_t>(handle_), SIGTERM);
    Wait();
  }
}

bool Child::Started() const { return handle_ > 0; }

bool Child::Wait() {
  if (handle_ <= 0) return false;
  int status = 0;
  const bool ran = waitpid(static_cast<pid_t>(handle_), &status, 0) == handle_;
  // Once reaped, the process number may be given to another process; forgetting it keeps the
  // destructor from signalling that one, and makes a second Wait return false.
  handle_ = -1;
  return ran && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace zintar::bench
