#pragma once
// The view of the game's screen in a browser: the whole game on any
// browser window, from a phone held either way to a large monitor.
//
// The game's screen keeps its own coordinates (the main window at its
// design place, every other window where the game places it); only the view
// of it is scaled. The canvas is laid out at the screen's own size and
// scaled down by the browser as much as the viewport needs, never up, while
// the toolkit draws it at the device's pixels times that scale, so that one
// pixel of the canvas is one pixel of the device: sharp at any scale. (Where
// the device has fewer pixels than the scaled screen, as a desktop's small
// window at a ratio of 1, the canvas keeps one pixel per screen pixel.)

class QWidget;

namespace zintar::qt::web {

// Fits the view to the main window's outer box as it is now (shown, with
// its title bar and menu bar) and fits it again whenever the browser's
// window changes size or turns, for the rest of the run. Where the box fits
// at its place at its own size, the view is the screen unscaled from its
// top-left corner, as on a desktop; elsewhere the box is scaled to fit and
// centred. window.zintar.view tells the page and the tests the view:
// { scale, ratio, left, top, width, height, box } (the CSS pixels of one
// screen pixel, the canvas's pixels per screen pixel, where the screen's 0,0
// is in the viewport, the screen's size, the box fitted: [x, y, w, h]).
void FitView(QWidget* main);

}  // namespace zintar::qt::web
