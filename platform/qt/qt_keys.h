#pragma once
// Shortcut values of the game's menu designs as Qt key sequences.

#include <QKeySequence>

#include "platform/types.h"

namespace zintar::qt {

// The key sequence of a stored shortcut: the virtual-key code in the low
// byte (letters, digits, F1 to F24, the keypad digits and the common
// editing and cursor keys), plus Shift, Ctrl and Alt. An empty sequence
// for 0 or for a key code without a Qt key.
QKeySequence ToKeySequence(ShortCut shortCut);

}  // namespace zintar::qt
