// The registry accessor's pieces in a browser: the switches in a plain
// settings file in the page's memory whose text the page's local storage
// keeps between visits, and the processor's rating, which a browser does
// not tell.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QString>

#include "platform/qt/qt_registry.h"
#include "platform/qt/web/web_storage.h"

namespace zintar::qt {

namespace {

// The name under which the page's local storage keeps the file's text.
constexpr const char* kBrowserSettingsItem = "Kovamo soft/Zintar.ini";

// The file, written from the page's storage (or gone, when the storage
// holds none).
QString BrowserSettingsFile() {
  const QString folder = QDir::tempPath() + QStringLiteral("/Kovamo soft");
  QDir().mkpath(folder);
  const QString path = folder + QStringLiteral("/Zintar.ini");
  QFile f(path);
  if (const auto text = web::LoadItem(kBrowserSettingsItem)) {
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(QByteArray::fromStdString(*text));
  } else {
    f.remove();
  }
  return path;
}

// The file's text as the store wrote it, into the page's storage.
bool KeepBrowserSettings(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return false;
  return web::StoreItem(kBrowserSettingsItem, f.readAll().toStdString());
}

}  // namespace

UserSettings OpenUserSettings() {
  UserSettings user;
  const QString path = BrowserSettingsFile();
  user.settings = std::make_unique<QSettings>(path, PlainSettingsFormat());
  user.keep = [path] { return KeepBrowserSettings(path); };
  return user;
}

// A browser tells a page nothing of the processor. Every processor that
// runs WebAssembly is rated far above the 500 MHz the transparency asks
// for, so the game in a browser answers with a rating below any of them.
std::optional<std::int32_t> ProcessorMHz(const QString&) { return kBrowserProcessorMHz; }

}  // namespace zintar::qt
