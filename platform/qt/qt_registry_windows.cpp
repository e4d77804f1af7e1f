// The registry accessor's pieces on Windows: the switches in the current
// user's registry, and the processor's rating from the system's own
// "~MHz" value.

#include <QSettings>
#include <QString>

#include "platform/qt/qt_registry.h"
#include "platform/qt/qt_text.h"
#include "platform/registry_path.h"

namespace zintar::qt {

UserSettings OpenUserSettings() {
  UserSettings user;
  user.settings = std::make_unique<QSettings>(
      QStringLiteral("HKEY_CURRENT_USER\\") + ToQString(WithoutRoot(kSettingsKeyPath)), QSettings::NativeFormat);
  return user;
}

std::optional<std::int32_t> ProcessorMHz(const QString&) {
  QSettings cpu(QStringLiteral("HKEY_LOCAL_MACHINE\\") + ToQString(WithoutRoot(kProcessorKeyPath)),
                QSettings::NativeFormat);
  bool ok = false;
  const int v = cpu.value(QStringLiteral("~MHz")).toInt(&ok);
  if (ok) return v;
  return std::nullopt;
}

}  // namespace zintar::qt
