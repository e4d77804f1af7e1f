// Shortcut values and Qt key sequences, both ways.

#include "platform/qt/qt_keys.h"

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

}  // namespace zintar::qt
