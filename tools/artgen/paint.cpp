// The painting kit of zintar-artgen (see paint.h).

#include "paint.h"

#include <QByteArray>
#include <QColor>
#include <QConicalGradient>
#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QPolygonF>
#include <QRadialGradient>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QTransform>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <numbers>
#include <vector>

namespace zintar::artgen {

namespace {
int g_scale = 1;
}  // namespace

int drawingScale() { return g_scale; }
void setDrawingScale(int scale) { g_scale = scale; }

int toByte(double v) { return std::clamp(int(std::lround(v)), 0, 255); }

QRgb metalGrey(double v) {
  // A touch of blue keeps the grey cold, like steel.
  return qRgb(toByte(v), toByte(v + 1.0), toByte(v + 3.5));
}

QImage blackImage(QSize size) {
  QImage img(size * g_scale, QImage::Format_RGB32);
  img.setDevicePixelRatio(g_scale);
  img.fill(Qt::black);
  return img;
}

// ---------------------------------------------------------------------------
// Metal

// Light band a third of the way across, darker towards the edges: reads as a
// gently rounded bar.
double roundedBar(double t) { return 62.0 + 48.0 * std::exp(-std::pow((t - 0.33) / 0.33, 2.0)) - 6.0 * t; }

// A flat plate lit from above / from the left.
double flatPlate(double t) { return 96.0 - 30.0 * t; }

// Fills `area` with brushed metal. `profile(t)` is the grey level across the
// grain (t runs 0..1 from top to bottom for horizontal grain, left to right
// for vertical grain); on top of it come per-line variation, long soft
// streaks along the grain and fine grit.
void brushMetal(QImage& img, const QRect& area, Grain grain, std::uint32_t seed, const Profile& profile) {
  Lcg rng(seed);
  const auto s = static_cast<int>(img.devicePixelRatio());
  const QRect r = QRect(area.topLeft() * s, area.size() * s).intersected(img.rect());
  const bool horizontal = grain == Grain::Horizontal;
  const int along = horizontal ? r.width() : r.height();
  const int across = horizontal ? r.height() : r.width();
  for (int j = 0; j < across; ++j) {
    const double t = across > 1 ? double(j) / double(across - 1) : 0.5;
    const double line = profile(t) + rng.signedUnit() * 3.5;
    double streak = rng.signedUnit() * 4.0;
    for (int i = 0; i < along; ++i) {
      streak = streak * 0.94 + rng.signedUnit() * 1.5;
      const double v = line + streak + rng.signedUnit() * 2.2;
      const int x = r.left() + (horizontal ? i : j);
      const int y = r.top() + (horizontal ? j : i);
      reinterpret_cast<QRgb*>(img.scanLine(y))[x] = metalGrey(v);
    }
  }
}

// Edge highlights: light on the top/left, shadow on the bottom/right for a
// raised piece; the other way round for a recess.
void bevel(QPainter& p, const QRect& r, int depth, bool raised) {
  for (int i = 0; i < depth; ++i) {
    const double strength = double(depth - i) / double(depth);
    const QColor light(255, 255, 255, int(25 + 70 * strength));
    const QColor dark(0, 0, 0, int(45 + 110 * strength));
    const QColor& topLeft = raised ? light : dark;
    const QColor& bottomRight = raised ? dark : light;
    const QRect e = r.adjusted(i, i, -i, -i);
    if (e.width() < 2 || e.height() < 2) break;
    p.fillRect(QRect(e.left(), e.top(), e.width() - 1, 1), topLeft);
    p.fillRect(QRect(e.left(), e.top() + 1, 1, e.height() - 2), topLeft);
    p.fillRect(QRect(e.left() + 1, e.bottom(), e.width() - 1, 1), bottomRight);
    p.fillRect(QRect(e.right(), e.top(), 1, e.height() - 1), bottomRight);
  }
}

// A joint between two plates: a dark cut with a lit lip next to it.
void verticalSeam(QPainter& p, int x, int top, int bottom) {
  p.fillRect(QRect(x, top, 1, bottom - top + 1), QColor(0, 0, 0, 170));
  p.fillRect(QRect(x + 1, top, 1, bottom - top + 1), QColor(255, 255, 255, 55));
}

void horizontalSeam(QPainter& p, int y, int left, int right) {
  p.fillRect(QRect(left, y, right - left + 1, 1), QColor(0, 0, 0, 170));
  p.fillRect(QRect(left, y + 1, right - left + 1, 1), QColor(255, 255, 255, 55));
}

// Cuts a corner of the piece off at 45 degrees (the cut-away part shows the
// black field) and lights or shades the new edge.

void cutCorner(QPainter& p, QSize size, Corner corner, double cut) {
  const double w = size.width();
  const double h = size.height();
  QPointF a, b, c;  // a: the corner itself, b/c: ends of the cut
  bool edgeFacesLight = false;
  switch (corner) {
    case Corner::TopLeft:
      a = {0, 0};
      b = {cut, 0};
      c = {0, cut};
      edgeFacesLight = true;
      break;
    case Corner::TopRight:
      a = {w, 0};
      b = {w - cut, 0};
      c = {w, cut};
      edgeFacesLight = true;
      break;
    case Corner::BottomLeft:
      a = {0, h};
      b = {cut, h};
      c = {0, h - cut};
      break;
    case Corner::BottomRight:
      a = {w, h};
      b = {w - cut, h};
      c = {w, h - cut};
      break;
  }
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  p.drawPolygon(QPolygonF({a, b, c}));
  // Edge along the cut, nudged half a pixel into the metal.
  const QPointF inward = (QPointF(w / 2, h / 2) - a);
  const double len = std::hypot(inward.x(), inward.y());
  const QPointF nudge = inward / len * 0.9;
  p.setPen(QPen(edgeFacesLight ? QColor(255, 255, 255, 90) : QColor(0, 0, 0, 150), 1.2));
  p.drawLine(b + nudge, c + nudge);
  p.restore();
}

// A round screw head with a slot.
void screw(QPainter& p, QPointF c, double r, double slotAngleDeg) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(Qt::NoPen);
  // Countersink shadow.
  p.setBrush(QColor(0, 0, 0, 110));
  p.drawEllipse(c + QPointF(0.4, 0.5), r + 0.8, r + 0.8);
  QRadialGradient head(c, r, c - QPointF(r * 0.45, r * 0.45));
  head.setColorAt(0.0, QColor(190, 192, 196));
  head.setColorAt(0.55, QColor(110, 111, 115));
  head.setColorAt(1.0, QColor(48, 48, 52));
  p.setBrush(head);
  p.drawEllipse(c, r, r);
  const double a = slotAngleDeg * kPi / 180.0;
  const QPointF d(std::cos(a) * r * 0.8, std::sin(a) * r * 0.8);
  p.setPen(QPen(QColor(20, 20, 22), std::max(0.8, r * 0.35)));
  p.drawLine(c - d, c + d);
  p.restore();
}

// A round vent: a lit rim around a dark hole with concentric guard rings and
// a hub in the middle. With `holes`, a ring of small holes is drilled into
// the plate around it.
void vent(QPainter& p, QPointF c, double r, bool holes) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(Qt::NoPen);

  if (holes) {
    const int count = std::max(8, int(std::lround(r * 0.75)));
    const double ringR = r + 3.4;
    const double holeR = 1.15;
    for (int i = 0; i < count; ++i) {
      const double a = 2.0 * kPi * (i + 0.5) / count;
      const QPointF hc = c + QPointF(std::cos(a), std::sin(a)) * ringR;
      p.setBrush(QColor(200, 201, 205, 120));  // lit lower edge of the hole
      p.drawEllipse(hc + QPointF(0.35, 0.45), holeR, holeR);
      p.setBrush(QColor(6, 6, 7));
      p.drawEllipse(hc, holeR, holeR);
    }
  }

  // Recess in the plate: shadowed at the top left, catching light at the
  // bottom right.
  QLinearGradient recess(c - QPointF(r, r), c + QPointF(r, r));
  recess.setColorAt(0.0, QColor(18, 18, 20));
  recess.setColorAt(1.0, QColor(150, 151, 155));
  p.setBrush(recess);
  p.drawEllipse(c, r, r);

  // Raised rim, lit from the top left.
  QLinearGradient rim(c - QPointF(r, r), c + QPointF(r, r));
  rim.setColorAt(0.0, QColor(176, 177, 181));
  rim.setColorAt(0.5, QColor(104, 105, 109));
  rim.setColorAt(1.0, QColor(42, 42, 46));
  p.setBrush(rim);
  p.drawEllipse(c, r - 1.1, r - 1.1);

  // The dark opening.
  const double inner = r - 2.5;
  QRadialGradient hole(c, inner);
  hole.setColorAt(0.0, QColor(26, 26, 28));
  hole.setColorAt(0.8, QColor(10, 10, 11));
  hole.setColorAt(1.0, QColor(4, 4, 4));
  p.setBrush(hole);
  p.drawEllipse(c, inner, inner);

  // Guard rings.
  p.setBrush(Qt::NoBrush);
  const double step = std::max(2.1, inner / 3.6);
  for (double rr = inner - step * 0.8; rr > 2.2; rr -= step) {
    QConicalGradient ringLight(c, 135.0);
    ringLight.setColorAt(0.0, QColor(150, 150, 154));
    ringLight.setColorAt(0.5, QColor(58, 58, 62));
    ringLight.setColorAt(1.0, QColor(150, 150, 154));
    p.setPen(QPen(QBrush(ringLight), std::max(0.8, inner / 12.0)));
    p.drawEllipse(c, rr, rr);
  }

  // Hub.
  const double hubR = std::max(1.6, inner * 0.22);
  QRadialGradient hub(c, hubR, c - QPointF(hubR * 0.4, hubR * 0.4));
  hub.setColorAt(0.0, QColor(200, 201, 205));
  hub.setColorAt(1.0, QColor(62, 62, 66));
  p.setPen(Qt::NoPen);
  p.setBrush(hub);
  p.drawEllipse(c, hubR, hubR);
  p.restore();
}

// A recessed panel filled with slanted grooves. `slant` is how far a groove
// leans over the full height of the panel (positive leans to the right).
void slantedGrooves(QPainter& p, const QRect& panel, double spacing, double slant) {
  p.save();
  p.fillRect(panel, QColor(0, 0, 0, 70));  // the panel sits a little deeper
  p.setClipRect(panel);
  p.setRenderHint(QPainter::Antialiasing, true);
  const double top = panel.top();
  const double bottom = panel.bottom() + 1.0;
  const double from = panel.left() - std::abs(slant) - spacing;
  const double to = panel.right() + std::abs(slant) + spacing;
  for (double x = from; x < to; x += spacing) {
    const QPointF a(x, bottom);
    const QPointF b(x + slant, top);
    p.setPen(QPen(QColor(8, 8, 10, 235), spacing * 0.38));
    p.drawLine(a, b);
    const QPointF lip(spacing * 0.36, 0);
    p.setPen(QPen(QColor(215, 216, 220, 95), 0.9));
    p.drawLine(a + lip, b + lip);
  }
  p.restore();
  bevel(p, panel, 1, false);
}

// The standard piece: brushed plate, optional corner cut, bevelled edges.
QImage metalPiece(QSize size, Grain grain, std::uint32_t seed, const Profile& profile, int bevelDepth) {
  QImage img = blackImage(size);
  const QRect whole(QPoint(0, 0), size);
  brushMetal(img, whole, grain, seed, profile);
  QPainter p(&img);
  bevel(p, whole, bevelDepth, true);
  return img;
}

QFont boldFont(double pixelSize) {
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setBold(true);
  f.setPixelSize(int(std::lround(pixelSize)));
  f.setHintingPreference(QFont::PreferFullHinting);
  f.setStyleStrategy(QFont::PreferAntialias);
  return f;
}

// Glowing display letters centred in `box`.
void displayText(QPainter& p, const QRectF& box, const QString& text, double pixelSize, const QColor& colour) {
  p.save();
  p.setRenderHint(QPainter::TextAntialiasing, true);
  p.setFont(boldFont(pixelSize));
  QColor glow = colour;
  glow.setAlpha(38);
  p.setPen(glow);
  const std::array<QPointF, 8> around = {QPointF(-1, 0),  QPointF(1, 0), QPointF(0, -1), QPointF(0, 1),
                                         QPointF(-1, -1), QPointF(1, 1), QPointF(1, -1), QPointF(-1, 1)};
  for (const QPointF& d : around) p.drawText(box.translated(d), Qt::AlignCenter, text);
  p.setPen(colour);
  p.drawText(box, Qt::AlignCenter, text);
  p.restore();
}

}  // namespace zintar::artgen
