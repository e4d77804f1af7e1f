// The view of the game's screen in a browser, fitted to the browser's window.

#include "platform/qt/web/web_view.h"

#include <emscripten.h>

#include <QApplication>
#include <QBackingStore>
#include <QEvent>
#include <QMenu>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOption>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace zintar::qt::web {

namespace {

// The least height of a drop-down menu's item, in CSS pixels, where a finger
// chooses it: the 44-point touch target phones' own guidelines give.
constexpr double kFingerItemCss = 44;

// The drop-down menus' look: their items no lower than a finger needs at
// the view's scale, on a screen touched by fingers; the toolkit's own height
// elsewhere. The menu bar keeps its designed height: the main window's
// layout stands on it. Without widget animations, as every window of the
// game in a browser.
class FingerMenuStyle final : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* data) const override {
    if (hint == QStyle::SH_Widget_Animation_Duration) return 0;
    return QProxyStyle::styleHint(hint, option, widget, data);
  }

  void SetLeastItemHeight(int pixels) { leastItemHeight_ = pixels; }

  QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contents,
                         const QWidget* widget) const override {
    QSize size = QProxyStyle::sizeFromContents(type, option, contents, widget);
    if (type != CT_MenuItem || leastItemHeight_ <= 0) return size;
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (item && item->menuItemType == QStyleOptionMenuItem::Separator) return size;
    if (size.height() >= leastItemHeight_) return size;
    // The style's check-mark column grows with the item's height: the item
    // grows as much in width, so that its caption keeps its room.
    size.setWidth(size.width() + leastItemHeight_ - size.height());
    size.setHeight(leastItemHeight_);
    return size;
  }

 private:
  int leastItemHeight_ = 0;
};

struct View {
  QPointer<QWidget> main;
  int left = 0, top = 0, right = 0, bottom = 0;  // the box the view shows whole
  QPointer<FingerMenuStyle> style;
};

View& TheView() {
  static View view;
  return view;
}

// Takes the canvas over once: the toolkit's screen keeps the canvas's own
// layout size and place (the browser's scaling of it is the view's alone),
// and the toolkit's device pixel ratio is the device's times the view's
// scale. Listens to the browser's window for changes of size and turns.
EM_JS(void, zintar_view_install, (), {
  window.zintar = window.zintar || {};
  if (window.zintar.view) return;
  const canvas = (Module.qtContainerElements && Module.qtContainerElements[0]) || document.querySelector('canvas');
  const own = Object.getOwnPropertyDescriptor(window, 'devicePixelRatio') ||
              Object.getOwnPropertyDescriptor(Window.prototype, 'devicePixelRatio');
  const deviceRatio = () => (own.get ? own.get.call(window) : own.value) || 1;
  const view = {canvas, deviceRatio, scale: 1, ratio: deviceRatio(), left: 0, top: 0, width: 0, height: 0,
                fits: 0};
  window.zintar.view = view;
  // The toolkit reads the ratio here for its screen and every window's
  // drawing: the canvas's pixels per screen pixel.
  Object.defineProperty(window, 'devicePixelRatio', {configurable: true, get: () => view.ratio});
  // The toolkit places its screen by the canvas's box on the page and sizes
  // it by the box's size: the box before the view's scaling, at the page's
  // top-left corner, where the screen's 0,0 is.
  canvas.getBoundingClientRect = function () {
    const page = document.body.getBoundingClientRect();
    const w = canvas.offsetWidth, h = canvas.offsetHeight;
    return {left: page.left, top: page.top, x: page.left, y: page.top, width: w, height: h,
            right: page.left + w, bottom: page.top + h};
  };
  let pending = false;
  const refit = () => {
    if (pending) return;
    pending = true;
    // After the browser's own layout of the new size, before its next frame.
    requestAnimationFrame(() => {
      pending = false;
      _zintar_view_refit();
    });
  };
  window.addEventListener('resize', refit);
  window.addEventListener('orientationchange', refit);
  if (window.visualViewport) window.visualViewport.addEventListener('resize', refit);
  window.zintar.refitView = refit;
});

// Fits the view to the box (screen pixels); returns the view's scale.
EM_JS(double, zintar_view_fit, (int boxLeft, int boxTop, int boxRight, int boxBottom), {
  const view = window.zintar.view;
  const vw = window.innerWidth, vh = window.innerHeight;
  const bw = boxRight - boxLeft, bh = boxBottom - boxTop;
  const dpr = view.deviceRatio();
  const fit = Math.min(1, vw / bw, vh / bh);
  let scale = 1, ratio = dpr;
  if (fit < 1 && dpr * fit >= 1) {
    // A whole number of 32nds of canvas pixels per screen pixel: with the
    // canvas a whole number of 32 screen pixels wide and high, its pixels
    // then fall exactly on the device's.
    ratio = Math.floor(dpr * fit * 32) / 32;
    scale = ratio / dpr;
  } else if (fit < 1) {
    // Fewer device pixels than screen pixels: the toolkit draws no window
    // whole at a ratio below 1, so the canvas keeps one pixel per screen
    // pixel and the browser brings it down.
    ratio = 1;
    scale = fit;
  }
  // The screen pixel at the viewport's top-left corner.
  let x0 = 0, y0 = 0;
  if (!(fit === 1 && boxRight <= vw && boxBottom <= vh)) {
    x0 = boxLeft - (vw / scale - bw) / 2;
    y0 = boxTop - (vh / scale - bh) / 2;
  }
  const onDevice = (css) => Math.round(css * dpr) / dpr;
  const left = onDevice(-x0 * scale), top = onDevice(-y0 * scale);
  const whole32 = (v) => Math.ceil(v / 32) * 32;
  const width = whole32(Math.max(boxRight, x0 + vw / scale));
  const height = whole32(Math.max(boxBottom, y0 + vh / scale));
  const style = view.canvas.style;
  style.width = width + 'px';
  style.height = height + 'px';
  style.transform = 'translate(' + left + 'px, ' + top + 'px) scale(' + scale + ')';
  Object.assign(view, {scale, ratio, left, top, width, height, fits: view.fits + 1,
                       box: [boxLeft, boxTop, bw, bh]});
  // The toolkit's screen takes the new size and ratio at once.
  if (Module.qtResizeAllScreens) Module.qtResizeAllScreens(null);
  return scale;
});

// Whether fingers touch this screen.
EM_JS(int, zintar_touch_screen, (), {
  return (navigator.maxTouchPoints > 0 || (window.matchMedia && matchMedia('(any-pointer: coarse)').matches)) ? 1 : 0;
});

void Refit() {
  View& view = TheView();
  if (!view.main) return;
  const double scale = zintar_view_fit(view.left, view.top, view.right, view.bottom);
  if (view.style)
    view.style->SetLeastItemHeight(zintar_touch_screen() ? static_cast<int>(std::ceil(kFingerItemCss / scale)) : 0);
  // The drop-down menus measure their items again; every window shown is
  // drawn again whole, now, into a picture of the new ratio. Drawn again
  // after a change of ratio alone, a window showed garbage (white, dotted)
  // wherever nothing had changed since; after a change of its size it is
  // drawn whole, into a new picture. So each window's picture is first
  // made empty, as for a window of another size.
  for (QWidget* w : QApplication::allWidgets()) {
    if (qobject_cast<QMenu*>(w)) {
      QEvent styleChanged(QEvent::StyleChange);
      QApplication::sendEvent(w, &styleChanged);
    }
  }
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (!w->isVisible()) continue;
    if (QBackingStore* store = w->backingStore()) store->resize(QSize());
    w->repaint();
  }
}

}  // namespace

void FitView(QWidget* main) {
  View& view = TheView();
  view.main = main;
  const QRect box = main->frameGeometry();
  view.left = box.left();
  view.top = box.top();
  view.right = box.left() + box.width();
  view.bottom = box.top() + box.height();
  if (!view.style) {
    view.style = new FingerMenuStyle;
    view.style->setParent(qApp);
    for (QWidget* w : QApplication::allWidgets())
      if (auto* menu = qobject_cast<QMenu*>(w)) menu->setStyle(view.style);
  }
  zintar_view_install();
  Refit();
}

}  // namespace zintar::qt::web

extern "C" EMSCRIPTEN_KEEPALIVE void zintar_view_refit() { zintar::qt::web::Refit(); }
