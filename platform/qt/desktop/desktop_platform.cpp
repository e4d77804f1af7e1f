// The Qt adapter's pieces of its own on a desktop (Linux, Windows, any
// other): its windows show as the window manager places them, its main
// loop is its own, and its error boxes are the system's (qt_system.h).

#include <QMetaObject>
#include <QWidget>

#include "platform/qt/qt_platform.h"
#include "platform/qt/qt_system.h"

namespace zintar::qt {

void PrepareApplication() {}

namespace system {

void ShowForm(QWidget* form) { form->show(); }

void NoteTick(const std::string&, unsigned, std::int64_t) {}

void WhenProgramVanishes(std::function<void()>) {}

void HandOverMainLoop(QWidget*) {}

void RunEnded(std::function<void()>) {}

bool ReportWithoutBox(std::string_view) { return false; }

void PrepareErrorBox(QMessageBox&) {}

void RunSoon(QObject* context, std::function<void()> run) {
  QMetaObject::invokeMethod(context, std::move(run), Qt::QueuedConnection);
}

}  // namespace system
}  // namespace zintar::qt
