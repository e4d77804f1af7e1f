// The real game: Zintar on Qt.

#include <QApplication>

#include "app/program.h"
#include "engine/game.h"
#include "platform/qt/qt_platform.h"

int main(int argc, char** argv) {
  zintar::qt::PrepareToolkit();
  QApplication app(argc, argv);
  QCoreApplication::setOrganizationName(QStringLiteral("Kovamo soft"));
  QCoreApplication::setApplicationName(QStringLiteral("Zintar"));
  QCoreApplication::setApplicationVersion(QStringLiteral(ZINTAR_VERSION));
  zintar::qt::QtOptions options;
  options.sound.sounds = zintar::GameSoundPaths();  // decoded now, so that no sound waits for its file
  zintar::qt::QtPlatform platform(options);
  zintar::Program(platform).Run();
  return 0;
}
