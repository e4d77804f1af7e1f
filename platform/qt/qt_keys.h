#pragma once
// Shortcut values of the game's menu designs as Qt key sequences, and the
// shortcut value of a key press taken from the key pressed rather than
// from the symbol the active keyboard layout gives it.

#include <QKeySequence>
#include <QObject>
#include <QPointer>
#include <utility>
#include <vector>

#include "platform/types.h"

class QAction;
class QKeyEvent;
class QWidget;

namespace zintar::qt {

// The key sequence of a stored shortcut: the virtual-key code in the low
// byte (letters, digits, F1 to F24, the keypad digits and the common
// editing and cursor keys), plus Shift, Ctrl and Alt. An empty sequence
// for 0 or for a key code without a Qt key.
QKeySequence ToKeySequence(ShortCut shortCut);

// The stored shortcut value of a key press, as Windows would
// give it: the virtual-key code of the key plus Shift, Ctrl and Alt; 0 for
// a key without a virtual-key code of ToKeySequence's set. A layout that
// writes Latin letters names the key by its symbol, as Windows' virtual
// keys follow such a layout. A layout of another script (Russian: Ctrl+M
// gives "ь") names it by its place: on Windows the native virtual key
// already is that code; on Linux (X11 and Wayland) the native scan code is
// the XKB key code, which names the same key whatever the layout, and is
// read as the key at that place on a US keyboard.
ShortCut ShortCutOfKeyPress(const QKeyEvent& e);

// The virtual-key code of a Qt key, the inverse of ToKeySequence; 0 for a
// key outside its set (the letters of other scripts among them).
int VirtualKeyOf(int key, bool keypad);

// The virtual-key code of a key press, by its symbol or by its place as
// ShortCutOfKeyPress says; 0 for a key outside ToKeySequence's set. One
// per system, in a file of its own: qt_keys_windows.cpp (the native
// virtual key), qt_keys_xkb.cpp (the XKB key code, elsewhere).
int VirtualKeyOfPress(const QKeyEvent& e);

// Chooses a window's menu items by the physical keys of their shortcuts:
// an application-wide event filter that takes every key press meant for
// the window (or for one of its pop-up menus) whose ShortCutOfKeyPress is
// one of the items' shortcuts. It claims the press's ShortcutOverride, so
// that Qt's own shortcut matching, which goes by the layout's symbols, sees
// none of these presses, and triggers the item's action once on the key
// press itself, which goes no further. So each press acts once, with a
// Latin layout, with a Russian one alone and with both; whatever the
// visibility of the item or of its menu. Whether a modal window stops the
// item is the action's handler's business. Installed on the application
// while it lives; it goes with the window.
class PhysicalShortcuts final : public QObject {
 public:
  PhysicalShortcuts(QWidget* window, std::vector<std::pair<ShortCut, QAction*>> shortcuts);
  ~PhysicalShortcuts() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool ForWindow(QObject* receiver) const;
  QAction* ActionOf(const QKeyEvent& e) const;

  QPointer<QWidget> window_;
  std::vector<std::pair<ShortCut, QAction*>> shortcuts_;
};

}  // namespace zintar::qt
