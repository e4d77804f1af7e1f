#pragma once
// Key paths of the registry accessor, resolved alike by every adapter.

#include <optional>
#include <string>
#include <string_view>

namespace zintar {

// The full path of a key from its root, with backslashes and no leading
// one. A path with a leading backslash starts at the root; any other is
// taken under the current key, and an empty one is the current key itself.
std::string ResolveKeyPath(const std::optional<std::string>& current, std::string_view path);

}  // namespace zintar
