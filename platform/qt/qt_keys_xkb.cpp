// The virtual-key code of a key press where the native scan code is the
// XKB key code (X11 and Wayland; every system but Windows): by the key's
// symbol, else by its place on a US keyboard (qt_keys.h).

#include <QKeyEvent>

#include "platform/qt/qt_keys.h"

namespace zintar::qt {

namespace {

// The letter or digit at an XKB key code's place on a US keyboard (the
// evdev key codes of X11 and Wayland: the Linux input code plus 8); 0 for
// another key. The other keys of ToKeySequence's set (F1, the cursor keys
// ...) give the same symbol in every layout.
int VirtualKeyAtPlace(quint32 xkbKeyCode) {
  struct Row {
    quint32 first;
    const char* keys;
  };
  constexpr Row kRows[] = {{10, "1234567890"}, {24, "QWERTYUIOP"}, {38, "ASDFGHJKL"}, {52, "ZXCVBNM"}};
  for (const Row& row : kRows)
    for (quint32 i = 0; row.keys[i]; ++i)
      if (xkbKeyCode == row.first + i) return row.keys[i];
  return 0;
}

}  // namespace

int VirtualKeyOfPress(const QKeyEvent& e) {
  const int vk = VirtualKeyOf(e.key(), e.modifiers().testFlag(Qt::KeypadModifier));
  return vk != 0 ? vk : VirtualKeyAtPlace(e.nativeScanCode());
}

}  // namespace zintar::qt
