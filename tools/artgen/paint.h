// zintar-artgen's painting kit: brushed metal, bevels, seams, cut corners,
// screws, vents, grooves and glowing display letters, from which every
// picture of the game is drawn. Deterministic: each picture seeds its own
// generator.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>
#include <cstdint>
#include <functional>
#include <numbers>

namespace zintar::artgen {

constexpr double kPi = std::numbers::pi;

// Small linear congruential generator with a fixed seed per picture.
class Lcg {
 public:
  explicit Lcg(std::uint32_t seed) : state_(seed) {}

  std::uint32_t next() {
    state_ = state_ * 1664525u + 1013904223u;
    return state_;
  }
  double unit() { return double(next() >> 8) / 16777216.0; }  // [0, 1)
  double signedUnit() { return unit() * 2.0 - 1.0; }          // [-1, 1)

 private:
  std::uint32_t state_;
};

// How many image pixels every design pixel of a picture gets: 1 for the
// pictures the game shows at their own size, 2 for the "@2x" pictures of
// screens at 200 %. blackImage() makes its images that much bigger, with
// that device pixel ratio, so that a painter on them still draws in design
// pixels, only finer; code that sets pixels itself works in image pixels.
int drawingScale();
void setDrawingScale(int scale);

int toByte(double v);
// A cold steel grey of level v.
QRgb metalGrey(double v);
// A black picture of `size` design pixels, at the drawing scale.
QImage blackImage(QSize size);

enum class Grain { Horizontal, Vertical };

// The grey level across the grain, t running 0..1.
using Profile = std::function<double(double)>;

// Light band a third of the way across, darker towards the edges: reads as a
// gently rounded bar.
double roundedBar(double t);
// A flat plate lit from above / from the left.
double flatPlate(double t);

// Fills `area` (in design pixels) with brushed metal of the given profile
// across the grain, grained at the image's own resolution.
void brushMetal(QImage& img, const QRect& area, Grain grain, std::uint32_t seed, const Profile& profile);
// Edge highlights: light on the top/left, shadow on the bottom/right for a
// raised piece; the other way round for a recess.
void bevel(QPainter& p, const QRect& r, int depth, bool raised = true);
// A joint between two plates: a dark cut with a lit lip next to it.
void verticalSeam(QPainter& p, int x, int top, int bottom);
void horizontalSeam(QPainter& p, int y, int left, int right);

enum class Corner { TopLeft, TopRight, BottomLeft, BottomRight };
// Cuts a corner of the piece off at 45 degrees (the cut-away part shows the
// black field) and lights or shades the new edge.
void cutCorner(QPainter& p, QSize size, Corner corner, double cut);
// A round screw head with a slot.
void screw(QPainter& p, QPointF c, double r, double slotAngleDeg = 35.0);
// A round vent; with `holes`, a ring of small holes around it.
void vent(QPainter& p, QPointF c, double r, bool holes = false);
// A recessed panel filled with slanted grooves.
void slantedGrooves(QPainter& p, const QRect& panel, double spacing, double slant);
// The standard piece: brushed plate, optional corner cut, bevelled edges.
QImage metalPiece(QSize size, Grain grain, std::uint32_t seed, const Profile& profile, int bevelDepth = 2);

QFont boldFont(double pixelSize);
// Glowing display letters centred in `box`.
void displayText(QPainter& p, const QRectF& box, const QString& text, double pixelSize, const QColor& colour);

}  // namespace zintar::artgen
