#pragma once
// The sound player's output on Windows, written straight to the Windows
// audio engine (WASAPI, shared mode) rather than through Qt Multimedia:
// the twin of pulse_output.h.
//
// A thread of its own owns the audio client and serves the engine from the
// current clip each time the engine asks (event-driven), about 30 ms ahead,
// whatever the game's event loop is doing. Between sounds the stream is
// stopped, so an idle game does not wake at all. A new sound drops what the
// engine still holds of the one it cuts off and starts at once: the game's
// thread only marks the cut-off and wakes the output's thread.
//
// When to try the default device, how long the game waits for it, what the
// player is told when it goes and comes back, and how sessions are counted
// are the output policy's (output_policy.h). The device here is only
// opened, written to, flushed, and reported lost.

#include <functional>
#include <memory>
#include <thread>

#include "platform/qt/sound/output_policy.h"

namespace zintar::qt {

// The default render device, in the policy's format (converted by the
// engine where the device mixes another), or else, while the policy's
// format may still change, in the device's own mix format. Null only when
// its thread cannot start.
std::unique_ptr<SoundDevice> MakeWasapiDevice();

// How the device's thread is started: std::thread's own way, or a way that
// fails as a system out of threads fails (std::system_error), to show that
// such a device is null rather than an error out of the player.
using StartThread = std::function<std::thread(std::function<void()> loop)>;
std::unique_ptr<SoundDevice> MakeWasapiDeviceWith(const StartThread& start);

}  // namespace zintar::qt
