#pragma once
// What Windows itself says, for the tests to hold the adapter against:
// read through the system's own interface in a file of its own, apart from
// the game's headers, whose names (CreateWindow, FindWindow) windows.h
// would rename.

#include <cstdint>
#include <optional>
#include <string>

namespace zintar::qt::testing {

// The processor key's "~MHz", as the system keeps it: a 32-bit integer
// value under HKEY_LOCAL_MACHINE\HARDWARE\DESCRIPTION\System\CentralProcessor\0.
std::optional<std::uint32_t> SystemProcessorMHz();

// A time of day in the user's long time format, as Windows writes it.
std::string SystemTimeText(int hour, int minute, int second);

}  // namespace zintar::qt::testing
