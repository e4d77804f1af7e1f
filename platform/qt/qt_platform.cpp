// The Qt adapter's application: windows, modal runs, error boxes, the clock
// and the pointer.

#include "platform/qt/qt_platform.h"

#include <QApplication>
#include <QCursor>
#include <QDateTime>
#include <QEventLoop>
#include <QLocale>
#include <QMainWindow>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTime>
#include <algorithm>
#include <utility>

#include "platform/qt/qt_registry.h"
#include "platform/qt/qt_session_end.h"
#include "platform/qt/qt_system.h"
#include "platform/qt/qt_text.h"
#include "platform/text.h"
#include "platform/window_rules.h"

namespace zintar::qt {

namespace {

constexpr std::int64_t kDayMs = 86400000;

// The locale's long time format without its time-zone part; "HH:mm:ss"
// when that format does not show seconds.
QString LongTimeFormat() {
  QString f = QLocale::system().timeFormat(QLocale::LongFormat);
  static const QRegularExpression zone(QStringLiteral("\\s*\\bt+\\b\\s*"));
  f.remove(zone);
  f = f.trimmed();
  if (!f.contains('s') || !f.contains('m') || !(f.contains('h') || f.contains('H'))) f = QStringLiteral("HH:mm:ss");
  return f;
}

}  // namespace

std::optional<std::string> SessionPlatform(const std::function<std::string(const char* name)>& variable) {
  if (!variable("QT_QPA_PLATFORM").empty()) return std::nullopt;
  if (variable("WAYLAND_DISPLAY").empty() || variable("DISPLAY").empty()) return std::nullopt;
  return "xcb";
}

QtPlatform::QtPlatform(QtOptions options) : options_(std::move(options)) {
  // The program ends when the main window closes, not with its last window.
  QGuiApplication::setQuitOnLastWindowClosed(false);
  sound_ = std::make_unique<QtSoundPlayer>(options_.sound);
  // A session that may end saves what the program asked it to, at once;
  // the session's end closes the main window, as "Выход" does.
  sessionEnd_ = std::make_unique<SessionEnd>(
      [this] {
        if (sessionSave_ && !ending_) Invoke(sessionSave_);
      },
      [this] {
        if (QtWindow* main = Main(); main && !ending_) main->Close();
      });
  // In a browser the page may go away under the game: the switches are
  // kept then, as a desktop session that may end keeps them.
  system::WhenProgramVanishes([this] {
    if (sessionSave_ && !ending_) Invoke(sessionSave_);
  });
}

QtPlatform::~QtPlatform() {
  for (auto& w : windows_) w->HaltTimers();
  while (!windows_.empty()) windows_.pop_back();  // the main window last
}

std::unique_ptr<Registry> QtPlatform::CreateRegistry() {
  return std::make_unique<QtRegistry>(options_.settingsFile, options_.systemRoot);
}

Window& QtPlatform::CreateWindow(const WindowDesign& design, HandlerTable handlers,
                                 const std::function<void(Window&)>& bind) {
  QWidget* owner = windows_.empty() ? nullptr : windows_.front()->Form();
  if (icon_.isNull() && !design.icon.empty()) {
    icon_ = QIcon(QStringLiteral(":/") + ToQString(design.icon));
    // Any window Qt itself opens for the program shows it too.
    QApplication::setWindowIcon(icon_);
  }
  return AddWindow(windows_, std::make_unique<QtWindow>(*this, design, std::move(handlers), owner), bind);
}

QtWindow* QtPlatform::FindWindow(std::string_view name) {
  return FindNamed(windows_, name, [](const QtWindow& w) -> const std::string& { return DesignNameOf(w); });
}

void QtPlatform::Run() {
  QtWindow* main = Main();
  if (!main || ending_) return;
  main->ShowNormal();
  // In a browser the page's loop is the main loop, and this never returns:
  // the run ends in EndRun.
  system::HandOverMainLoop(main->Form());
  QEventLoop loop;
  mainLoop_ = &loop;
  if (!ending_) loop.exec();
  mainLoop_ = nullptr;
  ending_ = true;
}

void QtPlatform::EndRun() {
  ending_ = true;
  // Modal runs end first: the main loop can only stop once they have.
  for (auto it = modalStack_.rbegin(); it != modalStack_.rend(); ++it) (*it)->Close();
  if (mainLoop_) mainLoop_->quit();
  system::RunEnded([this] { DestroyWindows(); });
}

void QtPlatform::DestroyWindows() {
  if (destroyed_) return;
  destroyed_ = true;
  ending_ = true;
  // No tick may reach a window that is going, even while a destroy event
  // shows an error box.
  for (auto& w : windows_) w->HaltTimers();
  DestroyInReverseOrder(windows_, [](QtWindow& w) { w.Form()->hide(); });
  lastActive_ = nullptr;
  while (!windows_.empty()) windows_.pop_back();  // the main window last
}

void QtPlatform::Invoke(const Handler& h) {
  if (!h) return;
  // A click or a menu command inside a tick's modal window is not that tick.
  const std::int64_t outer = std::exchange(tickDue_, 0);
  RunGuarded(h, *this);
  tickDue_ = outer;
}

void QtPlatform::InvokeTick(const Handler& h, std::int64_t dueNs) {
  if (!h) return;
  const std::int64_t outer = std::exchange(tickDue_, dueNs);
  RunGuarded(h, *this);
  tickDue_ = outer;
}

std::int64_t QtPlatform::EventTimeNs() const { return tickDue_ ? tickDue_ : TimerSource::NowNs(); }

void QtPlatform::ShowError(std::string_view message) {
  if (options_.errorSink) {
    options_.errorSink(std::string(message));
    return;
  }
  if (system::ReportWithoutBox(message)) return;
  QWidget* parent = nullptr;
  if (!modalStack_.empty())
    parent = modalStack_.back()->Form();
  else if (Main() && Main()->Showing())
    parent = Main()->Form();
  QMessageBox box(QMessageBox::Critical, ToQString(title_), ToQString(message), QMessageBox::Ok, parent);
  box.setWindowIcon(icon_);
  system::PrepareErrorBox(box);
  box.exec();
}

void QtPlatform::ModalStarted(QtWindow& w) { modalStack_.push_back(&w); }

void QtPlatform::ModalEnded(QtWindow& w) {
  std::erase(modalStack_, &w);
  // Without a window manager nobody gives the focus back: hand it to the
  // main window. The hand-back runs no activation event (WindowActivated).
  QtWindow* main = Main();
  if (main && main != &w && !ending_ && main->Showing()) {
    if (modalStack_.empty())
      main->Form()->activateWindow();
    else
      modalStack_.back()->Form()->activateWindow();
  }
}

void QtPlatform::WindowActivated(QtWindow& w) {
  QtWindow* previous = lastActive_;
  lastActive_ = &w;
  if (previous == &w || (previous && previous->ShownModally())) return;
  const std::string& handler = w.Design().onActivate;
  if (handler.empty() || ending_) return;
  // The event runs from the event loop, not inside Qt's activation, since
  // it may show a window modally.
  system::RunSoon(w.Form(), [this, &w, handler] {
    if (!ending_) w.RunHandler(handler);
  });
}

double QtPlatform::TimeOfDay() const {
  return static_cast<double>(QTime::currentTime().msecsSinceStartOfDay()) / static_cast<double>(kDayMs);
}

std::int64_t QtPlatform::UnixSeconds() const { return QDateTime::currentSecsSinceEpoch(); }

std::string QtPlatform::TimeText(double timeOfDay) const {
  return QTime::fromMSecsSinceStartOfDay(MillisecondOfDay(timeOfDay)).toString(LongTimeFormat()).toStdString();
}

Point QtPlatform::Position() const {
  const QPoint p = QCursor::pos();
  return {p.x(), p.y()};
}

}  // namespace zintar::qt
