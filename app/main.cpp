// The real game: Zintar on Qt.

#include <QApplication>
#ifdef Q_OS_WASM
#include <QFontDatabase>
#endif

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
#ifdef Q_OS_WASM
  // A browser lends a page none of the system's fonts: the windows' face
  // comes packed with the page.
  QFontDatabase::addApplicationFont(QStringLiteral("/fonts/LiberationSans-Regular.ttf"));
  QFontDatabase::addApplicationFont(QStringLiteral("/fonts/LiberationSans-Bold.ttf"));
#endif
  zintar::qt::QtOptions options;
  options.sound.sounds = zintar::GameSoundPaths();  // decoded now, so that no sound waits for its file
  zintar::qt::QtPlatform platform(options);
  // In a browser Run does not return: the page's loop goes on, and the
  // platform ends the run (QtPlatform::Run).
  zintar::Program(platform).Run();
  return 0;
}
