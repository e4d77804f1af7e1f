// The stamp of a time of day. (The game state's initial values are its
// fields' initializers in game_state.h.)

#include "engine/game_state.h"

#include <cmath>

namespace zintar {

Stamp StampOf(double timeOfDay) {
  const double v = std::trunc(timeOfDay * 1000000.0);
  // The clock gives a fraction of a day in [0, 1); anything else is clamped
  // so that a broken clock cannot make the conversion undefined.
  if (!(v >= 0.0)) return 0;
  if (v > 2147483647.0) return 2147483647;
  return static_cast<Stamp>(v);
}

}  // namespace zintar
