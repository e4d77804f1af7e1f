#pragma once
// Key paths of the registry accessor, resolved alike by every adapter, and
// the two keys the game opens.

#include <optional>
#include <string>
#include <string_view>

namespace zintar {

// The keys the game opens under HKEY_LOCAL_MACHINE, as paths from the
// root: its own switches, and the processor description whose "~MHz"
// value gates the transparency option.
inline constexpr std::string_view kSettingsKeyPath = "\\Software\\Kovamo soft\\Zintar";
inline constexpr std::string_view kProcessorKeyPath = "\\HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0";

// A path from the root as ResolveKeyPath gives it: without the leading
// backslash.
constexpr std::string_view WithoutRoot(std::string_view path) {
  return path.starts_with('\\') ? path.substr(1) : path;
}

// The full path of a key from its root, with backslashes and no leading
// one. A path with a leading backslash starts at the root; any other is
// taken under the current key, and an empty one is the current key itself.
std::string ResolveKeyPath(const std::optional<std::string>& current, std::string_view path);

}  // namespace zintar
