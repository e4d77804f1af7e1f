// The session's end turned into the game's own end.

#include "platform/qt/qt_session_end.h"

#include <QEvent>
#include <QGuiApplication>
#include <utility>

namespace zintar::qt {

SessionEnd::SessionEnd(std::function<void()> save, std::function<void()> end)
    : save_(std::move(save)), end_(std::move(end)) {
  // A desktop session manager asks the game to keep its data, then, unless
  // the logout is cancelled, to quit.
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    QObject::connect(app, &QGuiApplication::commitDataRequest, this, [this] { CommitData(); });
    app->installEventFilter(this);
    // Windows ends the process soon after its end-of-session message, in
    // which Qt says the application is about to quit: the switches are
    // saved there and then, before any event loop unwinds.
    QObject::connect(app, &QCoreApplication::aboutToQuit, this, [this] {
      CommitData();
      Ended();
    });
  }
  signals_ = SessionSignals::Watch([this] { Ended(); });
}

SessionEnd::~SessionEnd() {
  if (auto* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

void SessionEnd::CommitData() {
  if (!ended_) save_();
}

void SessionEnd::Ended() {
  if (ended_) return;
  ended_ = true;
  end_();
}

bool SessionEnd::eventFilter(QObject* watched, QEvent* event) {
  if (watched != QCoreApplication::instance() || event->type() != QEvent::Quit) return false;
  Ended();
  return true;
}

}  // namespace zintar::qt
