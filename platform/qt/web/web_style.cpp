// The toolkit's look in a browser: a style without widget animations and
// the one face that comes packed with the page (PrepareApplication).

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QProxyStyle>

#include "platform/qt/qt_platform.h"

namespace zintar::qt {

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

void PrepareApplication() {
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
}

}  // namespace zintar::qt
