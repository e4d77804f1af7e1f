// The timer source's wake in a browser: one browser timeout, set to the
// earliest due time on the page's clock (performance.now(), to a fraction
// of a millisecond), so that the window timers keep the game's own due
// times there too. Qt's timers in a browser start each period from the
// moment they are set, and a handler that sets its timer again (every
// level's new interval) would shift the beat by however late its tick ran.
//
// A browser holds a timeout set from inside another timeout's callback,
// five deep or more, to at least 4 ms; the wake sets itself again from
// each tick, so two targets due 2 ms apart would have their second tick
// come 2 ms late. A timeout shorter than that is therefore set from a
// message posted to the page itself, a fresh task that no timeout nests in.
// A timeout waits whole milliseconds: it is set to the milliseconds left,
// rounded up, so a tick never comes early and at most a millisecond late.
// Nothing waits by spinning: the page's thread sleeps between ticks, which
// a laptop's or a phone's battery pays for otherwise.
//
// What the player sees is the frame: a tick's change must be in the first
// frame the page draws after the tick's due time. A timeout can come up to
// a millisecond after that, just behind the start of a frame; so while a
// timer is armed the wake also keeps an animation-frame callback of its
// own, asked for before Qt's in every frame, and there it delivers every
// tick whose due time has passed before Qt draws the windows. Each wake
// paints what its ticks changed at once (Qt would paint it from an event
// it posts to itself, run by a zero timeout after the frame): a tick
// delivered at a frame's start is in that frame.
//
// The page calls the wake through the game's exported entry, as it calls
// any of the game's callbacks, so that a tick whose handler shows a window
// modally (the statistics window at a game's end) pauses and resumes as
// any of the game's calls does.

#include <emscripten.h>

#include <QCoreApplication>
#include <QEvent>
#include <cmath>

#include "platform/qt/timers/timer_wake.h"

namespace zintar::qt {

namespace {

class BrowserTimeoutWake;
BrowserTimeoutWake* theWake = nullptr;  // the page has one event loop, the game one wake

EM_JS(void, zintar_wake_arm, (double dueMs), {
  let wake = Module.zintarWake;
  if (!wake) {
    wake = Module.zintarWake = { due: 0, timeout: 0, posted: false, frameAsked: false, channel: new MessageChannel() };
    window.zintar = window.zintar || {};
    window.zintar.ticksPaintedAtOnce = true;
    // The shortest timeout a browser gives as asked from inside another
    // timeout's callback, five deep.
    const NESTED_CLAMP_MS = 4;
    // Wakes the timer source while the tick it waits for is due, once for
    // each due time (a handler still showing a modal window holds its
    // timer's next due time back).
    wake.deliver = () => {
      while (wake.due !== 0 && wake.due <= performance.now()) {
        const due = wake.due;
        clearTimeout(wake.timeout);
        wake.timeout = 0;
        _zintar_timer_wake_expired();
        if (wake.due === due) break;
      }
    };
    // Sets the timeout to the due time. `fresh`: called from a task that no
    // timeout nests in (a posted message), where the timer source can be
    // woken at once; otherwise a timeout of under 4 ms, or a tick already
    // due, is left to a posted message.
    wake.setTimeout = (fresh) => {
      clearTimeout(wake.timeout);
      wake.timeout = 0;
      if (wake.due === 0) return;
      const left = wake.due - performance.now();
      if (fresh && left <= 0) {
        wake.deliver();
        return;
      }
      const ms = Math.ceil(left);
      if (ms >= NESTED_CLAMP_MS || (fresh && ms > 0)) {
        wake.timeout = setTimeout(() => {
          wake.timeout = 0;
          if (wake.due !== 0 && wake.due <= performance.now()) wake.deliver();
          else wake.setTimeout(false);  // came early: set again
        }, ms);
      } else if (!wake.posted) {
        wake.posted = true;
        wake.channel.port2.postMessage(0);
      }
    };
    wake.channel.port1.onmessage = () => {
      wake.posted = false;
      wake.setTimeout(true);
    };
    wake.frame = () => {
      wake.frameAsked = false;
      if (wake.due === 0) return;
      wake.askFrame();
      wake.deliver();
    };
    wake.askFrame = () => {
      if (wake.frameAsked) return;
      wake.frameAsked = true;
      requestAnimationFrame(wake.frame);
    };
  }
  wake.due = dueMs;
  if (dueMs === 0) {
    clearTimeout(wake.timeout);
    wake.timeout = 0;
    return;
  }
  wake.setTimeout(false);
  wake.askFrame();
});

class BrowserTimeoutWake final : public TimerWake {
 public:
  explicit BrowserTimeoutWake(std::function<void()> onExpired) : onExpired_(std::move(onExpired)) {
    theWake = this;
  }
  ~BrowserTimeoutWake() override {
    zintar_wake_arm(0);
    theWake = nullptr;
  }

  void Arm(std::int64_t dueNs) override {
    // On the page's clock in ms; 0: no timer is armed. A due time that has
    // passed wakes the source at once.
    zintar_wake_arm(dueNs > 0 ? static_cast<double>(dueNs) / 1e6 : 0);
  }
  const char* Kind() const override { return "browser timeout"; }

  void Expired() { onExpired_(); }

 private:
  std::function<void()> onExpired_;
};

}  // namespace

std::unique_ptr<TimerWake> TimerWake::Create(std::function<void()> onExpired) {
  if (theWake) return nullptr;  // one wake per page
  return std::make_unique<BrowserTimeoutWake>(std::move(onExpired));
}

std::int64_t TimerWake::NowNs() { return std::llround(emscripten_get_now() * 1e6); }

}  // namespace zintar::qt

extern "C" EMSCRIPTEN_KEEPALIVE void zintar_timer_wake_expired() {
  if (!zintar::qt::theWake) return;
  zintar::qt::theWake->Expired();
  // The windows the ticks changed are painted now, not after the frame.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
}
