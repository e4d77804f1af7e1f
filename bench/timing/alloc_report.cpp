/*
 * Turns recorded call stacks into a JSON summary of which code asked for the allocations.
 * DescribeAllocations first builds an Attributor, whose constructor gathers the executable's own
 * addresses from all the stacks and has addr2line name them. Classify then walks each stack
 * outward until one frame can answer for it, and the stack's count is added to that frame's
 * category and place. The name table is filled before the first Classify and only read afterwards,
 * so classifying starts no process.
 */
#include <cxxabi.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "bench/timing/alloc_count.h"

namespace zintar::bench {
namespace {

// A function of the executable itself, to find where its code is loaded.
void ExecutableMarker() {}

// Puts each allocation down to the code that asked for it: the innermost
// frame that is neither the standard library nor operator new. Frames of
// the bench executable are named with addr2line (inlined calls included),
// frames of shared libraries by their library.
class Attributor {
 public:
  explicit Attributor(const std::vector<AllocStack>& stacks) {
    Dl_info self{};
    dladdr(reinterpret_cast<void*>(&ExecutableMarker), &self);
    base_ = reinterpret_cast<std::uintptr_t>(self.dli_fbase);
    exe_ = self.dli_fname ? self.dli_fname : "";
    std::vector<std::uintptr_t> wanted;
    for (const auto& s : stacks)
      for (void* f : s.frames) {
        Dl_info info{};
        // A frame holds a return address, which is the instruction after the call and may already
        // belong to the next source line. One byte less falls inside the call: with the base at
        // 0x1000, frame 0x1250 becomes 0x24f. Classify must look names up with the same
        // arithmetic.
        if (dladdr(f, &info) && info.dli_fbase == self.dli_fbase)
          wanted.push_back(reinterpret_cast<std::uintptr_t>(f) - base_ - 1);
      }
    // Stacks share many outer frames, so duplicates are removed to have each address resolved
    // once.
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    Resolve(wanted);
  }

  struct Where {
    std::string category;  // game, adapter, bench, Qt and system libraries
    std::string place;
  };

  Where Classify(const AllocStack& s) const {
    for (void* f : s.frames) {
      Dl_info info{};
      if (!dladdr(f, &info)) continue;
      if (info.dli_fbase != reinterpret_cast<void*>(base_)) {
        const std::string lib = info.dli_fname ? info.dli_fname : "?";
        // Skipping these frames charges a growing string or container to the code that used it.
        if (lib.find("libstdc++") != std::string::npos || lib.find("libc.so") != std::string::npos) continue;
        std::string fn = info.dli_sname ? info.dli_sname : "";
        // Demangling gives null for a plain C name, which is then kept as it stands. The result
        // comes from malloc, hence free.
        if (char* d = abi::__cxa_demangle(fn.c_str(), nullptr, nullptr, nullptr)) {
          fn = d;
          std::free(d);
        }
        return {"toolkit", lib.substr(lib.rfind('/') + 1) + " " + fn.substr(0, fn.find('('))};
      }
      auto it = names_.find(reinterpret_cast<std::uintptr_t>(f) - base_ - 1);
      // An address that got no name, as when addr2line could not be run, passes the question to
      // the next frame out; a stack with no usable frame ends as "unknown".
      if (it == names_.end()) continue;
      // Each (function, place) of the inline chain, innermost first; the
      // place is in that function's own source file.
      for (const auto& [fn, path] : it->second) {
        auto in = [&](const char* dir) { return path.find(dir) != std::string::npos; };
        const std::string where = fn + " " + path.substr(path.rfind('/') + 1);
        if (path.rfind("??", 0) == 0 || in("/c++/") || in("/bench/timing/alloc_count")) continue;
        if (in("/engine/") || in("/stats/") || in("/ui/") || in("/app/") || in("/tools/")) return {"game", where};
        if (in("/platform/")) return {"adapter", where};
        if (in("/bench/")) return {"bench", where};
        return {"toolkit", where};
      }
    }
    return {"unknown", ""};
  }

 private:
  void Resolve(const std::vector<std::uintptr_t>& addrs) {
    // Batches keep each command line short: 1000 addresses make three runs of 400, 400 and 200.
    for (std::size_t from = 0; from < addrs.size(); from += 400) {
      std::string cmd = "addr2line -a -f -C -i -e '" + exe_ + "'";
      char buf[32];
      for (std::size_t i = from; i < std::min(addrs.size(), from + 400); ++i) {
        std::snprintf(buf, sizeof buf, " 0x%zx", static_cast<std::size_t>(addrs[i]));
        cmd += buf;
      }
      FILE* p = popen(cmd.c_str(), "r");
      if (!p) return;
      std::vector<std::string> lines;
      char line[8192];
      while (std::fgets(line, sizeof line, p)) {
        std::string l(line);
        while (!l.empty() && (l.back() == '\n' || l.back() == '\r')) l.pop_back();
        lines.push_back(l);
      }
      pclose(p);
      std::uintptr_t cur = 0;
      for (std::size_t i = 0; i < lines.size(); ++i) {
        // For each address the tool prints the address, then a function line and a file line for
        // every inlined level. The lines "0x000000000000024f", "Foo()", "/src/ui/a.cpp:12"
        // therefore add one pair under key 0x24f; leading zeros vanish in the parsing, so the key
        // equals the address asked for.
        if (lines[i].rfind("0x", 0) == 0) {
          cur = std::stoull(lines[i], nullptr, 16);
          continue;
        }
        if (i + 1 < lines.size()) {
          names_[cur].emplace_back(lines[i], lines[i + 1]);
          ++i;
        }
      }
    }
  }

  std::uintptr_t base_ = 0;
  std::string exe_;
  std::map<std::uintptr_t, std::vector<std::pair<std::string, std::string>>> names_;
};

}  // namespace

nlohmann::ordered_json DescribeAllocations(const std::vector<AllocStack>& stacks, std::uint64_t total) {
  Attributor a(stacks);
  std::map<std::string, std::uint64_t> byCategory;
  std::map<std::string, std::uint64_t> gameSites, adapterSites, otherSites;
  for (const auto& s : stacks) {
    const auto w = a.Classify(s);
    byCategory[w.category] += s.count;
    if (w.category == "game")
      gameSites[w.place] += s.count;
    else if (w.category == "adapter")
      adapterSites[w.place] += s.count;
    else
      otherSites[w.category + ": " + w.place] += s.count;
  }
  auto top = [](const std::map<std::string, std::uint64_t>& m, std::size_t n) {
    std::vector<std::pair<std::string, std::uint64_t>> v(m.begin(), m.end());
    std::sort(v.begin(), v.end(), [](const auto& x, const auto& y) { return x.second > y.second; });
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (std::size_t i = 0; i < std::min(n, v.size()); ++i)
      out.push_back({{"where", v[i].first}, {"count", v[i].second}});
    return out;
  };
  nlohmann::ordered_json doc;
  // This is the caller's figure, not a sum over the stacks; if it includes allocations whose stack
  // was not kept, the categories add up to less.
  doc["total"] = total;
  doc["by_category"] = byCategory;
  doc["game_sites"] = top(gameSites, 20);
  doc["adapter_sites"] = top(adapterSites, 20);
  doc["other_sites"] = top(otherSites, 12);
  return doc;
}

}  // namespace zintar::bench
