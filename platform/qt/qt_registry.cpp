// The registry accessor of the real game. Each system's own store of the
// switches and its processor rating stand in files of their own
// (qt_registry.h).

#include "platform/qt/qt_registry.h"

#include <QTextStream>
#include <QUrl>
#include <limits>
#include <string_view>
#include <utility>

#include "platform/qt/qt_text.h"
#include "platform/registry_path.h"

namespace zintar::qt {

namespace {

constexpr std::string_view kSettingsKey = WithoutRoot(kSettingsKeyPath);
constexpr std::string_view kProcessorKey = WithoutRoot(kProcessorKeyPath);
constexpr const char* kMHzValue = "~MHz";

std::string Quoted(std::string_view name) { return "'" + std::string(name) + "'"; }

[[noreturn]] void FailGet(std::string_view name) { throw PlatformError("Failed to get data for " + Quoted(name)); }
[[noreturn]] void FailType(std::string_view name) { throw PlatformError("Invalid data type for " + Quoted(name)); }
[[noreturn]] void FailSet(std::string_view name) { throw PlatformError("Failed to set data for " + Quoted(name)); }

bool SameKey(const std::string& a, std::string_view b) {
  return ToQString(a).compare(ToQString(b), Qt::CaseInsensitive) == 0;
}

// The section under which the game's earlier builds kept the settings key
// in their INI file, each value's name led by the key's path.
constexpr const char* kOldRootSection = "HKEY_LOCAL_MACHINE";

// One line of the settings file: a blank or comment line, a section, or a
// `Name=Value` entry, each part trimmed.
struct SettingsLine {
  enum class Kind { Skipped, Section, Entry };
  Kind kind = Kind::Skipped;
  QString name;  // the section's, or the entry's
  QString value;
};

SettingsLine ParseSettingsLine(QString line) {
  line = line.trimmed();
  if (line.isEmpty() || line.startsWith('#') || line.startsWith(';')) return {};
  if (line.startsWith('[') && line.endsWith(']'))
    return {SettingsLine::Kind::Section, line.mid(1, line.size() - 2).trimmed(), {}};
  const qsizetype eq = line.indexOf('=');
  if (eq <= 0) return {};
  return {SettingsLine::Kind::Entry, line.left(eq).trimmed(), line.mid(eq + 1).trimmed()};
}

// Whether the plain file can hold the value under this name: the line the
// next save writes for it reads back as the same name and value. A name
// from the earlier builds' file may hide, behind its escapes, a line
// break, a '=', blanks at its ends or a comment mark, which would turn the
// rewritten line into another switch or none.
bool PlainFileHolds(const QString& name, const QString& value) {
  const QString line = name + '=' + value;
  if (line.contains('\n') || line.contains('\r')) return false;
  const SettingsLine back = ParseSettingsLine(line);
  return back.kind == SettingsLine::Kind::Entry && back.name == name && back.value == value;
}

}  // namespace

// Reads the plain settings file: `Name=Value` lines; blank lines and lines
// starting with '#' or ';' are skipped. Lines of the earlier builds' file
// (a registry root as the section, the key path with escaped blanks before
// each name) give their values under their plain names, when the plain
// file can hold them; lines in any other section are left out.
bool ReadPlainSettings(QIODevice& device, QSettings::SettingsMap& map) {
  const QString oldKeyPrefix = ToQString(kSettingsKey) + '\\';
  QString section;
  QTextStream in(&device);
  in.setEncoding(QStringConverter::Utf8);
  for (QString text = in.readLine(); !text.isNull(); text = in.readLine()) {
    const SettingsLine line = ParseSettingsLine(text);
    if (line.kind == SettingsLine::Kind::Section) section = line.name;
    if (line.kind != SettingsLine::Kind::Entry) continue;
    // A damaged UTF-16 file (as Notepad saves "Unicode") can hold half a
    // character, which no file the game writes can hold: such a line is
    // left out like any line without a name.
    if (!line.name.isValidUtf16() || !line.value.isValidUtf16()) continue;
    QString name = line.name;
    if (section.compare(QLatin1String(kOldRootSection), Qt::CaseInsensitive) == 0) {
      name = QUrl::fromPercentEncoding(name.toUtf8());
      if (!name.startsWith(oldKeyPrefix, Qt::CaseInsensitive)) continue;
      name = name.mid(oldKeyPrefix.size());
      if (name.isEmpty() || name.contains('\\') || !PlainFileHolds(name, line.value)) continue;
    } else if (!section.isEmpty()) {
      continue;
    }
    map.insert(name, line.value);
  }
  return true;
}

// Writes the plain settings file: a line saying what it is, then one
// `Name=Value` line a value.
bool WritePlainSettings(QIODevice& device, const QSettings::SettingsMap& map) {
  QTextStream out(&device);
  out.setEncoding(QStringConverter::Utf8);
  out << "# Zintar's switches: 1 on, 0 off. Read when the game starts, written when it ends.\n";
  for (auto it = map.constBegin(); it != map.constEnd(); ++it) out << it.key() << '=' << it.value().toString() << '\n';
  out.flush();
  return out.status() == QTextStream::Ok;
}

QSettings::Format PlainSettingsFormat() {
  static const QSettings::Format format =
      QSettings::registerFormat(QStringLiteral("ini"), ReadPlainSettings, WritePlainSettings);
  return format;
}

QtRegistry::QtRegistry(const QString& file, const QString& systemRoot) : systemRoot_(systemRoot) {
  if (!file.isEmpty()) {
    settings_ = std::make_unique<QSettings>(file, PlainSettingsFormat());
    return;
  }
  UserSettings user = OpenUserSettings();
  settings_ = std::move(user.settings);
  keep_ = std::move(user.keep);
}

QtRegistry::~QtRegistry() {
  // Freed without closing its key: what was written is still stored, and
  // a failure has no one left to tell.
  settings_->sync();
}

QtRegistry::Key QtRegistry::KeyAt(std::string_view path) const {
  const std::optional<std::string> current = current_ == Key::Settings    ? std::optional<std::string>(kSettingsKey)
                                             : current_ == Key::Processor ? std::optional<std::string>(kProcessorKey)
                                                                          : std::nullopt;
  const std::string key = ResolveKeyPath(current, path);
  if (SameKey(key, kSettingsKey)) return Key::Settings;
  if (root_ == RootKey::LocalMachine && SameKey(key, kProcessorKey)) return Key::Processor;
  return Key::None;
}

bool QtRegistry::SettingsStored() const { return created_ || !settings_->childKeys().isEmpty(); }

bool QtRegistry::KeyExists(std::string_view path) {
  switch (KeyAt(path)) {
    case Key::Settings:
      return SettingsStored();
    case Key::Processor:
      return true;
    case Key::None:
      break;
  }
  return false;
}

bool QtRegistry::OpenKey(std::string_view path, bool canCreate) {
  const Key key = KeyAt(path);
  if (key == Key::None) return false;
  if (key == Key::Settings && !SettingsStored()) {
    // A new key lives in this accessor until a value is written into it:
    // the file keeps no empty key.
    if (!canCreate || !settings_->isWritable()) return false;
    created_ = true;
  }
  current_ = key;
  return true;
}

std::int32_t QtRegistry::Read(std::string_view name) {
  if (current_ == Key::Processor) {
    if (ToQString(name) != QLatin1String(kMHzValue)) FailGet(name);
    const auto mhz = ProcessorMHz(systemRoot_);
    if (!mhz) FailGet(name);
    return *mhz;
  }
  if (current_ != Key::Settings || !settings_->contains(ToQString(name))) FailGet(name);
  const QVariant v = settings_->value(ToQString(name));
  bool ok = false;
  qlonglong n = 0;
  const bool native = settings_->format() == QSettings::NativeFormat;
  switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
      n = v.toLongLong(&ok);
      break;
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
      // In the system registry this is a 64-bit value (REG_QWORD), not the
      // 32-bit integer a switch is, whatever number it holds.
      if (!native) n = v.toLongLong(&ok);
      break;
    case QMetaType::QString:
      // The plain file holds texts: decimal digits are an integer. In the
      // system registry a text value is of another type.
      if (!native) n = v.toString().toLongLong(&ok);
      break;
    default:
      break;
  }
  if (!ok || n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max())
    FailType(name);
  return static_cast<std::int32_t>(n);
}

bool QtRegistry::ReadBool(std::string_view name) { return Read(name) != 0; }

std::int32_t QtRegistry::ReadInteger(std::string_view name) { return Read(name); }

// The values written are stored together when the key is closed: one
// file replaced at once, never a mix of two games' switches when two games
// end on one file at the same moment (the one that ends last wins, whole).
void QtRegistry::WriteBool(std::string_view name, bool value) {
  if (current_ != Key::Settings || !settings_->isWritable()) FailSet(name);
  settings_->setValue(ToQString(name), value ? 1 : 0);
  if (unsaved_.empty()) unsaved_ = name;
  created_ = false;
}

void QtRegistry::CloseKey() {
  current_ = Key::None;
  Store();
}

// A store that fails (a read-only folder, a full disk) leaves the previous
// file as it was and raises for the first value it held.
void QtRegistry::Store() {
  settings_->sync();
  const std::string first = std::exchange(unsaved_, {});
  bool stored = settings_->status() == QSettings::NoError;
  // Where the system keeps the file's text elsewhere as well (a browser's
  // page storage), that may refuse it: the switches would then be lost,
  // which the player is told.
  if (stored && !first.empty() && keep_) stored = keep_();
  if (!stored && !first.empty()) FailSet(first);
}

}  // namespace zintar::qt
