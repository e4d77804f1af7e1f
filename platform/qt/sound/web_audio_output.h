#pragma once
// The game's sound device in a browser: the page's Web Audio context. It
// keeps the rules of every output (output_policy.h) and only opens, plays
// and reports loss.
//
// A browser plays a page's sound only after the player's first click or
// key on it. The context is made when the game starts and waits, suspended,
// for that first gesture on the page (the credits window's Ok, as a rule):
// until then the device has not opened, and a sound asked for then goes by
// the clock, unheard, neither then nor late, as a sound asked for while a
// desktop has no sound server. The context's first run is the first
// session; a context the browser suspends or closes later ends its session
// ("the browser's audio has gone"), and the next run of it opens the next.
//
// Each clip is handed to the context whole and plays from its first sample
// at once, a new one cutting off the one before; the player times it by its
// own clock, which is the context's. A clip is turned into the context's
// buffer the first time it plays and kept: the clips are decoded once by
// the player. The device has no thread of its own: everything runs on the
// page's one thread, from the game's event loop or from the context's own
// events.
//
// The page reaches the context as window.zintar.audio: {ctx, master (a gain
// every clip goes through), buffers, node (the clip playing), session}.

#include <memory>

#include "platform/qt/sound/output_policy.h"

namespace zintar::qt {

// The page's Web Audio context; it fails to open where the browser has no
// Web Audio.
std::unique_ptr<SoundDevice> MakeWebAudioDevice();

}  // namespace zintar::qt
