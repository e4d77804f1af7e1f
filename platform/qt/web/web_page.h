#pragma once
// The page the game runs in, in a browser: what the game tells it and what
// it hears from it. The page's own script (web/index.html) reads what the
// game tells it from window.zintar.

#include <cstdint>
#include <functional>
#include <string>

namespace zintar::qt::web {

// `hiding` runs, once each time, when the page goes away (closed, reloaded,
// left for another address): the last moment at which the game can keep
// anything, and it must do so at once, since the page runs nothing after.
void WhenPageHides(std::function<void()> hiding);

// Tells the page that the game's run has ended ("Выход", or the main
// window closed): the page says so where the game was.
void SayRunEnded();

// Tells the page that a window timer ticks, just before its handler runs:
// window.zintar.onTick(name, interval, time, due), where the page set it,
// gets the timer's design name, its interval in ms, performance.now() and
// the tick's due time on the same clock. The timing bench measures the tick
// spacing in a browser from it, and how late each tick came.
void NoteTick(const std::string& timer, unsigned interval, std::int64_t dueNs);

}  // namespace zintar::qt::web
