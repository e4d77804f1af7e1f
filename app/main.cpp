// The real game: Zintar on Qt.

#include <QApplication>
#ifdef Q_OS_WASM
#include <QFontDatabase>
#include <QProxyStyle>
#endif

#include "app/program.h"
#include "engine/game.h"
#include "platform/qt/qt_platform.h"

#ifdef Q_OS_WASM
namespace {

// The toolkit's look without its widget animations. The main window's
// layout places its contents through an animation whenever the style
// gives animations a duration, even one of no length, and an animation
// that ends is deleted later, by an outer event loop. In a browser a modal
// window's loop takes that pending deletion for work of its own and never
// pauses to let the page run.
class StillStyle final : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* data) const override {
    if (hint == QStyle::SH_Widget_Animation_Duration) return 0;
    return QProxyStyle::styleHint(hint, option, widget, data);
  }
};

}  // namespace
#endif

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
  QApplication::setStyle(new StillStyle);
  // A browser lends a page none of the system's fonts, and the toolkit
  // brings none of its own there: the one face of every window, menu and
  // box comes packed with the page.
  QFontDatabase::addApplicationFont(QStringLiteral("/fonts/LiberationSans-Regular.ttf"));
  QFontDatabase::addApplicationFont(QStringLiteral("/fonts/LiberationSans-Bold.ttf"));
  // The menus, title bars and boxes at the desktop's 9 points: the browser's
  // toolkit would take 12, and a menu bar 5 pixels taller than the
  // desktop's 19.
  QFont font = QApplication::font();
  font.setFamily(QStringLiteral("Liberation Sans"));
  font.setPointSize(9);
  QApplication::setFont(font);
#endif
  zintar::qt::QtOptions options;
  options.sound.sounds = zintar::GameSoundPaths();  // decoded now, so that no sound waits for its file
  zintar::qt::QtPlatform platform(options);
  // In a browser Run does not return: the page's loop goes on, and the
  // platform ends the run (QtPlatform::Run).
  zintar::Program(platform).Run();
  return 0;
}
