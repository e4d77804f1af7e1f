// The real game: Zintar on Qt.

#include <QApplication>

#include "app/program.h"
#include "engine/game.h"
#include "platform/qt/qt_platform.h"

int main(int argc, char** argv) {
  // The game takes no arguments, and Qt is given none to read: its own
  // options (-platform, -style, -reverse, -geometry ...) would change the
  // game's looks and places from the command line.
  static char defaultName[] = "zintar";
  static char* toolkitArgs[] = {argc > 0 && argv[0] ? argv[0] : defaultName, nullptr};
  static int toolkitArgc = 1;
  zintar::qt::PrepareToolkit();
  QApplication app(toolkitArgc, toolkitArgs);
  QCoreApplication::setOrganizationName(QStringLiteral("Kovamo soft"));
  QCoreApplication::setApplicationName(QStringLiteral("Zintar"));
  QCoreApplication::setApplicationVersion(QStringLiteral(ZINTAR_VERSION));
  zintar::qt::PrepareApplication();  // in a browser: its style and the page's face
  zintar::qt::QtOptions options;
  options.sound.sounds = zintar::GameSoundPaths();  // decoded now, so that no sound waits for its file
  zintar::qt::QtPlatform platform(options);
  // In a browser Run does not return: the page's loop goes on, and the
  // platform ends the run (QtPlatform::Run).
  zintar::Program(platform).Run();
  return 0;
}
