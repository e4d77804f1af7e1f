#pragma once
// What the fuzz targets do when a property fails: say which, and abort, so
// that libFuzzer keeps the input as a crash.

#include <cstdio>
#include <cstdlib>

namespace zintar::fuzz {

inline void Require(bool holds, const char* property) {
  if (holds) return;
  std::fprintf(stderr, "property failed: %s\n", property);
  std::abort();
}

}  // namespace zintar::fuzz
