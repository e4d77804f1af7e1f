// The about window's two pictures: the grinning cat and the game's name.

#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QPolygonF>
#include <QRadialGradient>
#include <QRectF>
#include <QSize>
#include <QString>
#include <algorithm>
#include <cmath>

#include "paint.h"
#include "pictures.h"

namespace zintar::artgen {

namespace {

// One big cartoon eye: a dark glossy ball with two highlights.
void catEye(QPainter& p, QPointF c, double rx, double ry) {
  p.setPen(QPen(QColor(20, 20, 24), 1.2));
  QRadialGradient ball(c + QPointF(-rx * 0.3, -ry * 0.35), std::max(rx, ry) * 1.3);
  ball.setColorAt(0.0, QColor(70, 62, 80));
  ball.setColorAt(0.6, QColor(22, 18, 30));
  ball.setColorAt(1.0, QColor(5, 5, 8));
  p.setBrush(ball);
  p.drawEllipse(c, rx, ry);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawEllipse(c + QPointF(-rx * 0.35, -ry * 0.4), rx * 0.3, ry * 0.25);
  p.drawEllipse(c + QPointF(rx * 0.3, ry * 0.35), rx * 0.12, ry * 0.1);
}

}  // namespace

// A grey cartoon cat with huge dark eyes and a wide toothy grin, on white.
// The window shows it in a frame a pixel shorter, so its bottom row is cut.
QImage aboutCat(QSize size) {
  const double w = size.width();
  const double h = size.height();
  QImage img(size * drawingScale(), QImage::Format_RGB32);
  img.setDevicePixelRatio(drawingScale());
  img.fill(Qt::white);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);

  const QColor fur(150, 152, 158);
  const QColor furDark(96, 98, 104);
  const QColor outline(40, 40, 44);
  const QPen line(outline, 1.3);

  // The body: a round grey bell below the head, with a lighter belly.
  p.setPen(line);
  p.setBrush(fur);
  p.drawEllipse(QPointF(w * 0.5, h * 0.86), w * 0.34, h * 0.22);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(200, 202, 206));
  p.drawEllipse(QPointF(w * 0.5, h * 0.92), w * 0.17, h * 0.13);

  // The ears, then the head over their bases.
  const double headY = h * 0.42;
  for (int side : {-1, 1}) {
    QPolygonF ear;
    ear << QPointF(w * 0.5 + side * w * 0.12, headY - h * 0.2) << QPointF(w * 0.5 + side * w * 0.44, headY - h * 0.36)
        << QPointF(w * 0.5 + side * w * 0.40, headY - h * 0.06);
    p.setPen(line);
    p.setBrush(fur);
    p.drawPolygon(ear);
    QPolygonF inner;
    inner << QPointF(w * 0.5 + side * w * 0.2, headY - h * 0.19) << QPointF(w * 0.5 + side * w * 0.39, headY - h * 0.3)
          << QPointF(w * 0.5 + side * w * 0.36, headY - h * 0.1);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(205, 160, 170));
    p.drawPolygon(inner);
  }
  QRadialGradient head(QPointF(w * 0.42, headY - h * 0.08), w * 0.55);
  head.setColorAt(0.0, QColor(178, 180, 186));
  head.setColorAt(1.0, furDark);
  p.setPen(line);
  p.setBrush(head);
  p.drawEllipse(QPointF(w * 0.5, headY), w * 0.45, h * 0.25);

  // Stripes on the forehead.
  p.setPen(QPen(furDark, 1.6, Qt::SolidLine, Qt::RoundCap));
  for (int i = -1; i <= 1; ++i)
    p.drawLine(QPointF(w * 0.5 + i * w * 0.07, headY - h * 0.23), QPointF(w * 0.5 + i * w * 0.05, headY - h * 0.17));

  // Huge dark eyes.
  catEye(p, QPointF(w * 0.33, headY - h * 0.06), w * 0.13, h * 0.085);
  catEye(p, QPointF(w * 0.67, headY - h * 0.06), w * 0.13, h * 0.085);

  // The nose.
  QPolygonF nose;
  nose << QPointF(w * 0.46, headY + h * 0.045) << QPointF(w * 0.54, headY + h * 0.045)
       << QPointF(w * 0.5, headY + h * 0.075);
  p.setPen(QPen(outline, 0.8));
  p.setBrush(QColor(190, 110, 125));
  p.drawPolygon(nose);

  // The grin: a wide dark mouth from cheek to cheek, full of teeth.
  const QRectF mouth(w * 0.17, headY + h * 0.07, w * 0.66, h * 0.12);
  QPainterPath grin;
  grin.moveTo(mouth.left(), mouth.top());
  grin.quadTo(QPointF(mouth.center().x(), mouth.top() + mouth.height() * 0.35), mouth.topRight());
  grin.quadTo(QPointF(mouth.center().x(), mouth.bottom() + mouth.height() * 0.55), mouth.topLeft());
  p.setPen(QPen(outline, 1.2));
  p.setBrush(QColor(60, 18, 24));
  p.drawPath(grin);
  p.save();
  p.setClipPath(grin);
  p.setPen(QPen(QColor(120, 120, 120), 0.6));
  p.setBrush(QColor(250, 250, 244));
  const int teeth = 9;
  const double toothW = mouth.width() / teeth;
  for (int i = 0; i < teeth; ++i) {
    const double x = mouth.left() + i * toothW;
    // Upper teeth hang from the top lip, lower teeth stand on the bottom one.
    QPolygonF upper;
    upper << QPointF(x, mouth.top() - 2) << QPointF(x + toothW, mouth.top() - 2)
          << QPointF(x + toothW * 0.5, mouth.top() + mouth.height() * 0.55);
    p.drawPolygon(upper);
    QPolygonF lower;
    lower << QPointF(x + toothW * 0.5, mouth.bottom() + mouth.height() * 0.5)
          << QPointF(x + toothW * 1.5, mouth.bottom() + mouth.height() * 0.5)
          << QPointF(x + toothW, mouth.top() + mouth.height() * 0.5);
    p.drawPolygon(lower);
  }
  p.restore();

  // Whiskers.
  p.setPen(QPen(outline, 0.7));
  for (int side : {-1, 1})
    for (int i = -1; i <= 1; ++i)
      p.drawLine(QPointF(w * 0.5 + side * w * 0.3, headY + h * 0.06 + i * 2.5),
                 QPointF(w * 0.5 + side * w * 0.52, headY + h * 0.04 + i * 4.5));

  // The paws in front of the body.
  p.setPen(line);
  p.setBrush(fur);
  p.drawEllipse(QPointF(w * 0.36, h * 0.97), w * 0.1, h * 0.05);
  p.drawEllipse(QPointF(w * 0.64, h * 0.97), w * 0.1, h * 0.05);
  return img;
}

// The game's name in dark letters on a blue speckled background.
QImage aboutName(QSize size) {
  QImage img(size * drawingScale(), QImage::Format_RGB32);
  img.setDevicePixelRatio(drawingScale());
  QPainter p(&img);
  QLinearGradient sky(0, 0, 0, size.height());
  sky.setColorAt(0.0, QColor(96, 150, 232));
  sky.setColorAt(1.0, QColor(40, 86, 190));
  p.fillRect(QRect(QPoint(0, 0), size), sky);
  p.end();

  // Speckles: single image pixels a little lighter or darker than the blue.
  Lcg rng(4301);
  for (int y = 0; y < img.height(); ++y) {
    for (int x = 0; x < img.width(); ++x) {
      if (rng.unit() > 0.3) continue;
      const QColor c = QColor::fromRgb(img.pixel(x, y));
      const double k = 1.0 + rng.signedUnit() * 0.35;
      img.setPixel(x, y, qRgb(toByte(c.red() * k), toByte(c.green() * k), toByte(c.blue() * k)));
    }
  }

  QPainter t(&img);
  t.setRenderHint(QPainter::TextAntialiasing, true);
  t.setFont(boldFont(19.0));
  t.setPen(QColor(255, 255, 255, 90));  // a faint light edge under the letters
  t.drawText(QRectF(1, 1, size.width(), size.height()), Qt::AlignCenter, QStringLiteral("Zintar"));
  t.setPen(QColor(14, 18, 44));
  t.drawText(QRectF(0, 0, size.width(), size.height()), Qt::AlignCenter, QStringLiteral("Zintar"));
  return img;
}

}  // namespace zintar::artgen
