#pragma once
// What a player feels, seen from the X server: real clicks sent through the
// XTest extension, and the drawing that reaches the server, watched through
// the DAMAGE extension. Each runs on an X connection and a thread of its
// own, as another program would, so the program measured wakes up only for
// its own events.
//
// The X server stamps every input event with its time in whole
// milliseconds, read on Linux from the monotonic clock that NowNs() reads.
// A press's true moment lies within the millisecond its stamp names, and
// not before the clicker sent it: its delay to a handler is counted from
// the later of the two, so it is never below the true delay.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zintar::bench {

// Clicks of the left button at places on the screen, each sent at the time
// asked (the pointer moved there a few milliseconds before).
class XClicker {
 public:
  XClicker();
  XClicker(const XClicker&) = delete;
  XClicker& operator=(const XClicker&) = delete;
  ~XClicker();
  // False, with the reason on stderr, when there is no display or no XTest.
  bool Ok() const;
  void Click(int x, int y, std::int64_t atNs);
  // NowNs() just before each press was sent, in the order sent.
  std::vector<std::int64_t> Sent();

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

// A rectangle of a window drawn, in the window's pixels, and NowNs() when
// the server's word of it arrived.
struct XDamageSeen {
  std::int64_t ns;
  int x, y, width, height;
};

// Every drawing into one window (a top-level window holds the drawing of
// all its widgets), as the server reports it.
class XDamageWatch {
 public:
  explicit XDamageWatch(unsigned long window);
  XDamageWatch(const XDamageWatch&) = delete;
  XDamageWatch& operator=(const XDamageWatch&) = delete;
  ~XDamageWatch();
  bool Ok() const;
  // What has arrived so far, oldest first; stops the watch.
  std::vector<XDamageSeen> Finish();

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

// A press as a program's handler got it: NowNs() then, and the stamp.
struct XPress {
  std::int64_t handledNs;
  unsigned long stamp;
};

// What was felt: the delay in ms from each press to the handler's reading
// of it (inputMs from the later of its stamp and its sending, as above;
// inputStampMs from the stamp alone), and from each change (a tick, a
// drawing request) to the server's word that its frame is drawn.
struct XFelt {
  std::vector<double> inputMs;
  std::vector<double> inputStampMs;
  std::vector<double> frameMs;
};

// Fills the input figures of felt from the presses handled and the
// clicker's sending times: each press goes with the last click sent before
// it was handled.
void MeasurePresses(const std::vector<XPress>& presses, const std::vector<std::int64_t>& sent, XFelt& felt);

// The floor beside the game: a bare X program with a window of its own
// that takes clicks like the game's and draws a rectangle about as often
// as a target's timer ticks, for the given time. False, with the reason
// on stderr, when the display or its extensions are missing.
bool RunXFloor(double seconds, XFelt& felt);

}  // namespace zintar::bench
