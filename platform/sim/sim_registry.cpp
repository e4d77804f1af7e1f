// The registry of the virtual-time platform.

#include "platform/sim/sim_registry.h"

#include <utility>

#include "platform/registry_path.h"

namespace zintar::sim {

namespace {

constexpr std::string_view kSettingsPath = WithoutRoot(kSettingsKeyPath);
constexpr std::string_view kProcessorPath = WithoutRoot(kProcessorKeyPath);

}  // namespace

SimRegistryStore::SimRegistryStore(std::optional<RegistryKey> settings, bool settingsWritable,
                                   std::optional<std::int32_t> cpuMHz)
    : settings_(std::move(settings)), settingsWritable_(settingsWritable) {
  if (cpuMHz) processor_["~MHz"] = *cpuMHz;
}

RegistryKey* SimRegistryStore::KeyAt(RootKey root, const std::string& path, bool create) {
  if (root != RootKey::LocalMachine) return nullptr;  // nothing of the game's lives elsewhere
  if (path == kProcessorPath) return &processor_;
  if (path == kSettingsPath) {
    if (!settings_ && create && settingsWritable_) settings_.emplace();
    return settings_ ? &*settings_ : nullptr;
  }
  return nullptr;
}

bool SimRegistryStore::KeyExists(RootKey root, const std::string& path) const {
  if (root != RootKey::LocalMachine) return false;
  if (path == kProcessorPath) return true;
  if (path == kSettingsPath) return settings_.has_value();
  return false;
}

std::string SimRegistry::Resolve(std::string_view path) const { return ResolveKeyPath(current_, path); }

bool SimRegistry::KeyExists(std::string_view path) { return store_.KeyExists(root_, Resolve(path)); }

bool SimRegistry::OpenKey(std::string_view path, bool canCreate) {
  const std::string full = Resolve(path);
  if (!store_.KeyAt(root_, full, canCreate)) return false;
  current_ = full;
  return true;
}

RegistryKey* SimRegistry::Key(const std::string& path) { return store_.KeyAt(root_, path, false); }

const RegistryValue& SimRegistry::Value(std::string_view name) {
  const std::string msg = "Failed to get data for '" + std::string(name) + "'";
  if (!current_) throw PlatformError(msg);
  RegistryKey* key = Key(*current_);
  if (!key) throw PlatformError(msg);
  auto it = key->find(name);
  if (it == key->end()) throw PlatformError(msg);
  if (!std::holds_alternative<std::int32_t>(it->second))
    throw PlatformError("Invalid data type for '" + std::string(name) + "'");
  return it->second;
}

bool SimRegistry::ReadBool(std::string_view name) { return std::get<std::int32_t>(Value(name)) != 0; }

std::int32_t SimRegistry::ReadInteger(std::string_view name) { return std::get<std::int32_t>(Value(name)); }

void SimRegistry::WriteBool(std::string_view name, bool value) {
  RegistryKey* key = current_ ? Key(*current_) : nullptr;
  if (!key) throw PlatformError("Failed to set data for '" + std::string(name) + "'");
  (*key)[std::string(name)] = static_cast<std::int32_t>(value ? 1 : 0);
}

}  // namespace zintar::sim
