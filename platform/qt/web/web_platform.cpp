// The Qt adapter's pieces of its own in a browser (qt_system.h): windows
// made visible where the page places them, the whole game fitted into the
// page's view with fingers as the mouse, the page's loop as the main loop,
// the page told of ticks and of the run's end, and what must be kept when
// the page goes away.

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <utility>

#include "platform/qt/qt_system.h"
#include "platform/qt/web/web_page.h"
#include "platform/qt/web/web_touch.h"
#include "platform/qt/web/web_view.h"

namespace zintar::qt::system {

namespace {

// The page is going away: no error box can be shown any more.
bool& PageHiding() {
  static bool hiding = false;
  return hiding;
}

}  // namespace

void ShowForm(QWidget* form) { form->setVisible(true); }

void NoteTick(const std::string& timer, unsigned interval, std::int64_t dueNs) {
  web::NoteTick(timer, interval, dueNs);
}

// A page that goes away (closed, reloaded, left) runs nothing after it:
// what must be kept is kept now, as a desktop session that may end keeps
// it. An error then goes to the browser's console.
void WhenProgramVanishes(std::function<void()> keep) {
  web::WhenPageHides([keep = std::move(keep)] {
    PageHiding() = true;
    keep();
    PageHiding() = false;
  });
}

void HandOverMainLoop(QWidget* mainForm) {
  web::FitView(mainForm);
  web::TakeTouchAsClicks(mainForm);
  QApplication::exec();
}

void RunEnded(std::function<void()> destroy) {
  QTimer::singleShot(1, [destroy = std::move(destroy)] {
    destroy();
    web::SayRunEnded();
  });
}

bool ReportWithoutBox(std::string_view message) {
  if (!PageHiding()) return false;
  std::fprintf(stderr, "Zintar: %.*s\n", static_cast<int>(message.size()), message.data());
  return true;
}

void PrepareErrorBox(QMessageBox& box) {
  box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

void RunSoon(QObject* context, std::function<void()> run) { QTimer::singleShot(1, context, std::move(run)); }

}  // namespace zintar::qt::system
