// The start picture of the main window and the credits window's Ok picture.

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

QImage startButton(QSize size) {
  const int w = size.width();
  const int h = size.height();
  QImage img = blackImage(size);
  // Grey rounded border: brushed metal clipped to a rounded rectangle.
  QImage metal = blackImage(size);
  brushMetal(metal, QRect(QPoint(0, 0), size), Grain::Horizontal, 1201, flatPlate);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  QPainterPath outer;
  outer.addRoundedRect(QRectF(0.5, 0.5, w - 1.0, h - 1.0), 12, 12);
  p.setPen(Qt::NoPen);
  p.setBrush(QBrush(metal));
  p.drawPath(outer);
  // Rounded bevel: light stroke on top, dark stroke at the bottom.
  QLinearGradient edge(0, 0, 0, h);
  edge.setColorAt(0.0, QColor(220, 221, 225, 200));
  edge.setColorAt(0.5, QColor(120, 120, 124, 60));
  edge.setColorAt(1.0, QColor(0, 0, 0, 220));
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QBrush(edge), 1.6));
  p.drawRoundedRect(QRectF(1.3, 1.3, w - 2.6, h - 2.6), 11, 11);

  // Red-framed black face.
  const QRectF face(7, 7, w - 14, h - 14);
  QPainterPath recess;
  recess.addRoundedRect(face.adjusted(-1.5, -1.5, 1.5, 1.5), 5, 5);
  QLinearGradient recessShade(0, face.top(), 0, face.bottom());
  recessShade.setColorAt(0.0, QColor(0, 0, 0, 200));
  recessShade.setColorAt(1.0, QColor(255, 255, 255, 90));
  p.setPen(QPen(QBrush(recessShade), 1.4));
  p.drawPath(recess);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.fillRect(face.toRect(), QColor(230, 0, 0));
  p.fillRect(face.toRect().adjusted(2, 2, -2, -2), Qt::black);
  displayText(p, face.adjusted(2, 1, -2, 1), QStringLiteral("Start"), 27.0, QColor(206, 255, 40));
  return img;
}

// The credits window's Ok picture: the word Ok in green display letters on
// black inside a red frame. The window shows it 44 pixels wide, so its right
// edge is cut off there.
QImage okButton(QSize size) {
  const int w = size.width();
  const int h = size.height();
  QImage img = blackImage(size);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, false);
  const QRect frame(1, 1, w - 2, h - 2);
  p.fillRect(frame, QColor(230, 0, 0));
  p.fillRect(frame.adjusted(2, 2, -2, -2), Qt::black);
  displayText(p, QRectF(frame).adjusted(2, 1, -4, 1), QStringLiteral("Ok"), 19.0, QColor(40, 230, 40));
  return img;
}

}  // namespace zintar::artgen
