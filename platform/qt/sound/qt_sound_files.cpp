// Where the game's sound paths lead: the working folder, the data folders, the executable's folder.

#include "platform/qt/sound/qt_sound_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace zintar::qt {

namespace {

// The child of a folder named `name`, or else one whose name differs only
// in case, as the folder spells it; empty when there is none. The folder's
// own list decides: on Windows, whose names ignore case, a file asked for
// as "godlike.WAV" exists, but its name is "Godlike.wav".
QString Child(const QString& folder, const QString& name) {
  const QDir dir(folder);
  if (name == QLatin1String(".") || name == QLatin1String("..")) {
    const QString up = dir.filePath(name);
    return QFileInfo::exists(up) ? up : QString();
  }
  const QStringList entries = dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
  if (entries.contains(name, Qt::CaseSensitive)) return dir.filePath(name);
  for (const QString& entry : entries)
    if (entry.compare(name, Qt::CaseInsensitive) == 0) return dir.filePath(entry);
  return {};
}

}  // namespace

QStringList DefaultSoundRoots() {
  QStringList candidates{QDir::currentPath()};
#ifdef ZINTAR_DATA_DIR
  candidates << QStringLiteral(ZINTAR_DATA_DIR);
#endif
  const QString exeDir = QCoreApplication::applicationDirPath();
  if (!exeDir.isEmpty()) candidates << exeDir + QStringLiteral("/../share/zintar");
  for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
    candidates << data + QStringLiteral("/zintar");
  if (!exeDir.isEmpty()) candidates << exeDir;

  QStringList roots;
  for (const QString& c : candidates) {
    const QString clean = QDir::cleanPath(QDir::current().absoluteFilePath(c));
    if (QFileInfo(clean).isDir() && !roots.contains(clean)) roots << clean;
  }
  return roots;
}

QString FindSoundFile(std::string_view path, const QStringList& roots) {
  QString p = QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size()));
  p.replace('\\', '/');
  const QStringList parts = QDir::cleanPath(p).split('/', Qt::SkipEmptyParts);
  if (parts.isEmpty()) return {};
  if (QDir::isAbsolutePath(p)) return QFileInfo(p).isFile() ? QDir::cleanPath(p) : QString();
  for (const QString& root : roots) {
    QString at = root;
    for (const QString& part : parts) {
      at = Child(at, part);
      if (at.isEmpty()) break;
    }
    if (!at.isEmpty() && QFileInfo(at).isFile()) return QDir::cleanPath(QFileInfo(at).absoluteFilePath());
  }
  return {};
}

}  // namespace zintar::qt
