// Shortcut values and Qt key sequences, both ways, and the menu shortcuts
// that go by the key pressed.

#include "platform/qt/qt_keys.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QWidget>
#include <utility>

namespace zintar::qt {

namespace {

struct KeyPair {
  int vk;
  Qt::Key key;
};

constexpr KeyPair kNamedKeys[] = {
    {0x08, Qt::Key_Backspace}, {0x09, Qt::Key_Tab},    {0x0D, Qt::Key_Return},   {0x1B, Qt::Key_Escape},
    {0x20, Qt::Key_Space},     {0x21, Qt::Key_PageUp}, {0x22, Qt::Key_PageDown}, {0x23, Qt::Key_End},
    {0x24, Qt::Key_Home},      {0x25, Qt::Key_Left},   {0x26, Qt::Key_Up},       {0x27, Qt::Key_Right},
    {0x28, Qt::Key_Down},      {0x2D, Qt::Key_Insert}, {0x2E, Qt::Key_Delete},
};

}  // namespace

int VirtualKeyOf(int key, bool keypad) {
  if (keypad && key >= Qt::Key_0 && key <= Qt::Key_9) return 0x60 + (key - Qt::Key_0);
  if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) return key;
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return 0x70 + (key - Qt::Key_F1);
  for (const auto& k : kNamedKeys)
    if (k.key == key) return k.vk;
  return 0;
}

QKeySequence ToKeySequence(ShortCut shortCut) {
  const int vk = shortCut & 0xFF;
  Qt::KeyboardModifiers mods;
  if (shortCut & kShift) mods |= Qt::ShiftModifier;
  if (shortCut & kCtrl) mods |= Qt::ControlModifier;
  if (shortCut & kAlt) mods |= Qt::AltModifier;

  int key = 0;
  if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) {
    key = vk;  // Qt's letter and digit keys share the virtual-key codes
  } else if (vk >= 0x70 && vk <= 0x87) {
    key = Qt::Key_F1 + (vk - 0x70);
  } else if (vk >= 0x60 && vk <= 0x69) {
    key = Qt::Key_0 + (vk - 0x60);
    mods |= Qt::KeypadModifier;
  } else {
    for (const auto& k : kNamedKeys)
      if (k.vk == vk) key = k.key;
  }
  if (key == 0) return {};
  return QKeySequence(QKeyCombination(mods, static_cast<Qt::Key>(key)));
}

ShortCut ShortCutOfKeyPress(const QKeyEvent& e) {
  const Qt::KeyboardModifiers mods = e.modifiers();
  if (mods & Qt::MetaModifier) return 0;  // no stored shortcut holds the Windows key
  const int vk = VirtualKeyOfPress(e);
  if (vk == 0) return 0;
  ShortCut s = static_cast<ShortCut>(vk);
  if (mods & Qt::ShiftModifier) s |= kShift;
  if (mods & Qt::ControlModifier) s |= kCtrl;
  if (mods & Qt::AltModifier) s |= kAlt;
  return s;
}

PhysicalShortcuts::PhysicalShortcuts(QWidget* window, std::vector<std::pair<ShortCut, QAction*>> shortcuts)
    : QObject(window), window_(window), shortcuts_(std::move(shortcuts)) {
  QCoreApplication::instance()->installEventFilter(this);
}

PhysicalShortcuts::~PhysicalShortcuts() {
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

// The window's own widgets, and its pop-up menus, which are windows of
// their own made with the window as their parent.
bool PhysicalShortcuts::ForWindow(QObject* receiver) const {
  if (!window_ || !receiver->isWidgetType()) return false;
  QWidget* top = static_cast<QWidget*>(receiver)->window();
  while (top != window_ && qobject_cast<QMenu*>(top) && top->parentWidget()) top = top->parentWidget()->window();
  return top == window_;
}

QAction* PhysicalShortcuts::ActionOf(const QKeyEvent& e) const {
  const ShortCut s = ShortCutOfKeyPress(e);
  if (s == 0) return nullptr;
  for (const auto& [shortCut, action] : shortcuts_)
    if (shortCut == s) return action;
  return nullptr;
}

bool PhysicalShortcuts::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress) return false;
  if (!ForWindow(watched)) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  QAction* action = ActionOf(*key);
  if (!action) return false;
  key->accept();
  // The override is only the question whether the window takes the press
  // itself: it does, and acts when the press itself comes.
  if (type == QEvent::KeyPress && (!key->isAutoRepeat() || action->autoRepeat())) action->trigger();
  return true;
}

}  // namespace zintar::qt
