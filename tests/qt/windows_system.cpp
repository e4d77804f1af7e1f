// What Windows itself says, for the tests (windows_system.h).

#include "windows_system.h"

#include <windows.h>

namespace zintar::qt::testing {

std::optional<std::uint32_t> SystemProcessorMHz() {
  DWORD value = 0;
  DWORD size = sizeof value;
  // The type filter makes a value that is not a 32-bit integer fail like a missing one, so either
  // gives nullopt.
  if (RegGetValueW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0", L"~MHz",
                   RRF_RT_REG_DWORD, nullptr, &value, &size) != ERROR_SUCCESS)
    return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

std::string SystemTimeText(int hour, int minute, int second) {
  SYSTEMTIME t{};
  // A zeroed month and day are no real date; any valid one serves, as only the time is written.
  t.wYear = 2000;
  t.wMonth = 1;
  t.wDay = 1;
  t.wHour = static_cast<WORD>(hour);
  t.wMinute = static_cast<WORD>(minute);
  t.wSecond = static_cast<WORD>(second);
  wchar_t text[128];
  const int n = GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, 0, &t, nullptr, text, 128);
  // The count includes the terminating null: 0 is a failure, 1 an empty text.
  if (n <= 1) return "no time text";
  // The first call only measures. Passing n - 1 leaves the null out: "9:05:07" gives n = 8 and 7
  // bytes.
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, n - 1, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, n - 1, utf8.data(), bytes, nullptr, nullptr);
  return utf8;
}

}  // namespace zintar::qt::testing
