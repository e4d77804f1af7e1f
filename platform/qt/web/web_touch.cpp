// Fingers on the game's canvas, given to the toolkit as the mouse.
//
// The toolkit in a browser hears the mouse through the canvas's pointer
// events of the mouse's kind, and fingers through its touch events, which
// it makes into a mouse of its own for the first finger only, ahead of or
// behind the mouse it hears. Here every finger's pointer events become the
// mouse's instead, before the toolkit sees them, and the touch events are
// kept from it: one road for a click, whatever gave it.

#include "platform/qt/web/web_touch.h"

#include <emscripten.h>

#include <QApplication>
#include <QMainWindow>
#include <QPointer>
#include <QStyleHints>

namespace zintar::qt::web {

namespace {

EM_JS(void, zintar_touch_install, (), {
  window.zintar = window.zintar || {};
  if (window.zintar.touchTaken) return;
  window.zintar.touchTaken = true;
  const canvas = (Module.qtContainerElements && Module.qtContainerElements[0]) || document.querySelector('canvas');
  // The toolkit captures the pointer of each press to the canvas and lets it
  // go at the release; a finger's pointer the browser has already let go
  // of (its touch cancelled) has nothing to capture or let go.
  for (const name of ['setPointerCapture', 'releasePointerCapture']) {
    const own = canvas[name].bind(canvas);
    canvas[name] = (id) => {
      try { own(id); } catch (e) { /* no such pointer any more */ }
    };
  }
  // The finger that holds the button: its pointer and where it is.
  let holder = null;
  // A finger's place, moved down by `reach` screen pixels where it landed
  // on the main window's title bar (zintar_menu_bar_reach).
  const at = (e, reach) => {
    const view = window.zintar.view;
    const dy = reach && view ? reach * view.scale : 0;
    return {id: e.pointerId, x: e.clientX, y: e.clientY + dy, sx: e.screenX, sy: e.screenY + dy, reach};
  };
  const reachAt = (e) => {
    const view = window.zintar.view;
    if (!view || !(view.scale > 0)) return 0;
    return _zintar_menu_bar_reach(Math.floor((e.clientX - view.left) / view.scale),
                                  Math.floor((e.clientY - view.top) / view.scale));
  };
  const send = (type, finger, buttons, e) => {
    const mouse = new PointerEvent(type, {
      bubbles: true, cancelable: true, composed: true, view: window, pointerId: finger.id,
      pointerType: 'mouse', isPrimary: true, clientX: finger.x, clientY: finger.y, screenX: finger.sx,
      screenY: finger.sy, button: type === 'pointermove' ? -1 : 0, buttons, pressure: buttons ? 0.5 : 0,
      ctrlKey: e.ctrlKey, shiftKey: e.shiftKey, altKey: e.altKey, metaKey: e.metaKey});
    // The place on the canvas before the view's scaling, which is the
    // toolkit's screen; the browser's own reckoning where there is no view.
    const view = window.zintar.view;
    if (view && view.scale > 0) {
      Object.defineProperty(mouse, 'offsetX', {value: Math.floor((finger.x - view.left) / view.scale)});
      Object.defineProperty(mouse, 'offsetY', {value: Math.floor((finger.y - view.top) / view.scale)});
    }
    canvas.dispatchEvent(mouse);
  };
  const press = (finger, e) => {
    _zintar_touch_pressing(1);
    try { send('pointerdown', finger, 1, e); } finally { _zintar_touch_pressing(0); }
  };
  const fingers = (e) => e.isTrusted && e.pointerType !== 'mouse' && e.target === canvas;
  window.addEventListener('pointerdown', (e) => {
    if (!fingers(e)) return;
    e.stopPropagation();
    if (holder) send('pointerup', holder, 0, e);
    holder = at(e, reachAt(e));
    press(holder, e);
  }, {capture: true});
  window.addEventListener('pointermove', (e) => {
    if (!fingers(e)) return;
    e.stopPropagation();
    if (!holder || holder.id !== e.pointerId) return;
    holder = at(e, holder.reach);
    send('pointermove', holder, 1, e);
  }, {capture: true});
  const lift = (e) => {
    if (!fingers(e)) return;
    const seen = performance.now();
    e.stopPropagation();
    if (!holder || holder.id !== e.pointerId) return;
    // A cancelled touch lets the button go where the finger last was.
    const finger = e.type === 'pointerup' ? at(e, holder.reach) : holder;
    holder = null;
    send('pointerup', finger, 0, e);
    const taps = window.zintar.taps;
    if (Array.isArray(taps)) taps.push({start: e.timeStamp, seen, handled: performance.now()});
  };
  window.addEventListener('pointerup', lift, {capture: true});
  window.addEventListener('pointercancel', lift, {capture: true});
  // The touch events themselves reach neither the toolkit nor the browser's
  // own handling (no mouse events made from them, no gestures).
  for (const kind of ['touchstart', 'touchmove', 'touchend', 'touchcancel']) {
    window.addEventListener(kind, (e) => {
      if (e.target !== canvas) return;
      e.stopPropagation();
      if (e.cancelable) e.preventDefault();
    }, {capture: true, passive: false});
  }
  // No long-press menu, no selection and no pinch of the page.
  for (const kind of ['contextmenu', 'selectstart', 'gesturestart', 'dblclick'])
    document.addEventListener(kind, (e) => e.preventDefault(), {capture: true});
});

int savedDoubleClickInterval = -1;
QPointer<QWidget> touchedMain;  // the main window, whose menu bar fingers reach

}  // namespace

void TakeTouchAsClicks(QWidget* main) {
  touchedMain = main;
  zintar_touch_install();
}

// How far down a finger that lands at x, y of the screen is taken: onto
// the middle of the main window's menu bar, from the title bar above it
// (its buttons at the right end left out), while the main window takes
// taps; 0 elsewhere.
int MenuBarReach(QPoint at) {
  auto* main = qobject_cast<QMainWindow*>(touchedMain.data());
  if (!main || !main->isVisible() || QApplication::activeModalWidget() || QApplication::activePopupWidget()) return 0;
  const QWidget* bar = main->menuWidget();
  if (!bar || !bar->isVisible() || bar->height() <= 0) return 0;
  if (QApplication::topLevelAt(at) != main) return 0;
  const QRect frame = main->frameGeometry();
  const QPoint barTop = bar->mapToGlobal(QPoint(0, 0));
  const int title = barTop.y() - frame.top();
  const QRect strip(frame.left(), frame.top(), frame.width() - 2 * title, title);
  if (title <= 0 || !strip.contains(at)) return 0;
  return barTop.y() + bar->height() / 2 - at.y();
}

}  // namespace zintar::qt::web

extern "C" EMSCRIPTEN_KEEPALIVE int zintar_menu_bar_reach(int x, int y) {
  return zintar::qt::web::MenuBarReach(QPoint(x, y));
}

// Around a finger's press: a press that follows another soon after at the
// same place is a double-click for the toolkit, and a double-click's second
// press gives no click; every tap of a finger is a click of its own.
extern "C" EMSCRIPTEN_KEEPALIVE void zintar_touch_pressing(int pressing) {
  QStyleHints* hints = QGuiApplication::styleHints();
  using zintar::qt::web::savedDoubleClickInterval;
  if (pressing) {
    savedDoubleClickInterval = hints->mouseDoubleClickInterval();
    hints->setMouseDoubleClickInterval(0);
  } else if (savedDoubleClickInterval >= 0) {
    hints->setMouseDoubleClickInterval(savedDoubleClickInterval);
    savedDoubleClickInterval = -1;
  }
}
