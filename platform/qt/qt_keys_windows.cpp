// The virtual-key code of a key press on Windows: the native virtual key,
// which already names the key by its place in a layout of another script
// (qt_keys.h).

#include <QKeyEvent>

#include "platform/qt/qt_keys.h"

namespace zintar::qt {

int VirtualKeyOfPress(const QKeyEvent& e) {
  int vk = static_cast<int>(e.nativeVirtualKey() & 0xFF);
  // Windows names every key, the modifiers and punctuation keys too: a
  // key outside the set gives no shortcut, as elsewhere.
  if (vk != 0 && ToKeySequence(static_cast<ShortCut>(vk)).isEmpty()) return 0;
  if (vk == 0) vk = VirtualKeyOf(e.key(), e.modifiers().testFlag(Qt::KeypadModifier));
  return vk;
}

}  // namespace zintar::qt
