#pragma once
// The registry accessor of the real game. It holds one key of its own, the
// game's settings key "\Software\Kovamo soft\Zintar", and reads the
// processor key's "~MHz" value from the system.
//
// Where the settings live:
// - on Windows, in the registry of the current user, under
//   HKEY_CURRENT_USER\Software\Kovamo soft\Zintar, as 32-bit integer values
//   (writing under HKEY_LOCAL_MACHINE would need administrator rights, so
//   the key the game opens under either root is this one);
// - in a browser, in the page's local storage: the plain file's text below,
//   under the name "Kovamo soft/Zintar.ini", read when the game starts and
//   written whole at each store;
// - elsewhere, in a plain text file a person can read and edit: one
//   `Name=Value` line a value, 1 for on and 0 for off, no sections and no
//   escapes. The file of the game's earlier builds (the key path kept as a
//   "[HKEY_LOCAL_MACHINE]" section with escaped names) is still read; the
//   next save rewrites it in the plain form.
// Any other key neither exists nor can be created.

#include <QIODevice>
#include <QSettings>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/platform.h"

namespace zintar::qt {

class QtRegistry final : public Registry {
 public:
  // `file` empty: the user's store (the registry on Windows, else
  // "Kovamo soft/Zintar.ini" in the user's configuration folder); given: a
  // plain settings file at that path, on every system.
  // `systemRoot`: the folder whose sys/ and proc/ trees tell the processor's
  // clock rate ("/" for the running system).
  QtRegistry(const QString& file, const QString& systemRoot);
  ~QtRegistry() override;

  void SetRootKey(RootKey root) override { root_ = root; }
  bool KeyExists(std::string_view path) override;
  bool OpenKey(std::string_view path, bool canCreate) override;
  bool ReadBool(std::string_view name) override;
  std::int32_t ReadInteger(std::string_view name) override;
  void WriteBool(std::string_view name, bool value) override;
  void CloseKey() override;

 private:
  enum class Key { None, Settings, Processor };
  Key KeyAt(std::string_view path) const;
  bool SettingsStored() const;
  std::int32_t Read(std::string_view name);

  void Store();

  std::unique_ptr<QSettings> settings_;
  std::function<bool()> keep_;  // keeps the stored text elsewhere too; empty: nowhere else
  std::string unsaved_;         // the first value written since the last store
  QString systemRoot_;
  RootKey root_ = RootKey::CurrentUser;
  Key current_ = Key::None;
  bool created_ = false;  // the settings key was created here and holds no value yet
};

// The user's own store of the switches, where no settings file is named:
// one per system, in a file of its own (qt_registry_files.cpp,
// qt_registry_windows.cpp, web/web_registry.cpp). `keep`, when set, runs
// after each store that wrote a value and keeps the stored text where the
// system holds it (a browser's page storage); false when it could not.
struct UserSettings {
  std::unique_ptr<QSettings> settings;
  std::function<bool()> keep;
};
UserSettings OpenUserSettings();

// The QSettings format of the plain settings file (extension "ini").
QSettings::Format PlainSettingsFormat();

// The plain settings file's read and write functions, as that format uses
// them: the values found in the file go into `map` under their names; the
// map's values are written one `Name=Value` line each. True on success.
bool ReadPlainSettings(QIODevice& device, QSettings::SettingsMap& map);
bool WritePlainSettings(QIODevice& device, const QSettings::SettingsMap& map);

// The processor's rated clock in MHz, truncated; none when the system does
// not tell it. One per system, beside OpenUserSettings. On Windows the
// system's own "~MHz" value. Elsewhere, under `systemRoot` ("/" for the
// running system), the first CPU's rated clock from sysfs, in kHz: its
// base frequency where the driver tells it, else the highest frequency it
// is rated for; then the first "cpu MHz" line of /proc/cpuinfo. In a
// browser, kBrowserProcessorMHz. The current clock of /proc/cpuinfo comes
// last because an idle processor runs far below its rating (a laptop at
// 400 MHz), and the game asks how fast the machine is, not how busy.
std::optional<std::int32_t> ProcessorMHz(const QString& systemRoot);

// What the game in a browser reads as the processor's rating: a browser
// does not tell it (see ProcessorMHz).
inline constexpr std::int32_t kBrowserProcessorMHz = 1000;

}  // namespace zintar::qt
