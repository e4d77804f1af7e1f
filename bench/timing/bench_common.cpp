// What the timing bench's modes share.

#include "bench/timing/bench_common.h"

#include <QSettings>
#include <cstdio>
#include <fstream>

#include "engine/game.h"
#include "platform/qt/qt_registry.h"

namespace zintar::bench {

bool WriteFile(const std::string& path, const char* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary);
  out.write(data, static_cast<std::streamsize>(size));
  // Closing flushes the buffer, so the stream is tested only afterwards: a disk that fills at the
  // last moment is reported just like a file that could not be opened.
  out.close();
  if (out) return true;
  std::fprintf(stderr, "cannot write %s\n", path.c_str());
  return false;
}

bool WriteJson(const std::string& path, const ordered_json& doc) {
  const std::string text = doc.dump() + '\n';
  return WriteFile(path, text.data(), text.size());
}

int TargetOfTimer(const QObject* obj) {
  const QString name = obj->objectName();
  if (!name.startsWith(QLatin1String("size"))) return 0;
  // The first timer has no number, so "size" is 1 by itself; "size3" gives 3. A suffix that is no
  // number converts to 0, and "size9" fails the range check, so both give 0.
  const int k = name == QLatin1String("size") ? 1 : name.mid(4).toInt();
  return k >= 1 && k <= 8 ? k : 0;
}

QString PrepareSettings(const QTemporaryDir& dir) {
  const QString file = dir.filePath(QStringLiteral("settings.ini"));
  QSettings s(file, qt::PlainSettingsFormat());
  for (const char* name : {"SoundFon", "SoundCaptured", "SoundMiss", "SoundReward"}) s.setValue(QLatin1String(name), 1);
  s.setValue(QStringLiteral("BendForm"), 0);
  // The values are written out now, so that a failure shows in the status here. The empty name
  // returned then is what makes PrepareOptions return false.
  s.sync();
  if (s.status() != QSettings::NoError) {
    std::fprintf(stderr, "cannot write the settings file %s\n", qPrintable(file));
    return {};
  }
  return file;
}

bool PrepareOptions(const QTemporaryDir& dir, qt::QtOptions& options) {
  options.settingsFile = PrepareSettings(dir);
  options.sound.sounds = GameSoundPaths();
  options.errorSink = [](const std::string& m) { std::fprintf(stderr, "game error: %s\n", m.c_str()); };
  return !options.settingsFile.isEmpty();
}

}  // namespace zintar::bench
