// The game's lines to its player.

#include "platform/qt/qt_diagnostics.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <mutex>

#ifdef _WIN32
#include <windows.h>
#endif

namespace zintar::qt {

namespace {

std::mutex tellMutex;  // lines may come from a sound output's thread

#ifdef _WIN32
// Appends the line to this run's log file; the first line of a run keeps
// the last run's file as the previous one and starts afresh.
void Log(const QString& line) {
  static bool started = false;
  const QString path = DiagnosticsLogPath();
  if (path.isEmpty()) return;
  if (!started) {
    started = true;
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString previous = QFileInfo(path).absolutePath() + QStringLiteral("/zintar-previous.log");
    QFile::remove(previous);
    QFile::rename(path, previous);
    Log(QStringLiteral("Zintar run of ") + QDateTime::currentDateTime().toString(Qt::ISODate));
  }
  QFile f(path);
  if (!f.open(QIODevice::Append | QIODevice::Text)) return;
  f.write(line.toUtf8() + '\n');
}
#endif

}  // namespace

QString DiagnosticsLogPath() {
#ifdef _WIN32
  const QString base = qEnvironmentVariable("LOCALAPPDATA");
  if (base.isEmpty()) return {};
  return QDir::fromNativeSeparators(base) + QStringLiteral("/Zintar/zintar.log");
#else
  return {};
#endif
}

void TellPlayer(const std::string& line) {
  std::lock_guard lock(tellMutex);
  const QString text = QString::fromStdString(line);
  // In the system's own encoding, as the terminal shows it.
  const QByteArray local = text.toLocal8Bit() + '\n';
  std::fwrite(local.constData(), 1, static_cast<std::size_t>(local.size()), stderr);
  std::fflush(stderr);
#ifdef _WIN32
  OutputDebugStringW(reinterpret_cast<const wchar_t*>((text + QLatin1Char('\n')).utf16()));
  Log(text);
#endif
}

}  // namespace zintar::qt
