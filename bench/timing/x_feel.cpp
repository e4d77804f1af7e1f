/*
 * Times how long a button press takes to reach a handler and how long a drawing takes to be
 * reported back by the X server. The clicker and the damage watch each open their own connection,
 * which only their worker thread uses until it is joined, so no lock guards the Xlib calls.
 * RunXFloor drives both against its own window, gathers presses, drawings and reports while it
 * runs, and pairs them up after the loop. All moments are compared on the NowNs() scale.
 */
#include "bench/timing/x_feel.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>

#include "bench/timing/bench_system.h"

namespace zintar::bench {

namespace {

// A stamp's millisecond on the NowNs() scale, read at nowNs: the server's
// time is the clock's milliseconds cut to 32 bits.
std::int64_t StampNs(std::int64_t nowNs, unsigned long stamp) {
  const std::int64_t nowMs = nowNs / 1'000'000;
  // Unsigned subtraction survives the wrap at 32 bits: at nowMs 4294967300 the low bits are 4, and
  // a stamp of 4294967290 gives back = 10. The signed result also allows a stamp slightly ahead of
  // nowMs; the two must lie within about 24 days of each other.
  const auto back = static_cast<std::int32_t>(static_cast<std::uint32_t>(nowMs) - static_cast<std::uint32_t>(stamp));
  return (nowMs - back) * 1'000'000;
}

}  // namespace

void MeasurePresses(const std::vector<XPress>& presses, const std::vector<std::int64_t>& sent, XFelt& felt) {
  for (const XPress& p : presses) {
    const std::int64_t stampNs = StampNs(p.handledNs, p.stamp);
    felt.inputStampMs.push_back(static_cast<double>(p.handledNs - stampNs) / 1e6);
    // sent must be ascending; the element before s is the last click sent no later than the
    // handling. Stamped 1000 ms, sent at 1000.4 and handled at 1001.0, a press counts 1.0 ms from
    // the stamp and 0.6 ms in inputMs. With no earlier click the stamp alone is used.
    auto s = std::upper_bound(sent.begin(), sent.end(), p.handledNs);
    const std::int64_t from = s == sent.begin() ? stampNs : std::max(stampNs, *(s - 1));
    felt.inputMs.push_back(static_cast<double>(p.handledNs - from) / 1e6);
  }
}

// ---------------------------------------------------------------- clicks

struct XClicker::Impl {
  struct Request {
    int x, y;
    std::int64_t atNs;
  };
  Display* dpy = nullptr;
  std::thread thread;
  // Guards queue, sent and stop, which the worker shares with the callers.
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<Request> queue;
  std::vector<std::int64_t> sent;
  bool stop = false;

  void Run() {
    std::unique_lock lock(mutex);
    for (;;) {
      wake.wait(lock, [&] { return stop || !queue.empty(); });
      // Stopping drops the requests still queued, but a click under way has been completed by now,
      // so the button is not left pressed.
      if (stop) return;
      const Request r = queue.front();
      queue.pop_front();
      // Unlocked while sleeping and sending, so that Click() and Sent() need not wait for a whole
      // click.
      lock.unlock();
      SleepUntilNs(r.atNs - 5'000'000);
      XTestFakeMotionEvent(dpy, -1, r.x, r.y, CurrentTime);
      XFlush(dpy);
      SleepUntilNs(r.atNs);
      const std::int64_t now = NowNs();
      XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
      XFlush(dpy);
      lock.lock();
      // Added after the flush, so a handler may already have the press before Sent() lists it.
      sent.push_back(now);
      lock.unlock();
      // Requests are served one at a time: one due 30 ms after this press goes out late, after the
      // release.
      SleepUntilNs(r.atNs + 40'000'000);  // a player's click holds the button a while
      XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
      XFlush(dpy);
      lock.lock();
    }
  }
};

XClicker::XClicker() : d_(std::make_unique<Impl>()) {
  d_->dpy = XOpenDisplay(nullptr);
  if (!d_->dpy) {
    std::fprintf(stderr, "the clicks: cannot open the display\n");
    return;
  }
  int event, error, major, minor;
  if (!XTestQueryExtension(d_->dpy, &event, &error, &major, &minor)) {
    std::fprintf(stderr, "the clicks: the display has no XTest extension\n");
    XCloseDisplay(d_->dpy);
    // A null display is what Ok() reports as failure, and it keeps the destructor from closing the
    // connection twice.
    d_->dpy = nullptr;
    return;
  }
  d_->thread = std::thread([this] { d_->Run(); });
}

XClicker::~XClicker() {
  if (d_->thread.joinable()) {
    {
      std::lock_guard lock(d_->mutex);
      // Set under the mutex, or the worker could test the condition, miss the change and sleep
      // through the notification.
      d_->stop = true;
    }
    d_->wake.notify_one();
    d_->thread.join();
  }
  if (d_->dpy) XCloseDisplay(d_->dpy);
}

bool XClicker::Ok() const { return d_->dpy != nullptr; }

void XClicker::Click(int x, int y, std::int64_t atNs) {
  {
    std::lock_guard lock(d_->mutex);
    // Served in the order queued, not sorted by atNs, so callers should ask for clicks in time
    // order.
    d_->queue.push_back({x, y, atNs});
  }
  d_->wake.notify_one();
}

std::vector<std::int64_t> XClicker::Sent() {
  std::lock_guard lock(d_->mutex);
  return d_->sent;
}

// ---------------------------------------------------------------- damage

struct XDamageWatch::Impl {
  Display* dpy = nullptr;
  Damage damage = 0;
  int eventBase = 0;
  std::thread thread;
  std::atomic<bool> stop{false};
  // Written by the worker without a lock; Finish() reads it only after the join.
  std::vector<XDamageSeen> seen;

  void Run() {
    pollfd fd{ConnectionNumber(dpy), POLLIN, 0};
    while (!stop.load()) {
      // XPending comes first because events already in Xlib's own queue do not make the socket
      // readable. The 50 ms limit bounds how long a stop request goes unnoticed.
      if (XPending(dpy) == 0 && poll(&fd, 1, 50) <= 0) continue;
      const std::int64_t now = NowNs();  // every event of this read arrived together
      while (XPending(dpy) > 0) {
        XEvent e;
        XNextEvent(dpy, &e);
        if (e.type != eventBase + XDamageNotify) continue;
        const auto& d = reinterpret_cast<const XDamageNotifyEvent&>(e);
        seen.push_back({now, d.area.x, d.area.y, d.area.width, d.area.height});
      }
    }
  }
};

XDamageWatch::XDamageWatch(unsigned long window) : d_(std::make_unique<Impl>()) {
  d_->dpy = XOpenDisplay(nullptr);
  if (!d_->dpy) {
    std::fprintf(stderr, "the frames: cannot open the display\n");
    return;
  }
  int error;
  if (!XDamageQueryExtension(d_->dpy, &d_->eventBase, &error)) {
    std::fprintf(stderr, "the frames: the display has no DAMAGE extension\n");
    XCloseDisplay(d_->dpy);
    d_->dpy = nullptr;
    return;
  }
  // Every drawing request reported as it is done, not only the first into
  // an undamaged window.
  d_->damage = XDamageCreate(d_->dpy, window, XDamageReportRawRectangles);
  // Waits until the server has handled the request, so drawing done after the constructor returns
  // is reported.
  XSync(d_->dpy, False);
  d_->seen.reserve(100000);
  d_->thread = std::thread([this] { d_->Run(); });
}

XDamageWatch::~XDamageWatch() {
  Finish();
  if (d_->dpy) XCloseDisplay(d_->dpy);
}

bool XDamageWatch::Ok() const { return d_->dpy != nullptr; }

std::vector<XDamageSeen> XDamageWatch::Finish() {
  // A second call finds no thread to join and returns the same list, so the destructor can call
  // this after the owner has.
  if (d_->thread.joinable()) {
    d_->stop = true;
    d_->thread.join();
  }
  return d_->seen;
}

// ---------------------------------------------------------------- floor

bool RunXFloor(double seconds, XFelt& felt) {
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) {
    std::fprintf(stderr, "the floor: cannot open the display\n");
    return false;
  }
  // A window placed by itself (no window manager moves it), where the
  // clicks land.
  constexpr int kLeft = 40, kTop = 40, kSize = 240;
  XSetWindowAttributes a{};
  a.override_redirect = True;
  a.background_pixel = BlackPixel(dpy, DefaultScreen(dpy));
  a.event_mask = ButtonPressMask | ExposureMask | StructureNotifyMask;
  const Window w = XCreateWindow(dpy, DefaultRootWindow(dpy), kLeft, kTop, kSize, kSize, 0, CopyFromParent,
                                 InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel | CWEventMask, &a);
  XMapRaised(dpy, w);
  // Drawing into a window not yet mapped would be lost, so nothing starts before the server
  // confirms the mapping.
  for (XEvent e;;) {
    XNextEvent(dpy, &e);
    if (e.type == MapNotify) break;
  }
  GC gc = XCreateGC(dpy, w, 0, nullptr);
  XSync(dpy, False);

  bool ok = true;
  std::vector<std::int64_t> drawn;
  std::vector<XDamageSeen> damage;
  std::vector<XPress> presses;
  {
    // The inner scope ends both helpers before the window they work on is destroyed.
    XClicker clicker;
    XDamageWatch watch(w);
    ok = clicker.Ok() && watch.Ok();
    const std::int64_t start = NowNs();
    const std::int64_t end = start + static_cast<std::int64_t>(seconds * 1e9);
    std::int64_t nextDraw = start + 100'000'000, nextClick = start + 500'000'000;
    // A fixed seed gives the same sequence of places and gaps on every run.
    unsigned seed = 1;
    const pollfd fd{ConnectionNumber(dpy), POLLIN, 0};
    while (ok && NowNs() < end) {
      // A click about three times a second, at a place in the window
      // and a time that keep apart from the drawing.
      if (NowNs() >= nextClick - 50'000'000) {
        seed = seed * 1103515245u + 12345u;
        // The shifts leave values that fit a non-negative int, so each remainder is 0 to 199 and
        // the click lands 20 to 219 pixels into the 240-pixel window.
        clicker.Click(kLeft + 20 + static_cast<int>(seed >> 8) % (kSize - 40),
                      kTop + 20 + static_cast<int>(seed >> 16) % (kSize - 40), nextClick);
        nextClick += 300'000'000 + static_cast<std::int64_t>(seed % 37'000) * 1'000;
      }
      // Each due time is counted from the previous one, so a late drawing does not shift the rest.
      // The gaps cycle through 36, 43, 50 and 29 ms.
      if (NowNs() >= nextDraw) {
        const unsigned long colour = drawn.size() % 2 ? WhitePixel(dpy, 0) : BlackPixel(dpy, 0);
        XSetForeground(dpy, gc, colour);
        drawn.push_back(NowNs());
        XFillRectangle(dpy, w, gc, 60, 60, 120, 120);
        XFlush(dpy);
        // The targets' intervals run from 29 to 56 ms.
        nextDraw += (29 + static_cast<std::int64_t>(drawn.size() * 7 % 28)) * 1'000'000;
      }
      while (XPending(dpy) > 0) {
        XEvent e;
        XNextEvent(dpy, &e);
        if (e.type == ButtonPress) presses.push_back({NowNs(), e.xbutton.time});
      }
      const std::int64_t due = std::min(nextDraw, nextClick - 50'000'000);
      // Rounded down to whole milliseconds: with 7.6 ms left, poll waits 7 and SleepUntilNs covers
      // the rest.
      const std::int64_t waitMs = std::max<std::int64_t>(0, (due - NowNs()) / 1'000'000);
      pollfd p = fd;
      // A click wakes the loop at once; the drawing waits for its due time.
      if (poll(&p, 1, static_cast<int>(waitMs)) == 0 && due > NowNs()) SleepUntilNs(due);
    }
    damage = watch.Finish();
    MeasurePresses(presses, clicker.Sent(), felt);
  }
  // Each drawing request is one rectangle drawn: its word is the first to
  // arrive after it.
  std::size_t j = 0;
  // Both lists run in time order, so j only moves forward. Width 120 picks out the filled
  // rectangle from other damage, such as the whole window's, and the step past a match keeps one
  // report from serving two drawings.
  for (std::int64_t t : drawn) {
    while (j < damage.size() && (damage[j].ns < t || damage[j].width != 120)) ++j;
    // The last drawings may have no report yet when the watch stops; they are left out, so frameMs
    // can be shorter than drawn.
    if (j == damage.size()) break;
    felt.frameMs.push_back(static_cast<double>(damage[j].ns - t) / 1e6);
    ++j;
  }
  XFreeGC(dpy, gc);
  XDestroyWindow(dpy, w);
  XCloseDisplay(dpy);
  return ok;
}

}  // namespace zintar::bench
