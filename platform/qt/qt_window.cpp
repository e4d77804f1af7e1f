// A window of the real game built from its design: the frame, the controls,
// the timers, the menu and the modal run.

#include "platform/qt/qt_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QIcon>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QTimerEvent>
#include <QWindow>
#include <algorithm>
#include <limits>

#include "platform/qt/click_area.h"
#include "platform/qt/qt_keys.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/qt_text.h"
#ifdef Q_OS_WASM
#include "platform/qt/web/web_page.h"
#endif
#ifdef ZINTAR_WITH_X11
#include "platform/qt/x11/x11_opacity.h"
#endif

namespace zintar::qt {

namespace {

// Shows a top-level form. Qt in a browser shows a window that is not a
// dialog over the page's whole canvas; the game's windows keep their
// designed sizes and places there too, so they are only made visible.
void ShowForm(QWidget* form) {
#ifdef Q_OS_WASM
  form->setVisible(true);
#else
  form->show();
#endif
}

}  // namespace

// The top-level Qt window: reports its activation and its close box to
// the game's window.
class FormWidget final : public QMainWindow {
 public:
  FormWidget(QtWindow& owner, QWidget* parent) : QMainWindow(parent), owner_(owner) {}

 protected:
  bool event(QEvent* e) override {
    if (e->type() == QEvent::WindowActivate) owner_.Activated();
    const bool result = QMainWindow::event(e);
    if (e->type() == QEvent::Show) owner_.Shown();
    return result;
  }

  void closeEvent(QCloseEvent* e) override {
    e->ignore();  // the game's window decides what closing means
    owner_.CloseBox();
  }

 private:
  QtWindow& owner_;
};

// ---------------------------------------------------------------- timers

namespace {

// Receives the ticks of the timer source as timer events.
class TickReceiver final : public QObject {
 public:
  explicit TickReceiver(std::function<void()> onTick) : onTick_(std::move(onTick)) {}

 protected:
  void timerEvent(QTimerEvent*) override { onTick_(); }

 private:
  std::function<void()> onTick_;
};

}  // namespace

QtTimer::QtTimer(QtPlatform& platform, const TimerDesign& design, Handler handler)
    : TimerWrites(design.interval), platform_(platform), name_(design.name), handler_(std::move(handler)) {
  const QString name = QString::fromStdString(name_);
  if (platform_.Timers().Supported()) {
    receiver_ = std::make_unique<TickReceiver>([this] {
#ifdef Q_OS_WASM
      web::NoteTick(name_, Interval(), platform_.Timers().TickDueNs());
#endif
      platform_.InvokeTick(handler_, platform_.Timers().TickDueNs());
    });
    receiver_->setObjectName(name);
    sourceId_ = platform_.Timers().Add(receiver_.get());
  } else {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setObjectName(name);
    QObject::connect(&timer_, &QTimer::timeout, [this] { platform_.Invoke(handler_); });
  }
  SetEnabled(design.enabled);
}

QtTimer::~QtTimer() {
  if (sourceId_) platform_.Timers().Remove(sourceId_);
}

void QtTimer::Halt() {
  halted_ = true;
  if (sourceId_)
    platform_.Timers().Stop(sourceId_);
  else
    timer_.stop();
}

void QtTimer::Rearm() {
  const bool run = Enabled() && Interval() != 0 && !halted_;
  if (sourceId_) {
    if (run)
      platform_.Timers().Start(sourceId_, static_cast<std::int64_t>(Interval()) * 1'000'000,
                               platform_.EventTimeNs());  // a fresh period from now
    else
      platform_.Timers().Stop(sourceId_);
    return;
  }
  if (!run) {
    timer_.stop();
    return;
  }
  const auto ms = static_cast<int>(std::min<std::uint32_t>(Interval(), std::numeric_limits<int>::max()));
  timer_.start(ms);  // a fresh period from now
}

// ---------------------------------------------------------------- menu items

QtMenuItem::QtMenuItem(QtWindow& window, const MenuItemDesign& design, QAction* action)
    : window_(window), design_(design), action_(action), checked_(design.checked), visible_(design.visible) {
  Render();
  action_->setVisible(visible_);
}

void QtMenuItem::Render() {
  // Only a checked item is checkable, so an unchecked one shows no box.
  action_->setCheckable(checked_);
  action_->setChecked(checked_);
}

void QtMenuItem::SetChecked(bool on) {
  checked_ = on;
  Render();
}

void QtMenuItem::SetVisible(bool on) {
  visible_ = on;
  action_->setVisible(on);
}

void QtMenuItem::Choose() {
  Render();  // undo the toggle Qt gives a checkable action
  if (!window_.Platform().TakesInput(window_)) return;
  if (design_.autoCheck) SetChecked(!checked_);
  window_.RunHandler(design_.onClick);
}

// ---------------------------------------------------------------- windows

QtWindow::QtWindow(QtPlatform& platform, const WindowDesign& design, HandlerTable handlers, QWidget* owner)
    : platform_(platform),
      design_(design),
      handlers_(design, std::move(handlers)),
      alphaBlend_(design.alphaBlend),
      alphaBlendValue_(design.alphaBlendValue),
      border_(design.borderStyle) {
  form_ = new FormWidget(*this, owner);
  try {
    Build();
  } catch (...) {
    delete form_.data();  // a design that cannot be built leaves nothing behind
    throw;
  }
}

void QtWindow::Build() {
  const WindowDesign& design = design_;
  form_->setWindowFlags(Flags());
  form_->setWindowTitle(ToQString(design.caption));
  // A design without an icon of its own shows the game's.
  form_->setWindowIcon(design.icon.empty() ? platform_.Icon() : QIcon(QStringLiteral(":/") + ToQString(design.icon)));
  // The window's colour is the client area's: the menu bar keeps the
  // toolkit's own colours.
  QPalette palette = form_->palette();
  palette.setColor(QPalette::Window, ToQColor(design.colour));

  auto* client = new ClickArea<QWidget>(form_);
  client->setAttribute(Qt::WA_NoMousePropagation);
  client->setAutoFillBackground(true);
  client->setPalette(palette);
  client->setFont(ToQFont(design.font));
  if (!design.onClick.empty()) client->SetOnClick([this] { RunHandler(design_.onClick); });
  client_ = client;
  form_->setCentralWidget(client_);

  BuildControls();
  for (const auto& t : design.timers)
    timers_.push_back(std::make_unique<QtTimer>(platform_, t, handlers_.Get(t.onTimer)));
  BuildMenu();

  form_->setFixedSize(design.clientWidth, design.clientHeight + MenuBarHeight());
  if (design.left || design.top) form_->move(design.left.value_or(0), design.top.value_or(0));
  ApplyOpacity();
}

QtWindow::~QtWindow() {
  for (auto& t : timers_) t->Halt();
  delete form_.data();  // the widgets go before the controls that point at them
}

void QtWindow::BuildControls() {
  for (const ControlDesign& c : design_.controls) {
    ControlContext ctx;
    ctx.parent = client_;
    if (!c.parent.empty()) {
      auto it = controlsByName_.find(c.parent);
      if (it == controlsByName_.end())
        throw PlatformError(design_.name + "." + c.name +
                            " names a parent that comes later or not at all: " + c.parent);
      ctx.parentControl = it->second;
      ctx.parent = it->second->ChildParent();
    }
    ctx.windowFont = design_.font;
    if (!c.onClick.empty()) ctx.onClick = [this, name = c.onClick] { RunHandler(name); };
    controls_.push_back(MakeControl(c, ctx));
    controlsByName_[c.name] = controls_.back().get();
  }
}

void QtWindow::BuildMenu() {
  if (design_.menu.empty()) return;
  menuBar_ = new QMenuBar(form_);
  form_->setMenuBar(menuBar_);
  std::map<std::string, QMenu*, std::less<>> menus;
  std::vector<std::pair<ShortCut, QAction*>> shortcuts;
  auto hasChildren = [this](const std::string& name) {
    return std::any_of(design_.menu.begin(), design_.menu.end(), [&](const auto& m) { return m.parent == name; });
  };
  for (const MenuItemDesign& m : design_.menu) {
    QString caption = ToQString(m.caption);
    caption.replace('&', QStringLiteral("&&"));  // captions carry no accelerators
    QAction* action = nullptr;
    if (hasChildren(m.name)) {
      QMenu* menu = new QMenu(caption, form_);
      menus[m.name] = menu;
      action = menu->menuAction();
    } else {
      action = new QAction(caption, form_);
    }
    if (m.parent.empty()) {
      menuBar_->addAction(action);
    } else {
      auto it = menus.find(m.parent);
      if (it == menus.end())
        throw PlatformError(design_.name + "." + m.name + " names a menu that comes later or not at all: " + m.parent);
      it->second->addAction(action);
    }
    const QKeySequence keys = ToKeySequence(m.shortCut);
    if (!keys.isEmpty()) {
      action->setShortcut(keys);
      action->setShortcutContext(Qt::WindowShortcut);
      // Shortcuts of a hidden menu would not fire: the window holds every
      // action as well, so they fire once whether the menu shows or not.
      form_->addAction(action);
      shortcuts.emplace_back(m.shortCut, action);
    }
    menu_.push_back(std::make_unique<QtMenuItem>(*this, m, action));
    QtMenuItem* item = menu_.back().get();
    QObject::connect(action, &QAction::triggered, form_, [item] { item->Choose(); });
  }
  // The keys act by their place too, whatever the keyboard layout, as a
  // Windows player's do (qt_keys.h); it goes with the window.
  if (!shortcuts.empty()) new PhysicalShortcuts(form_, std::move(shortcuts));
}

QMainWindow* QtWindow::Form() const { return form_.data(); }

Qt::WindowFlags QtWindow::Flags() const {
  if (border_ == BorderStyle::None) return Qt::Window | Qt::FramelessWindowHint;
  Qt::WindowFlags f =
      Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (design_.minimizeButton) f |= Qt::WindowMinimizeButtonHint;
  return f;
}

// The frame around the client area, read from the native window itself:
// the widget's own copy lags behind a change of border style. A borderless
// window has none; a window not yet made has none known.
QMargins QtWindow::Frame() const {
  if (border_ == BorderStyle::None || !form_->testAttribute(Qt::WA_WState_Created) || !form_->windowHandle()) return {};
  return form_->windowHandle()->frameMargins();
}

int QtWindow::MenuBarHeight() const { return menuBar_ && MenuBarShown(menu_) ? menuBar_->sizeHint().height() : 0; }

int QtWindow::Left() const { return form_->geometry().x() - Frame().left(); }
int QtWindow::Top() const { return form_->geometry().y() - Frame().top(); }
int QtWindow::Width() const { return form_->geometry().width() + Frame().left() + Frame().right(); }
int QtWindow::Height() const { return form_->geometry().height() + Frame().top() + Frame().bottom(); }

// Before the window first shows, Qt places its frame at the point given;
// afterwards the client area is placed from the frame known now.
void QtWindow::MoveOuter(int left, int top, const QMargins& f) {
  if (!form_->testAttribute(Qt::WA_WState_Created)) {
    form_->move(left, top);
    return;
  }
  form_->setGeometry(QRect(QPoint(left + f.left(), top + f.top()), form_->size()));
}

void QtWindow::SetLeft(int v) { MoveOuter(v, Top()); }
void QtWindow::SetTop(int v) { MoveOuter(Left(), v); }

void QtWindow::SetWidth(int v) {
  const QMargins f = Frame();
  form_->setFixedSize(std::max(0, v - f.left() - f.right()), form_->height());
}

void QtWindow::SetHeight(int v) {
  const QMargins f = Frame();
  form_->setFixedSize(form_->width(), std::max(0, v - f.top() - f.bottom()));
}

void QtWindow::ApplyOpacity() {
  form_->setWindowOpacity(alphaBlend_ ? std::clamp(alphaBlendValue_, 0, 255) / 255.0 : 1.0);
}

// GNOME's compositor (mutter 43, with XWayland) applies a window's opacity
// only once it has the window's first picture, and drops what was asked
// before: a window shown translucent would stay opaque. It gives the
// window no sign of when it has the picture, so a translucent window asks
// again a few times in its first seconds; the value is the same, so a
// window manager that took the first request shows no change.
void QtWindow::Shown() {
#ifdef ZINTAR_WITH_X11
  if (!alphaBlend_ || !x11::OnX11()) return;
  // mutter had the picture about 30 ms after the show on a two-core machine
  // busy with a build; the later tries are for a slower one.
  for (const int ms : {100, 300, 1000, 3000}) {
    QTimer::singleShot(ms, form_.data(), [this] {
      if (alphaBlend_ && form_->isVisible() && form_->windowHandle()) x11::RewriteOpacity(*form_->windowHandle());
    });
  }
#endif
}

void QtWindow::SetAlphaBlend(bool on) {
  alphaBlend_ = on;
  ApplyOpacity();
}

void QtWindow::SetAlphaBlendValue(int v) {
  alphaBlendValue_ = v;
  ApplyOpacity();
}

// The window is rebuilt in place: the outer rectangle, the menu bar, the
// contents and the opacity stay. A title bar brings its frame back.
void QtWindow::SetBorderStyle(BorderStyle s) {
  if (s == border_) return;
  const QRect outer(Left(), Top(), Width(), Height());
  const bool shown = form_->isVisible();
  if (border_ != BorderStyle::None) titledFrame_ = Frame();
  border_ = s;
  form_->setWindowFlags(Flags());  // hides the window
  if (shown) ShowForm(form_);
  // A window manager frames the shown window a moment later: until then
  // the frame it gave the window before stands for the one to come.
  QMargins f = Frame();
  if (s != BorderStyle::None && f.isNull()) f = titledFrame_;
  form_->setFixedSize(std::max(0, outer.width() - f.left() - f.right()),
                      std::max(0, outer.height() - f.top() - f.bottom()));
  MoveOuter(outer.left(), outer.top(), f);
  ApplyOpacity();
  if (shown && !modal_) {
    form_->activateWindow();
#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
    // Where the native window keeps the focus through the rebuild, Qt
    // reports no new activation, and its widgets would stay inactive.
    if (!QApplication::activeWindow() && QGuiApplication::focusWindow() == form_->windowHandle())
      QApplication::setActiveWindow(form_);
#endif
  }
}

bool QtWindow::Showing() const { return form_->isVisible(); }

void QtWindow::ShowNormal() {
  ShowForm(form_);
  form_->raise();
  form_->activateWindow();
}

void QtWindow::ShowModal() {
  if (modal_ || platform_.Ending()) return;
  modal_ = true;
  shownModally_ = true;
  platform_.ModalStarted(*this);
  form_->setWindowModality(Qt::ApplicationModal);
  ShowForm(form_);
  form_->raise();
  form_->activateWindow();
  QEventLoop loop;
  modalLoop_ = &loop;
  if (modal_) loop.exec(QEventLoop::DialogExec);
  modalLoop_ = nullptr;
  modal_ = false;
  if (form_) {
    form_->hide();
    form_->setWindowModality(Qt::NonModal);
  }
  platform_.ModalEnded(*this);
}

void QtWindow::Close() {
  if (modal_) {
    modal_ = false;
    form_->hide();
    if (modalLoop_) modalLoop_->quit();
  } else if (platform_.IsMain(*this)) {
    form_->hide();
    platform_.EndRun();  // closing the main window ends the program
  } else {
    form_->hide();
  }
}

void QtWindow::CloseBox() { Close(); }

void QtWindow::Activated() { platform_.WindowActivated(*this); }

Control* QtWindow::FindControl(std::string_view name) {
  auto it = controlsByName_.find(name);
  return it == controlsByName_.end() ? nullptr : it->second;
}

QWidget* QtWindow::ControlWidget(std::string_view name) {
  auto it = controlsByName_.find(name);
  return it == controlsByName_.end() ? nullptr : it->second->Widget();
}

Timer* QtWindow::FindTimer(std::string_view name) {
  return FindNamed(timers_, name, [](const QtTimer& t) -> const std::string& { return t.Name(); });
}

QtMenuItem* QtWindow::Item(std::string_view name) {
  return FindNamed(menu_, name, [](const QtMenuItem& m) -> const std::string& { return DesignNameOf(m); });
}

MenuItem* QtWindow::FindMenuItem(std::string_view name) { return Item(name); }

ChartSeries* QtWindow::FindSeries(std::string_view name) {
  for (auto& c : controls_)
    if (ChartSeries* s = c->FindSeries(name)) return s;
  return nullptr;
}

void QtWindow::RunHandler(const std::string& handlerName) { handlers_.Run(handlerName, platform_); }

void QtWindow::HaltTimers() {
  for (auto& t : timers_) t->Halt();
}

}  // namespace zintar::qt
