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
// come 2 ms late. The timeout is therefore set from a message posted to
// the page itself, a fresh task that no timeout nests in. A timeout waits
// whole milliseconds: it is set to the whole milliseconds left, and the
// last fraction of one is waited out in slices of 0.2 ms, each in a message
// the page posts to itself, a task of its own, so that the page's other
// work (a click, a frame) goes on between them and a tick comes neither
// early nor up to a millisecond late. A message for every turn of that
// wait would be thousands a second, and the browser's collection of their
// events held the page's thread for 5 ms every few seconds.
//
// The page's animation frame is the other thing a tick can wait behind: Qt
// draws the windows in an animation-frame callback, the better part of a
// millisecond, and a tick that falls due while it draws comes that late.
// While a timer is armed the wake therefore also keeps an animation-frame
// callback of its own, asked for before Qt's in every frame, so that it
// runs first: when a tick falls due within the frame's drawing time from
// there, the wake waits it out and wakes the timer source before Qt draws,
// and the frame then shows that tick's change as well.
//
// The page calls the wake through the game's exported entry, as it calls
// any of the game's callbacks, so that a tick whose handler shows a window
// modally (the statistics window at a game's end) pauses and resumes as
// any of the game's calls does.

#include <emscripten.h>

#include <cmath>

#include "platform/qt/timers/timer_wake.h"

namespace zintar::qt {

namespace {

class BrowserTimeoutWake;
BrowserTimeoutWake* theWake = nullptr;  // the page has one event loop, the game one wake

EM_JS(void, zintar_wake_arm, (double dueMs), {
  let wake = Module.zintarWake;
  if (!wake) {
    wake = Module.zintarWake = { due: 0, timeout: 0, posted: false, channel: new MessageChannel() };
    wake.post = () => {
      if (wake.posted) return;
      wake.posted = true;
      wake.channel.port2.postMessage(0);
    };
    // The last fraction of a millisecond is waited out in slices of this
    // length, a message each: short enough that a click or a frame waits
    // little behind one, long enough that the page does not post thousands
    // of messages a second, whose events the browser must then collect.
    const SLICE_MS = 0.2;
    // How far ahead of a due time the frame's callback waits for a tick:
    // about the longest Qt takes to draw a frame of a game under way.
    const FRAME_AHEAD_MS = 1.5;
    wake.frame = () => {
      wake.frameAsked = false;
      if (wake.due === 0) return;
      wake.askFrame();
      const start = performance.now();
      // Every tick due within the window, one after another, as long as
      // each wake moves the due time on (a handler still showing a modal
      // window holds its timer's next due time back).
      while (wake.due !== 0 && wake.due - start <= FRAME_AHEAD_MS) {
        const due = wake.due;
        while (performance.now() < due) {
        }
        clearTimeout(wake.timeout);
        wake.timeout = 0;
        _zintar_timer_wake_expired();
        if (wake.due === due) break;
      }
    };
    wake.askFrame = () => {
      if (wake.frameAsked) return;
      wake.frameAsked = true;
      requestAnimationFrame(wake.frame);
    };
    wake.channel.port1.onmessage = () => {
      wake.posted = false;
      clearTimeout(wake.timeout);
      wake.timeout = 0;
      if (wake.due === 0) return;
      let left = wake.due - performance.now();
      if (left > 0 && left < 1) {
        const until = Math.min(wake.due, performance.now() + SLICE_MS);
        while (performance.now() < until) {
        }
        left = wake.due - performance.now();
      }
      if (left <= 0) {
        _zintar_timer_wake_expired();
      } else if (left < 1) {
        wake.post();
      } else {
        wake.timeout = setTimeout(() => {
          wake.timeout = 0;
          wake.post();
        }, Math.floor(left));
      }
    };
  }
  wake.due = dueMs;
  if (dueMs === 0) {
    clearTimeout(wake.timeout);
    wake.timeout = 0;
    return;
  }
  wake.post();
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
  if (zintar::qt::theWake) zintar::qt::theWake->Expired();
}
