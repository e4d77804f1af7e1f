// The registry accessor of the real game and the processor's clock rate.

#include "platform/qt/qt_registry.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextStream>
#include <cmath>
#include <limits>

#include "platform/registry_path.h"

namespace zintar::qt {

namespace {

constexpr const char* kProcessorKey = "HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0";
constexpr const char* kMHzValue = "~MHz";

std::string Quoted(std::string_view name) { return "'" + std::string(name) + "'"; }

[[noreturn]] void FailGet(std::string_view name) { throw PlatformError("Failed to get data for " + Quoted(name)); }
[[noreturn]] void FailType(std::string_view name) { throw PlatformError("Invalid data type for " + Quoted(name)); }
[[noreturn]] void FailSet(std::string_view name) { throw PlatformError("Failed to set data for " + Quoted(name)); }

bool SameKey(const std::string& a, const char* b) {
  return QString::fromStdString(a).compare(b, Qt::CaseInsensitive) == 0;
}

std::optional<std::int32_t> Truncated(double mhz) {
  if (!std::isfinite(mhz) || mhz < 0 || mhz > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
  return static_cast<std::int32_t>(mhz);
}

}  // namespace

std::optional<std::int32_t> ProcessorMHz(const QString& cpuInfoFile) {
#ifdef Q_OS_WIN
  (void)cpuInfoFile;
  QSettings cpu(QStringLiteral("HKEY_LOCAL_MACHINE\\HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0"),
                QSettings::NativeFormat);
  bool ok = false;
  const int v = cpu.value(kMHzValue).toInt(&ok);
  if (ok) return v;
  return std::nullopt;
#else
  QFile info(cpuInfoFile);
  if (info.open(QIODevice::ReadOnly | QIODevice::Text)) {
    static const QRegularExpression line(QStringLiteral("^cpu MHz\\s*:\\s*([0-9.]+)"));
    QTextStream in(&info);
    for (QString l = in.readLine(); !l.isNull(); l = in.readLine()) {
      const auto m = line.match(l);
      if (!m.hasMatch()) continue;
      bool ok = false;
      const double mhz = m.captured(1).toDouble(&ok);
      if (ok) return Truncated(mhz);
      break;
    }
  }
  // Processors whose cpuinfo gives no clock rate may still tell it here, in kHz.
  QFile freq(QStringLiteral("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq"));
  if (freq.open(QIODevice::ReadOnly | QIODevice::Text)) {
    bool ok = false;
    const double khz = QString::fromLatin1(freq.readAll()).trimmed().toDouble(&ok);
    if (ok) return Truncated(khz / 1000.0);
  }
  return std::nullopt;
#endif
}

QtRegistry::QtRegistry(const QString& file, const QString& cpuInfoFile) : cpuInfoFile_(cpuInfoFile) {
  if (file.isEmpty())
    settings_ = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Kovamo soft"),
                                            QStringLiteral("Zintar"));
  else
    settings_ = std::make_unique<QSettings>(file, QSettings::IniFormat);
}

QtRegistry::~QtRegistry() { settings_->sync(); }

std::string QtRegistry::Resolve(std::string_view path) const { return ResolveKeyPath(current_, path); }

QString QtRegistry::Group(const std::string& key) const {
  QString g =
      root_ == RootKey::LocalMachine ? QStringLiteral("HKEY_LOCAL_MACHINE") : QStringLiteral("HKEY_CURRENT_USER");
  for (const QString& part : QString::fromStdString(key).split('\\', Qt::SkipEmptyParts)) g += '/' + part;
  return g;
}

bool QtRegistry::IsProcessorKey(const std::string& key) const {
  return root_ == RootKey::LocalMachine && SameKey(key, kProcessorKey);
}

bool QtRegistry::Exists(const std::string& key) {
  if (IsProcessorKey(key)) return true;
  if (created_.count(Group(key).toStdString())) return true;
  settings_->beginGroup(Group(key));
  const bool found = !settings_->childKeys().isEmpty() || !settings_->childGroups().isEmpty();
  settings_->endGroup();
  return found;
}

bool QtRegistry::KeyExists(std::string_view path) { return Exists(Resolve(path)); }

bool QtRegistry::OpenKey(std::string_view path, bool canCreate) {
  const std::string key = Resolve(path);
  if (!Exists(key)) {
    // A new key lives in this accessor until a value is written into it:
    // the INI file keeps no empty groups.
    if (!canCreate || IsProcessorKey(key) || !settings_->isWritable()) return false;
    created_.insert(Group(key).toStdString());
  }
  current_ = key;
  return true;
}

std::int32_t QtRegistry::Read(std::string_view name) {
  if (!current_) FailGet(name);
  if (IsProcessorKey(*current_)) {
    if (QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())) != kMHzValue) FailGet(name);
    const auto mhz = ProcessorMHz(cpuInfoFile_);
    if (!mhz) FailGet(name);
    return *mhz;
  }
  const QString key = Group(*current_) + '/' + QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
  if (!settings_->contains(key)) FailGet(name);
  const QVariant v = settings_->value(key);
  bool ok = false;
  const qlonglong n = v.toLongLong(&ok);
  if (!ok || v.userType() == QMetaType::QStringList || n < std::numeric_limits<std::int32_t>::min() ||
      n > std::numeric_limits<std::int32_t>::max())
    FailType(name);
  return static_cast<std::int32_t>(n);
}

bool QtRegistry::ReadBool(std::string_view name) { return Read(name) != 0; }

std::int32_t QtRegistry::ReadInteger(std::string_view name) { return Read(name); }

void QtRegistry::WriteBool(std::string_view name, bool value) {
  if (!current_ || IsProcessorKey(*current_) || !settings_->isWritable()) FailSet(name);
  const QString key = Group(*current_) + '/' + QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
  settings_->setValue(key, value ? 1 : 0);
  settings_->sync();
  if (settings_->status() != QSettings::NoError) FailSet(name);
  created_.erase(Group(*current_).toStdString());
}

void QtRegistry::CloseKey() {
  current_.reset();
  settings_->sync();
}

}  // namespace zintar::qt
