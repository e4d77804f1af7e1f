// The frame pieces of the main window and its name plate: brushed metal
// beams, struts and corners around the black playing field.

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

// ---------------------------------------------------------------------------
// The frame pieces of the main window

QImage topLeftBeam(QSize size) {
  const int w = size.width();
  const int h = size.height();
  QImage img = blackImage(size);
  // Main bar with a darker lip along its lower edge.
  const int lip = 5;
  brushMetal(img, QRect(0, 0, w, h - lip), Grain::Horizontal, 101, roundedBar);
  brushMetal(img, QRect(0, h - lip, w, lip), Grain::Horizontal, 102, [](double t) { return 74.0 - 16.0 * t; });
  QPainter p(&img);
  bevel(p, QRect(0, 0, w, h - lip), 2);
  bevel(p, QRect(0, h - lip, w, lip), 1);
  verticalSeam(p, 96, 1, h - lip - 2);
  verticalSeam(p, 196, 1, h - lip - 2);
  screw(p, QPointF(104, 8.5), 2.4, 30);
  screw(p, QPointF(188, 8.5), 2.4, 120);
  screw(p, QPointF(254, 8.5), 2.4, 75);
  // Vent at the left end, sitting in a round boss that fills the height.
  vent(p, QPointF(12.5, 11.5), 10.0);
  cutCorner(p, size, Corner::BottomRight, 13);
  return img;
}

QImage cornerGrooves(QSize size) {
  const int w = size.width();
  const int h = size.height();
  QImage img = metalPiece(size, Grain::Horizontal, 201, flatPlate);
  QPainter p(&img);
  slantedGrooves(p, QRect(5, 5, w - 17, h - 10), 5.0, 7.0);
  screw(p, QPointF(w - 6.5, 7.5), 2.2, 60);
  cutCorner(p, size, Corner::BottomRight, 10);
  return img;
}

QImage leftStrut(QSize size) {
  const int w = size.width();
  const int h = size.height();
  QImage img = metalPiece(size, Grain::Vertical, 301, roundedBar);
  QPainter p(&img);
  // A channel running down the middle.
  p.fillRect(QRect(w / 2 - 2, 14, 4, h - 28), QColor(0, 0, 0, 90));
  bevel(p, QRect(w / 2 - 2, 14, 4, h - 28), 1, false);
  screw(p, QPointF(w / 2.0, 7.5), 2.6, 40);
  screw(p, QPointF(w / 2.0, h - 8.0), 2.6, 100);
  cutCorner(p, size, Corner::BottomRight, 8);
  return img;
}

QImage namePlate(QSize size) {
  const int w = size.width();
  QImage img = metalPiece(size, Grain::Horizontal, 401, flatPlate, 2);
  QPainter p(&img);
  // The display window: recessed, red-edged, black inside. The game shows
  // the top 45 rows, so everything stays clear of the last one.
  const QRect window(11, 7, w - 22, 30);
  bevel(p, window.adjusted(-2, -2, 2, 2), 2, false);
  p.fillRect(window, QColor(255, 0, 0));
  p.fillRect(window.adjusted(1, 1, -1, -1), Qt::black);
  displayText(p, QRectF(window).adjusted(1, 0, -1, 1), QStringLiteral("Zintar"), 23.0, QColor(150, 255, 130));
  screw(p, QPointF(5.5, 5.5), 2.0, 30);
  screw(p, QPointF(w - 5.5, 5.5), 2.0, 110);
  screw(p, QPointF(5.5, 39.5), 2.0, 70);
  screw(p, QPointF(w - 5.5, 39.5), 2.0, 15);
  return img;
}

QImage bracket(QSize size) {
  const int w = size.width();
  const int h = size.height();
  QImage img = metalPiece(size, Grain::Vertical, 501, roundedBar);
  QPainter p(&img);
  horizontalSeam(p, h / 2 + 4, 2, w - 3);
  screw(p, QPointF(w / 2.0 + 2.0, h / 2.0 - 3.0), 3.0, 45);
  cutCorner(p, size, Corner::BottomLeft, 9);
  return img;
}

QImage cornerPost(QSize size) {
  const int w = size.width();
  QImage img = metalPiece(size, Grain::Vertical, 601, roundedBar);
  QPainter p(&img);
  horizontalSeam(p, 40, 2, w - 3);
  vent(p, QPointF(w / 2.0 - 0.5, 21.5), 14.0, true);
  vent(p, QPointF(w / 2.0 - 0.5, 60.5), 12.0);
  cutCorner(p, size, Corner::TopRight, 7);
  return img;
}

// The score slot of the bottom-left beam, in picture pixels. The game stretches
// this picture to 148x80 at (44,466); these rows and columns then cover window
// pixels x 127..168, y 497..515, where the score is written.
constexpr QRect kScoreSlot(85, 22, 43, 13);  // x 85..127, y 22..34

QImage bottomLeftBeam(QSize size) {
  const int w = size.width();
  const int h = size.height();
  QImage img = blackImage(size);
  // Upper rail and the main body.
  brushMetal(img, QRect(0, 0, w, 9), Grain::Horizontal, 701, roundedBar);
  brushMetal(img, QRect(0, 9, w, h - 9), Grain::Horizontal, 702, [](double t) { return 88.0 - 34.0 * t; });
  QPainter p(&img);
  bevel(p, QRect(0, 0, w, 9), 1);
  bevel(p, QRect(0, 9, w, h - 9), 2);

  // Grooved vent plate on the left.
  slantedGrooves(p, QRect(10, 17, 62, 22), 5.0, -7.0);
  screw(p, QPointF(5.5, 15.0), 2.2, 20);
  screw(p, QPointF(w - 8.0, 15.0), 2.2, 80);
  screw(p, QPointF(w - 8.0, 45.0), 2.2, 140);
  verticalSeam(p, 138, 10, h - 3);

  // The score slot: a recess with a red-edged black display.
  bevel(p, kScoreSlot.adjusted(-3, -3, 3, 3), 3, false);
  p.fillRect(kScoreSlot, QColor(255, 0, 0));
  p.fillRect(kScoreSlot.adjusted(1, 1, -1, -1), Qt::black);
  return img;
}

QImage bottomRightCorner(QSize size) {
  const int w = size.width();
  const int h = size.height();
  QImage img = metalPiece(size, Grain::Horizontal, 801, flatPlate);
  QPainter p(&img);
  vent(p, QPointF(31.5, 33.5), 17.0, true);
  screw(p, QPointF(w - 6.5, 7.0), 2.2, 50);
  screw(p, QPointF(7.0, h - 6.5), 2.2, 10);
  cutCorner(p, size, Corner::TopLeft, 14);
  return img;
}

QImage rightStrut(QSize size) {
  const int w = size.width();
  const int h = size.height();
  QImage img = metalPiece(size, Grain::Vertical, 901, roundedBar);
  QPainter p(&img);
  p.fillRect(QRect(w / 2 - 2, 16, 4, h - 46), QColor(0, 0, 0, 90));
  bevel(p, QRect(w / 2 - 2, 16, 4, h - 46), 1, false);
  horizontalSeam(p, h - 24, 2, w - 3);
  screw(p, QPointF(w / 2.0, 8.0), 2.4, 20);
  screw(p, QPointF(w / 2.0, h - 13.0), 2.4, 95);
  cutCorner(p, size, Corner::TopLeft, 8);
  return img;
}

QImage bottomBeam(QSize size) {
  const int w = size.width();
  const int h = size.height();
  QImage img = metalPiece(size, Grain::Horizontal, 1001, roundedBar, 1);
  QPainter p(&img);
  for (int x = 48; x < w - 10; x += 50) verticalSeam(p, x, 1, h - 2);
  for (int x = 24; x < w; x += 50) screw(p, QPointF(x + 0.5, h / 2.0), 1.8, 30.0 + x);
  cutCorner(p, size, Corner::TopLeft, 5);
  return img;
}

QImage smallGrooves(QSize size) {
  const int w = size.width();
  const int h = size.height();
  QImage img = metalPiece(size, Grain::Horizontal, 1101, flatPlate);
  QPainter p(&img);
  slantedGrooves(p, QRect(11, 4, w - 22, h - 8), 4.5, 6.0);
  screw(p, QPointF(5.5, h / 2.0), 2.0, 45);
  screw(p, QPointF(w - 5.5, h / 2.0), 2.0, 135);
  return img;
}

}  // namespace zintar::artgen
