// The target orb the player clicks and the application icon.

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

// The thing the player clicks: a glowing blue orb with swirling arms. It is
// shown blown up about three times, so it is computed analytically with heavy
// supersampling instead of painted with small strokes.
QImage targetOrb(QSize size) {
  QImage img = blackImage(size);
  // Computed per image pixel: at twice the scale, twice as fine.
  const int scale = drawingScale();
  const int w = img.width();
  const int h = img.height();
  const double cx = w / 2.0;
  const double cy = h / 2.0;
  const double radius = std::min(w, h) / 2.0 - 0.3 * scale;
  constexpr int ss = 8;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      double r = 0, g = 0, b = 0;
      for (int sy = 0; sy < ss; ++sy) {
        for (int sx = 0; sx < ss; ++sx) {
          const double dx = x + (sx + 0.5) / ss - cx;
          const double dy = y + (sy + 0.5) / ss - cy;
          const double d = std::hypot(dx, dy) / radius;
          if (d >= 1.0) continue;
          const double theta = std::atan2(dy, dx);
          // Three arms winding inwards, plus a finer counter-swirl.
          double arms = 0.5 + 0.5 * std::cos(3.0 * theta + 6.5 * d);
          arms = std::pow(arms, 1.5);
          const double fine = 0.5 + 0.5 * std::cos(5.0 * theta - 9.0 * d + 1.3);
          const double swirl = std::clamp(0.78 * arms + 0.22 * fine, 0.0, 1.0);
          // Sphere shading, lit from the upper left.
          const double nz = std::sqrt(std::max(0.0, 1.0 - d * d));
          const double nx = dx / radius;
          const double ny = dy / radius;
          const double lit = std::clamp(0.45 + 0.55 * (-0.45 * nx - 0.5 * ny + 0.74 * nz), 0.15, 1.0);
          const double deep[3] = {6, 16, 78};
          const double bright[3] = {70, 160, 255};
          double c[3];
          for (int k = 0; k < 3; ++k) c[k] = (deep[k] + (bright[k] - deep[k]) * swirl) * lit;
          // Hot centre and a soft rim glow.
          const double core = std::exp(-std::pow(d / 0.26, 2.0));
          const double rimGlow = std::pow(std::clamp((d - 0.72) / 0.28, 0.0, 1.0), 2.0) * (1.0 - std::pow(d, 16.0));
          c[0] += 235 * core + 20 * rimGlow;
          c[1] += 245 * core + 70 * rimGlow;
          c[2] += 255 * core + 150 * rimGlow;
          r += std::min(255.0, c[0]);
          g += std::min(255.0, c[1]);
          b += std::min(255.0, c[2]);
        }
      }
      const double n = ss * ss;
      img.setPixel(x, y, qRgb(toByte(r / n), toByte(g / n), toByte(b / n)));
    }
  }
  return img;
}

namespace {

// The ship, as a small 3D wire model seen from above and behind, nose up,
// fitted into `target`: a wide faint glow under a thin bright line.
void drawShip(QPainter& p, const QRectF& target, double glowWidth, double lineWidth) {
  struct V {
    double x, y, z;
  };
  const std::vector<V> model = {
      {0, 0, 36},      // 0 nose
      {-7, 0, 8},      // 1 left shoulder
      {7, 0, 8},       // 2 right shoulder
      {-28, -2, -12},  // 3 left wing tip
      {28, -2, -12},   // 4 right wing tip
      {-9, 0, -10},    // 5 left wing root, rear
      {9, 0, -10},     // 6 right wing root, rear
      {-7, 0, -18},    // 7 left tail
      {7, 0, -18},     // 8 right tail
      {0, 12, -18},    // 9 fin top
      {0, 3, -4},      // 10 fin root, front
      {0, 5, 12},      // 11 canopy
      {0, -5, 4},      // 12 belly keel
      {-28, -2, 4},    // 13 left gun muzzle
      {28, -2, 4},     // 14 right gun muzzle
  };
  const std::vector<std::pair<int, int>> edges = {
      {0, 1},  {0, 2},   {1, 3},  {2, 4}, {3, 5}, {4, 6},  {5, 7},  {6, 8},  {7, 8},  {0, 11}, {1, 11},
      {2, 11}, {11, 10}, {10, 9}, {9, 7}, {9, 8}, {0, 12}, {12, 7}, {12, 8}, {3, 13}, {4, 14},
  };
  const double yaw = 0.0;
  const double pitch = -66.0 * kPi / 180.0;
  std::vector<QPointF> screen;
  for (const V& v : model) {
    const double x1 = v.x * std::cos(yaw) + v.z * std::sin(yaw);
    const double z1 = -v.x * std::sin(yaw) + v.z * std::cos(yaw);
    const double y2 = v.y * std::cos(pitch) - z1 * std::sin(pitch);
    screen.emplace_back(x1, -y2);
  }
  QRectF bounds(screen.front(), QSizeF(0, 0));
  for (const QPointF& s : screen) bounds = bounds.united(QRectF(s, QSizeF(0.001, 0.001)));
  const double scale = std::min(target.width() / bounds.width(), target.height() / bounds.height());
  for (QPointF& s : screen) s = target.center() + (s - bounds.center()) * scale;

  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(QPen(QColor(70, 255, 80, 60), glowWidth, Qt::SolidLine, Qt::RoundCap));
  for (const auto& [a, b] : edges) p.drawLine(screen[a], screen[b]);
  p.setPen(QPen(QColor(150, 255, 140), lineWidth, Qt::SolidLine, Qt::RoundCap));
  for (const auto& [a, b] : edges) p.drawLine(screen[a], screen[b]);
}

// A one-pixel outline of `r`.
void box(QPainter& p, const QRect& r, const QColor& c) {
  p.fillRect(QRect(r.left(), r.top(), r.width(), 1), c);
  p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), c);
  p.fillRect(QRect(r.left(), r.top(), 1, r.height()), c);
  p.fillRect(QRect(r.right(), r.top(), 1, r.height()), c);
}

}  // namespace

// Application icon: a green wireframe ship over a scan-line screen.
QImage appIcon(QSize size) {
  const int w = size.width();
  const int h = size.height();
  QImage img = blackImage(size);
  // Scan lines, a little brighter towards the middle of the screen; one
  // line per design row, whatever the scale.
  const int scale = drawingScale();
  for (int y = 0; y < img.height(); ++y) {
    const int row = y / scale;
    const double t = std::abs((row + 0.5) / h - 0.5) * 2.0;
    const double glow = 1.0 - 0.45 * t * t;
    const int g = toByte((row % 2 == 0 ? 62.0 : 26.0) * glow);
    for (int x = 0; x < img.width(); ++x) img.setPixel(x, y, qRgb(0, g, toByte(g * 0.15)));
  }
  QPainter p(&img);
  // Frame: bright outer line, a dark gap and a thinner inner line.
  const QColor frame(60, 230, 70);
  box(p, QRect(0, 0, w, h), frame);
  box(p, QRect(1, 1, w - 2, h - 2), frame.darker(140));
  box(p, QRect(2, 2, w - 4, h - 4), QColor(0, 10, 0));
  box(p, QRect(3, 3, w - 6, h - 6), QColor(40, 170, 50));
  drawShip(p, QRectF(11.5, 11.5, w - 23.0, h - 23.0), 3.0, 1.1);
  return img;
}

// The desktop's icon of the game, drawn for each size the icon theme asks
// for: the application icon's ship and screen, with the scan lines, the
// frame and the strokes kept in proportion, and never thinner than a pixel.
QImage themeIcon(QSize size) {
  const int n = std::min(size.width(), size.height());
  const double k = n / 69.0;  // the application icon's design size
  QImage img = blackImage(size);
  QPainter p(&img);
  // Scan lines a pixel or more thick, a little brighter towards the middle.
  const int line = std::max(1, int(std::lround(k)));
  for (int y = 0; y < n; y += line) {
    const double t = std::abs((y + line / 2.0) / n - 0.5) * 2.0;
    const double glow = 1.0 - 0.45 * t * t;
    const int g = toByte(((y / line) % 2 == 0 ? 62.0 : 26.0) * glow);
    p.fillRect(QRect(0, y, n, line), QColor(0, g, toByte(g * 0.15)));
  }
  // Frame: on small icons a single bright line, on large ones the
  // application icon's bright, dim, dark and inner lines, each `line` thick.
  const QColor frame(60, 230, 70);
  if (n < 32) {
    box(p, QRect(0, 0, n, n), frame);
  } else {
    const QColor rings[] = {frame, frame.darker(140), QColor(0, 10, 0), QColor(40, 170, 50)};
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < line; ++j) {
        const int d = i * line + j;
        box(p, QRect(d, d, n - 2 * d, n - 2 * d), rings[i]);
      }
  }
  const double margin = n < 32 ? 1.5 : 11.5 * k;
  drawShip(p, QRectF(margin, margin, n - 2 * margin, n - 2 * margin), std::max(1.6, 3.0 * k), std::max(0.9, 1.1 * k));
  return img;
}

}  // namespace zintar::artgen
