#pragma once
// The sound player's output on a PulseAudio server (or PipeWire's PulseAudio
// service), written to directly rather than through Qt Multimedia.
//
// Why: a hit sound must be heard at once. Through a Qt audio sink the game
// had to keep the sink fed with silence from its own event loop, every 10 ms
// into a 100 ms buffer: each sound waited behind that buffer, the idle game
// woke a hundred times a second to feed silence, and a stalled event loop
// starved the sink. Here the server asks for samples on a thread of the
// PulseAudio client library, which serves them straight from the current
// clip, whatever the game's event loop is doing. The stream keeps a short
// buffer while a clip plays and is paused (corked) between sounds, so an
// idle game does not wake at all. A new sound flushes what the server still
// holds of the one it cuts off and starts at once.
//
// Every connection is made on the client library's thread; when to try,
// how long the game waits, what the player is told when the server goes
// and comes back, and how sessions are counted are the output policy's
// (output_policy.h). The server here is only connected, written to,
// flushed, and reported lost.

#include <functional>
#include <memory>

#include "platform/qt/sound/output_policy.h"

namespace zintar::qt {

// The audio server the environment names (PULSE_SERVER, or the user's
// own), never started for the game. Null only when the client library
// cannot run at all.
std::unique_ptr<SoundDevice> MakePulseDevice();

// The moments of the client library's thread at which the server's reports
// are handled: it asks for samples, or tells that what it held ran dry.
enum class PulseMoment { Writable, Underflow };
// Called on the client library's thread at each such moment, before the
// report is handled; what it does holds the thread up there, as a busy
// machine may. The game passes nothing.
using PulseHold = std::function<void(PulseMoment)>;
std::unique_ptr<SoundDevice> MakePulseDeviceWith(PulseHold hold);

}  // namespace zintar::qt
