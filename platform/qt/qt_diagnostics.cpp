// The game's lines to its player.

#include "platform/qt/qt_diagnostics.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <mutex>

namespace zintar::qt {

namespace {

std::mutex tellMutex;  // lines may come from a sound output's thread

}  // namespace

void RunLog::Write(const QString& line) {
  if (path_.isEmpty()) return;
  const QFileInfo file(path_);
  if (!started_) {
    // Set before the start line below is written: that line goes through Write again and would
    // otherwise enter this block without end.
    started_ = true;
    QDir().mkpath(file.absolutePath());
    const QString previous = file.absolutePath() + QLatin1Char('/') + file.completeBaseName() +
                             QStringLiteral("-previous.") + file.suffix();
    if (QFile::exists(path_)) {
      // QFile::rename does not overwrite, so the older copy must go first, or the last run's lines
      // would stay in path_ and be appended to.
      QFile::remove(previous);
      QFile::rename(path_, previous);
    }
    Write(QStringLiteral("Zintar: the run of ") + QDateTime::currentDateTime().toString(Qt::ISODate));
  }
  // Opened and closed for each line, so a line is handed to the system before Write returns; when
  // the file cannot be opened, the line is dropped silently.
  QFile f(path_);
  if (!f.open(QIODevice::Append | QIODevice::Text)) return;
  f.write(line.toUtf8() + '\n');
}

void TellPlayer(const std::string& line) {
  std::lock_guard lock(tellMutex);
  const QString text = QString::fromStdString(line);
  // In the system's own encoding, as the terminal shows it.
  const QByteArray local = text.toLocal8Bit() + '\n';
  std::fwrite(local.constData(), 1, static_cast<std::size_t>(local.size()), stderr);
  std::fflush(stderr);
  TellSystem(text);
}

}  // namespace zintar::qt
