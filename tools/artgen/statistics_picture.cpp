// The picture beside the statistics: a ringed green planet over a dark ridge.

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

#include "paint.h"
#include "pictures.h"

namespace zintar::artgen {

// The picture beside the statistics: a ringed green planet over a dark ridge
// and a glowing grid plain, under a starry night sky.
QImage statPhoto(QSize size) {
  // These are design pixels; img.width() would be twice as large at drawing scale 2. Layers are
  // painted from back to front, so the order of the blocks decides what covers what.
  const int w = size.width();
  const int h = size.height();
  QImage img = blackImage(size);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);

  // Sky, stars, ground and ridge all hang on this height, while the planet and moon sit at fixed
  // design pixels whatever the size.
  const double horizon = h * 0.74;
  QLinearGradient sky(0, 0, 0, horizon);
  sky.setColorAt(0.0, QColor(2, 3, 9));
  sky.setColorAt(0.55, QColor(10, 12, 30));
  sky.setColorAt(0.85, QColor(22, 26, 52));
  sky.setColorAt(1.0, QColor(40, 52, 70));
  // The extra pixel runs under the ground, which is painted later, so no black gap shows when the
  // horizon falls between two pixel rows.
  p.fillRect(QRectF(0, 0, w, horizon + 1), sky);

  // Stars.
  Lcg rng(1301);
  // Each star takes four numbers from the generator in a fixed order: x, y, m, tint. Adding,
  // dropping or swapping a draw changes the stars that follow.
  for (int i = 0; i < 170; ++i) {
    const double x = rng.unit() * w;
    // The power crowds stars towards the top: a draw of 0.5 lands at about 0.41 of the way down to
    // the horizon.
    const double y = std::pow(rng.unit(), 1.3) * horizon;
    const double m = rng.unit();
    // Squaring keeps most stars dim: m = 0.5 gives level 116, and only m close to 1 nears 255.
    const int level = int(70 + 185 * m * m);
    const double tint = rng.signedUnit() * 25.0;
    const QColor c(toByte(level - tint), toByte(level), toByte(level + tint));
    if (m > 0.93) {
      QRadialGradient halo(QPointF(x, y), 3.5);
      halo.setColorAt(0.0, QColor(c.red(), c.green(), c.blue(), 160));
      halo.setColorAt(1.0, QColor(c.red(), c.green(), c.blue(), 0));
      p.setPen(Qt::NoPen);
      p.setBrush(halo);
      p.drawEllipse(QPointF(x, y), 3.5, 3.5);
      p.setPen(QPen(QColor(c.red(), c.green(), c.blue(), 120), 0.6));
      p.drawLine(QPointF(x - 4, y), QPointF(x + 4, y));
      p.drawLine(QPointF(x, y - 4), QPointF(x, y + 4));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(QPointF(x, y), 0.5 + 0.5 * m, 0.5 + 0.5 * m);
  }

  // Planet with atmosphere and a ring.
  const QPointF centre(124, 138);
  const double pr = 50;
  QRadialGradient atmosphere(centre, pr * 1.45);
  atmosphere.setColorAt(0.0, QColor(60, 200, 150, 120));
  // The body later covers everything inside 0.69 of this radius, so only the fading outer part
  // remains visible.
  atmosphere.setColorAt(0.66, QColor(60, 200, 150, 90));
  atmosphere.setColorAt(0.75, QColor(40, 150, 120, 40));
  atmosphere.setColorAt(1.0, QColor(0, 0, 0, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(atmosphere);
  p.drawEllipse(centre, pr * 1.45, pr * 1.45);

  // The ring is built around the origin; its points are first rotated, then moved to the planet's
  // centre.
  QTransform ringTilt;
  ringTilt.translate(centre.x(), centre.y());
  ringTilt.rotate(-17);
  QPainterPath ring;
  ring.addEllipse(QPointF(0, 0), pr * 1.75, pr * 0.32);
  // The path's default odd-even fill turns this second ellipse into the hole of the ring.
  ring.addEllipse(QPointF(0, 0), pr * 1.32, pr * 0.22);
  QLinearGradient ringShade(-pr * 1.75, 0, pr * 1.75, 0);
  ringShade.setColorAt(0.0, QColor(170, 200, 180, 170));
  ringShade.setColorAt(0.5, QColor(110, 140, 130, 130));
  ringShade.setColorAt(1.0, QColor(50, 70, 70, 110));
  // The back half is drawn before the body and the front half after it, so the ring passes around
  // the planet. The clip is set after the transform and therefore splits the ring along its own
  // tilted long axis.
  auto drawRingHalf = [&](bool front) {
    p.save();
    p.setTransform(ringTilt);
    p.setClipRect(front ? QRectF(-pr * 2, 0, pr * 4, pr) : QRectF(-pr * 2, -pr, pr * 4, pr));
    p.setBrush(ringShade);
    p.setPen(Qt::NoPen);
    p.drawPath(ring);
    p.restore();
  };
  drawRingHalf(false);

  QRadialGradient body(centre, pr, centre - QPointF(pr * 0.45, pr * 0.5));
  body.setColorAt(0.0, QColor(150, 235, 180));
  body.setColorAt(0.35, QColor(50, 150, 110));
  body.setColorAt(0.8, QColor(12, 50, 45));
  body.setColorAt(1.0, QColor(4, 18, 20));
  p.setBrush(body);
  p.drawEllipse(centre, pr, pr);
  // Cloud bands.
  p.save();
  QPainterPath disc;
  disc.addEllipse(centre, pr, pr);
  // The clip must be set before the transform, as the disc is given in picture coordinates and
  // would otherwise be shifted and tilted with the bands.
  p.setClipPath(disc);
  p.setTransform(ringTilt);
  for (int i = -4; i <= 4; ++i) {
    const double y = i * pr * 0.21;
    // Adding 4 keeps the remainder from going negative, so the widths cycle through 3, 4 and 5.
    p.setPen(QPen(QColor(200, 255, 220, i % 2 == 0 ? 26 : 14), 3.0 + (i + 4) % 3));
    p.drawLine(QPointF(-pr, y), QPointF(pr, y + pr * 0.05));
  }
  p.restore();
  drawRingHalf(true);

  // A small moon.
  const QPointF moon(38, 226);
  QRadialGradient moonShade(moon, 7, moon - QPointF(2.5, 2.5));
  moonShade.setColorAt(0.0, QColor(180, 185, 190));
  moonShade.setColorAt(1.0, QColor(25, 28, 34));
  p.setPen(Qt::NoPen);
  p.setBrush(moonShade);
  p.drawEllipse(moon, 7, 7);

  // Ground: a glowing grid plain running to the horizon.
  QLinearGradient ground(0, horizon, 0, h);
  ground.setColorAt(0.0, QColor(6, 22, 16));
  ground.setColorAt(1.0, QColor(0, 4, 3));
  p.fillRect(QRectF(0, horizon, w, h - horizon), ground);
  p.save();
  p.setClipRect(QRectF(0, horizon, w, h - horizon));
  const QPointF vanish(w * 0.5, horizon);
  for (int i = -12; i <= 12; ++i) {
    p.setPen(QPen(QColor(40, 220, 110, 110), 0.8));
    p.drawLine(vanish, QPointF(w * 0.5 + i * 34.0, h + 40));
  }
  for (int i = 1; i < 14; ++i) {
    // Rows bunch up near the horizon to suggest depth: i = 7 lies about a quarter of the way down,
    // and i = 13 falls 10 pixels below the picture.
    const double y = horizon + std::pow(i / 13.0, 2.2) * (h - horizon + 10);
    p.setPen(QPen(QColor(40, 220, 110, 40 + 6 * i), 0.8));
    p.drawLine(QPointF(0, y), QPointF(w, y));
  }
  p.restore();

  // Distant ridge, a dark silhouette on the horizon with a lit crest.
  std::vector<double> ridge(w + 1);
  // A separate generator keeps the ridge unchanged when the stars draw more or fewer numbers.
  Lcg hills(1302);
  double height = 14;
  for (int x = 0; x <= w; ++x) {
    height += hills.signedUnit() * 2.2;
    // Each step pulls the height 4% back towards 13, so 20 becomes 19.72; the random walk cannot
    // drift off, and the clamp bounds its peaks and dips.
    height = std::clamp(height + (13.0 - height) * 0.04, 3.0, 30.0);
    ridge[x] = height;
  }
  QPainterPath silhouette;
  silhouette.moveTo(0, horizon + 2);
  for (int x = 0; x <= w; ++x) silhouette.lineTo(x, horizon - ridge[x]);
  silhouette.lineTo(w, horizon + 2);
  silhouette.closeSubpath();
  p.setPen(QPen(QColor(90, 170, 150, 110), 0.9));
  p.setBrush(QColor(3, 6, 8));
  p.drawPath(silhouette);

  // Vignette and faint scan lines for a screen-like mood.
  QRadialGradient vignette(QPointF(w / 2.0, h / 2.0), h * 0.62);
  // Clear out to 55% of the radius, then darkening; past the full radius the last colour carries
  // on into the corners.
  vignette.setColorAt(0.55, QColor(0, 0, 0, 0));
  vignette.setColorAt(1.0, QColor(0, 0, 0, 170));
  p.setPen(Qt::NoPen);
  p.setBrush(vignette);
  p.drawRect(QRectF(0, 0, w, h));
  p.setRenderHint(QPainter::Antialiasing, false);
  // Painted last so that the lines darken every layer; they cover odd design rows, each two image
  // pixels thick at scale 2.
  for (int y = 1; y < h; y += 2) p.fillRect(QRect(0, y, w, 1), QColor(0, 0, 0, 40));
  return img;
}

}  // namespace zintar::artgen
