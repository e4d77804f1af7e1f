// The registry accessor's pieces where the system keeps no registry (Linux
// and any other desktop but Windows): the switches in a plain file in the
// user's configuration folder, and the processor's rating from sysfs and
// /proc.

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QString>
#include <QTextStream>
#include <cmath>
#include <limits>

#include "platform/qt/qt_registry.h"

namespace zintar::qt {

namespace {

// A clock rate read from the system's files, as whole MHz.
std::optional<std::int32_t> Truncated(double mhz) {
  if (!std::isfinite(mhz) || mhz < 0 || mhz > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
  return static_cast<std::int32_t>(mhz);
}

}  // namespace

UserSettings OpenUserSettings() {
  UserSettings user;
  user.settings = std::make_unique<QSettings>(PlainSettingsFormat(), QSettings::UserScope,
                                              QStringLiteral("Kovamo soft"), QStringLiteral("Zintar"));
  user.settings->setFallbacksEnabled(false);  // the user's file alone, no system-wide one
  return user;
}

std::optional<std::int32_t> ProcessorMHz(const QString& systemRoot) {
  const QDir root(systemRoot);
  for (const char* rated :
       {"sys/devices/system/cpu/cpu0/cpufreq/base_frequency", "sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq"}) {
    QFile freq(root.filePath(QLatin1String(rated)));
    if (!freq.open(QIODevice::ReadOnly | QIODevice::Text)) continue;
    bool ok = false;
    const double khz = QString::fromLatin1(freq.read(64)).trimmed().toDouble(&ok);
    if (ok && khz > 0) return Truncated(khz / 1000.0);
  }
  QFile info(root.filePath(QStringLiteral("proc/cpuinfo")));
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
  return std::nullopt;
}

}  // namespace zintar::qt
