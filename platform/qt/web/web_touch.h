#pragma once
// Fingers on the game's page, in a browser: a touch is the left button's
// press where the finger lands, moves as it slides and the release where it
// lifts, so that a tap is the click a mouse gives, on the control under it.

class QWidget;

namespace zintar::qt::web {

// From now on, for the rest of the run: every touch of the game's canvas
// reaches the toolkit as the mouse. One finger holds the button at a time:
// a finger that lands while another rests releases the resting one where it
// is and presses where it landed, so that a tap by a second finger counts
// as one by the first would. Quick taps in a row are each a click, never a
// double-click. The browser's own gestures on the canvas (scrolling,
// zooming, the long-press menu, selecting) are kept from the page.
// The main window's menu bar is only 19 screen pixels high, a sliver under
// a finger on a phone: a finger that lands on the title bar above it (but
// for the title bar's buttons) is taken down onto the menu bar, as if it
// had landed there.
// window.zintar.taps, where the page set it to an array, gets { start,
// seen, handled } for each finger's release: the release's event time, when
// the page's listener got it and when the toolkit had handled it
// (performance.now()).
void TakeTouchAsClicks(QWidget* main);

}  // namespace zintar::qt::web
