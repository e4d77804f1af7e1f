#pragma once
// The registry accessor of the real game, on an INI file. Keys keep their
// registry paths under a group per root key ("HKEY_LOCAL_MACHINE"), values
// keep their names and are stored as integers. The processor key's "~MHz"
// value is read from the system: /proc/cpuinfo on Linux, the registry on
// Windows.

#include <QSettings>
#include <QString>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "platform/platform.h"

namespace zintar::qt {

class QtRegistry final : public Registry {
 public:
  // `file` empty: the user's "Kovamo soft/Zintar.ini".
  QtRegistry(const QString& file, const QString& cpuInfoFile);
  ~QtRegistry() override;

  void SetRootKey(RootKey root) override { root_ = root; }
  bool KeyExists(std::string_view path) override;
  bool OpenKey(std::string_view path, bool canCreate) override;
  bool ReadBool(std::string_view name) override;
  std::int32_t ReadInteger(std::string_view name) override;
  void WriteBool(std::string_view name, bool value) override;
  void CloseKey() override;

  QString FileName() const { return settings_->fileName(); }

 private:
  // The full key path from the root, with backslashes, no leading one.
  std::string Resolve(std::string_view path) const;
  QString Group(const std::string& key) const;
  bool IsProcessorKey(const std::string& key) const;
  bool Exists(const std::string& key);
  std::int32_t Read(std::string_view name);

  std::unique_ptr<QSettings> settings_;
  QString cpuInfoFile_;
  RootKey root_ = RootKey::CurrentUser;
  std::optional<std::string> current_;
  std::set<std::string> created_;  // keys created by this accessor, still without values
};

// The processor's clock rate in MHz, truncated; none when the system does
// not tell it. Reads the first "cpu MHz" line of a cpuinfo file, then the
// first CPU's frequency in sysfs.
std::optional<std::int32_t> ProcessorMHz(const QString& cpuInfoFile);

}  // namespace zintar::qt
