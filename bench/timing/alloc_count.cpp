#include "bench/timing/alloc_count.h"

#include <execinfo.h>
#include <link.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <thread>

namespace zintar::bench {
namespace {

constexpr int kMaxFrames = 24;
constexpr std::size_t kSlots = 8192;

struct Slot {
  std::uint64_t hash = 0;
  std::uint64_t count = 0;
  int depth = 0;
  void* frames[kMaxFrames];
};

std::atomic<bool> g_armed{false};
std::atomic<std::uint64_t> g_armedCount{0};
std::atomic<std::uint64_t> g_otherCount{0};
std::atomic<std::uint64_t> g_dropped{0};
// Read by every thread that allocates, written when the counter is armed.
std::atomic<std::thread::id> g_armedThread;
Slot g_slots[kSlots];  // touched only by the armed thread
// Set while this thread records a call stack, so that the allocations the
// recording itself makes are counted but not recorded. One a thread.
thread_local bool t_inside = false;
// The executable's own code: only allocations asked for from there need
// a whole call stack; one asked for by a shared library is that library's.
std::uintptr_t g_exeBegin = 0, g_exeEnd = 0;

void Record(void* caller) {
  void* frames[kMaxFrames + 3];
  int n = 0, skip = 0;
  const auto c = reinterpret_cast<std::uintptr_t>(caller);
  if (c >= g_exeBegin && c < g_exeEnd) {
    n = backtrace(frames, kMaxFrames + 3);
    // Frames 0 to 2 are Record, Count and Allocate: keep from operator new on.
    skip = n > 3 ? 3 : n;
  } else {
    frames[0] = caller;
    n = 1;
  }
  const int depth = n - skip;
  std::uint64_t h = 1469598103934665603ull;
  for (int i = 0; i < depth; ++i) {
    h ^= reinterpret_cast<std::uintptr_t>(frames[skip + i]);
    h *= 1099511628211ull;
  }
  if (h == 0) h = 1;
  for (std::size_t probe = 0; probe < kSlots; ++probe) {
    Slot& s = g_slots[(h + probe) % kSlots];
    if (s.hash == h) {
      ++s.count;
      return;
    }
    if (s.hash == 0) {
      s.hash = h;
      s.count = 1;
      s.depth = depth;
      std::memcpy(s.frames, frames + skip, sizeof(void*) * static_cast<std::size_t>(depth));
      return;
    }
  }
  g_dropped.fetch_add(1, std::memory_order_relaxed);
}

__attribute__((noinline)) void Count(void* caller) {
  // Acquire: a thread that sees the counter armed sees the armed thread.
  if (!g_armed.load(std::memory_order_acquire)) return;
  if (std::this_thread::get_id() != g_armedThread.load(std::memory_order_relaxed)) {
    g_otherCount.fetch_add(1, std::memory_order_relaxed);
    return;
  }
  g_armedCount.fetch_add(1, std::memory_order_relaxed);
  if (t_inside) return;
  t_inside = true;
  Record(caller);
  t_inside = false;
}

__attribute__((noinline)) void* Allocate(std::size_t n, void* caller) {
  Count(caller);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}

void* AllocateAligned(std::size_t n, std::align_val_t a, void* caller) {
  Count(caller);
  const auto al = static_cast<std::size_t>(a);
  if (void* p = std::aligned_alloc(al, (n + al - 1) / al * al)) return p;
  throw std::bad_alloc();
}

}  // namespace

int FindExecutable(dl_phdr_info* info, std::size_t, void*) {
  if (info->dlpi_name && info->dlpi_name[0]) return 0;  // the main program has no name
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const auto& ph = info->dlpi_phdr[i];
    if (ph.p_type != PT_LOAD || !(ph.p_flags & PF_X)) continue;
    g_exeBegin = info->dlpi_addr + ph.p_vaddr;
    g_exeEnd = g_exeBegin + ph.p_memsz;
  }
  return 1;
}

void ArmAllocations() {
  if (g_exeEnd == 0) dl_iterate_phdr(FindExecutable, nullptr);
  void* warm[4];
  backtrace(warm, 4);  // the first call loads the unwinder
  g_armed = false;
  std::memset(static_cast<void*>(g_slots), 0, sizeof g_slots);
  g_armedCount = 0;
  g_otherCount = 0;
  g_dropped = 0;
  g_armedThread = std::this_thread::get_id();
  g_armed = true;
}

void DisarmAllocations() { g_armed = false; }
std::uint64_t ArmedAllocations() { return g_armedCount; }
std::uint64_t OtherThreadAllocations() { return g_otherCount; }
std::uint64_t DroppedStacks() { return g_dropped; }

std::vector<AllocStack> AllocationStacks() {
  std::vector<AllocStack> out;
  for (const Slot& s : g_slots)
    if (s.hash != 0) out.push_back({s.count, std::vector<void*>(s.frames, s.frames + s.depth)});
  return out;
}

}  // namespace zintar::bench

#define ZINTAR_CALLER __builtin_extract_return_addr(__builtin_return_address(0))
void* operator new(std::size_t n) { return zintar::bench::Allocate(n, ZINTAR_CALLER); }
void* operator new[](std::size_t n) { return zintar::bench::Allocate(n, ZINTAR_CALLER); }
void* operator new(std::size_t n, std::align_val_t a) { return zintar::bench::AllocateAligned(n, a, ZINTAR_CALLER); }
void* operator new[](std::size_t n, std::align_val_t a) { return zintar::bench::AllocateAligned(n, a, ZINTAR_CALLER); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  zintar::bench::Count(ZINTAR_CALLER);
  return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  zintar::bench::Count(ZINTAR_CALLER);
  return std::malloc(n ? n : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
