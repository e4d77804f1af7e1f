// Resolving a registry key path against the current key.

#include "platform/registry_path.h"

namespace zintar {

std::string ResolveKeyPath(const std::optional<std::string>& current, std::string_view path) {
  if (!path.empty() && path.front() == '\\') return std::string(path.substr(1));
  if (current && !current->empty()) return path.empty() ? *current : *current + "\\" + std::string(path);
  return std::string(path);
}

}  // namespace zintar
