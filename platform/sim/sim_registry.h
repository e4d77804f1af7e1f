#pragma once
// The registry of the virtual-time platform, in memory: the processor key
// with its "~MHz" value when the run gives one, and the game's settings
// key, which a run may start without and may be unable to create.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/platform.h"

namespace zintar::sim {

// A registry value: a 32-bit integer, or text standing for a value of any
// other type.
using RegistryValue = std::variant<std::int32_t, std::string>;
using RegistryKey = std::map<std::string, RegistryValue, std::less<>>;

// The keys themselves, which every accessor of the run shares.
class SimRegistryStore {
 public:
  SimRegistryStore(std::optional<RegistryKey> settings, bool settingsWritable, std::optional<std::int32_t> cpuMHz);

  // The key at a path from a root; with `create`, the settings key is made
  // when it is missing and can be. Null for any other key.
  RegistryKey* KeyAt(RootKey root, const std::string& path, bool create);
  bool KeyExists(RootKey root, const std::string& path) const;
  // The settings key, or none when it does not exist.
  const std::optional<RegistryKey>& SettingsKey() const { return settings_; }

 private:
  std::optional<RegistryKey> settings_;
  bool settingsWritable_;
  RegistryKey processor_;
};

// A registry accessor over the store.
class SimRegistry final : public Registry {
 public:
  explicit SimRegistry(SimRegistryStore& store) : store_(store) {}
  void SetRootKey(RootKey root) override { root_ = root; }
  bool KeyExists(std::string_view path) override;
  bool OpenKey(std::string_view path, bool canCreate) override;
  bool ReadBool(std::string_view name) override;
  std::int32_t ReadInteger(std::string_view name) override;
  void WriteBool(std::string_view name, bool value) override;
  void CloseKey() override { current_.reset(); }

 private:
  std::string Resolve(std::string_view path) const;
  RegistryKey* Key(const std::string& path);
  const RegistryValue& Value(std::string_view name);

  SimRegistryStore& store_;
  RootKey root_ = RootKey::CurrentUser;
  std::optional<std::string> current_;
};

}  // namespace zintar::sim
