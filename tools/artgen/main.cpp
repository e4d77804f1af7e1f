// zintar-artgen -- draws every picture Zintar shows.
//
// The main window is a black field framed by dark grey metal pieces; this
// program paints those pieces, the name plate, the start picture, the target
// orb, the application icon and the picture of the statistics window, all
// from code. The output is fully deterministic: the only "randomness" is a
// fixed-seed generator, so running it twice gives the same files.
//
// Regenerate the committed pictures from the top of the source tree:
//
//     cmake -S tools/artgen -B /tmp/artgen-build && cmake --build /tmp/artgen-build
//     /tmp/artgen-build/zintar-artgen assets/
//
// (in a full game build the tool is built too; then it is just
// `zintar-artgen assets/`). It runs headless on Qt's offscreen platform.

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

namespace {

constexpr double kPi = std::numbers::pi;

// Small linear congruential generator with a fixed seed per picture.
class Lcg
{
public:
    explicit Lcg(std::uint32_t seed) : state_(seed) {}

    std::uint32_t next()
    {
        state_ = state_ * 1664525u + 1013904223u;
        return state_;
    }
    double unit() { return double(next() >> 8) / 16777216.0; } // [0, 1)
    double signedUnit() { return unit() * 2.0 - 1.0; }          // [-1, 1)

private:
    std::uint32_t state_;
};

int toByte(double v)
{
    return std::clamp(int(std::lround(v)), 0, 255);
}

QRgb metalGrey(double v)
{
    // A touch of blue keeps the grey cold, like steel.
    return qRgb(toByte(v), toByte(v + 1.0), toByte(v + 3.5));
}

QImage blackImage(QSize size)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::black);
    return img;
}

// ---------------------------------------------------------------------------
// Metal

enum class Grain { Horizontal, Vertical };

using Profile = std::function<double(double)>;

// Light band a third of the way across, darker towards the edges: reads as a
// gently rounded bar.
double roundedBar(double t)
{
    return 62.0 + 48.0 * std::exp(-std::pow((t - 0.33) / 0.33, 2.0)) - 6.0 * t;
}

// A flat plate lit from above / from the left.
double flatPlate(double t)
{
    return 96.0 - 30.0 * t;
}

// Fills `area` with brushed metal. `profile(t)` is the grey level across the
// grain (t runs 0..1 from top to bottom for horizontal grain, left to right
// for vertical grain); on top of it come per-line variation, long soft
// streaks along the grain and fine grit.
void brushMetal(QImage &img, const QRect &area, Grain grain, std::uint32_t seed,
                const Profile &profile)
{
    Lcg rng(seed);
    const QRect r = area.intersected(img.rect());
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
            reinterpret_cast<QRgb *>(img.scanLine(y))[x] = metalGrey(v);
        }
    }
}

// Edge highlights: light on the top/left, shadow on the bottom/right for a
// raised piece; the other way round for a recess.
void bevel(QPainter &p, const QRect &r, int depth, bool raised = true)
{
    for (int i = 0; i < depth; ++i) {
        const double strength = double(depth - i) / double(depth);
        const QColor light(255, 255, 255, int(25 + 70 * strength));
        const QColor dark(0, 0, 0, int(45 + 110 * strength));
        const QColor &topLeft = raised ? light : dark;
        const QColor &bottomRight = raised ? dark : light;
        const QRect e = r.adjusted(i, i, -i, -i);
        if (e.width() < 2 || e.height() < 2)
            break;
        p.fillRect(QRect(e.left(), e.top(), e.width() - 1, 1), topLeft);
        p.fillRect(QRect(e.left(), e.top() + 1, 1, e.height() - 2), topLeft);
        p.fillRect(QRect(e.left() + 1, e.bottom(), e.width() - 1, 1), bottomRight);
        p.fillRect(QRect(e.right(), e.top(), 1, e.height() - 1), bottomRight);
    }
}

// A joint between two plates: a dark cut with a lit lip next to it.
void verticalSeam(QPainter &p, int x, int top, int bottom)
{
    p.fillRect(QRect(x, top, 1, bottom - top + 1), QColor(0, 0, 0, 170));
    p.fillRect(QRect(x + 1, top, 1, bottom - top + 1), QColor(255, 255, 255, 55));
}

void horizontalSeam(QPainter &p, int y, int left, int right)
{
    p.fillRect(QRect(left, y, right - left + 1, 1), QColor(0, 0, 0, 170));
    p.fillRect(QRect(left, y + 1, right - left + 1, 1), QColor(255, 255, 255, 55));
}

// Cuts a corner of the piece off at 45 degrees (the cut-away part shows the
// black field) and lights or shades the new edge.
enum class Corner { TopLeft, TopRight, BottomLeft, BottomRight };

void cutCorner(QPainter &p, QSize size, Corner corner, double cut)
{
    const double w = size.width();
    const double h = size.height();
    QPointF a, b, c; // a: the corner itself, b/c: ends of the cut
    bool edgeFacesLight = false;
    switch (corner) {
    case Corner::TopLeft:
        a = {0, 0}; b = {cut, 0}; c = {0, cut};
        edgeFacesLight = true;
        break;
    case Corner::TopRight:
        a = {w, 0}; b = {w - cut, 0}; c = {w, cut};
        edgeFacesLight = true;
        break;
    case Corner::BottomLeft:
        a = {0, h}; b = {cut, h}; c = {0, h - cut};
        break;
    case Corner::BottomRight:
        a = {w, h}; b = {w - cut, h}; c = {w, h - cut};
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
void screw(QPainter &p, QPointF c, double r, double slotAngleDeg = 35.0)
{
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
void vent(QPainter &p, QPointF c, double r, bool holes = false)
{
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
            p.setBrush(QColor(200, 201, 205, 120)); // lit lower edge of the hole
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
void slantedGrooves(QPainter &p, const QRect &panel, double spacing, double slant)
{
    p.save();
    p.fillRect(panel, QColor(0, 0, 0, 70)); // the panel sits a little deeper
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
QImage metalPiece(QSize size, Grain grain, std::uint32_t seed, const Profile &profile,
                  int bevelDepth = 2)
{
    QImage img = blackImage(size);
    brushMetal(img, img.rect(), grain, seed, profile);
    QPainter p(&img);
    bevel(p, img.rect(), bevelDepth, true);
    return img;
}

QFont boldFont(double pixelSize)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    f.setPixelSize(int(std::lround(pixelSize)));
    f.setHintingPreference(QFont::PreferFullHinting);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

// Glowing display letters centred in `box`.
void displayText(QPainter &p, const QRectF &box, const QString &text, double pixelSize,
                 const QColor &colour)
{
    p.save();
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setFont(boldFont(pixelSize));
    QColor glow = colour;
    glow.setAlpha(38);
    p.setPen(glow);
    const std::array<QPointF, 8> around = {QPointF(-1, 0), QPointF(1, 0), QPointF(0, -1),
                                           QPointF(0, 1),  QPointF(-1, -1), QPointF(1, 1),
                                           QPointF(1, -1), QPointF(-1, 1)};
    for (const QPointF &d : around)
        p.drawText(box.translated(d), Qt::AlignCenter, text);
    p.setPen(colour);
    p.drawText(box, Qt::AlignCenter, text);
    p.restore();
}

// ---------------------------------------------------------------------------
// The frame pieces of the main window

QImage topLeftBeam(QSize size)
{
    const int w = size.width();
    const int h = size.height();
    QImage img = blackImage(size);
    // Main bar with a darker lip along its lower edge.
    const int lip = 5;
    brushMetal(img, QRect(0, 0, w, h - lip), Grain::Horizontal, 101, roundedBar);
    brushMetal(img, QRect(0, h - lip, w, lip), Grain::Horizontal, 102,
               [](double t) { return 74.0 - 16.0 * t; });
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

QImage cornerGrooves(QSize size)
{
    const int w = size.width();
    const int h = size.height();
    QImage img = metalPiece(size, Grain::Horizontal, 201, flatPlate);
    QPainter p(&img);
    slantedGrooves(p, QRect(5, 5, w - 17, h - 10), 5.0, 7.0);
    screw(p, QPointF(w - 6.5, 7.5), 2.2, 60);
    cutCorner(p, size, Corner::BottomRight, 10);
    return img;
}

QImage leftStrut(QSize size)
{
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

QImage namePlate(QSize size)
{
    const int w = size.width();
    QImage img = metalPiece(size, Grain::Horizontal, 401, flatPlate, 2);
    QPainter p(&img);
    // The display window: recessed, red-edged, black inside. The game shows
    // the top 45 rows, so everything stays clear of the last one.
    const QRect window(11, 7, w - 22, 30);
    bevel(p, window.adjusted(-2, -2, 2, 2), 2, false);
    p.fillRect(window, QColor(255, 0, 0));
    p.fillRect(window.adjusted(1, 1, -1, -1), Qt::black);
    displayText(p, QRectF(window).adjusted(1, 0, -1, 1), QStringLiteral("Zintar"), 23.0,
                QColor(150, 255, 130));
    screw(p, QPointF(5.5, 5.5), 2.0, 30);
    screw(p, QPointF(w - 5.5, 5.5), 2.0, 110);
    screw(p, QPointF(5.5, 39.5), 2.0, 70);
    screw(p, QPointF(w - 5.5, 39.5), 2.0, 15);
    return img;
}

QImage bracket(QSize size)
{
    const int w = size.width();
    const int h = size.height();
    QImage img = metalPiece(size, Grain::Vertical, 501, roundedBar);
    QPainter p(&img);
    horizontalSeam(p, h / 2 + 4, 2, w - 3);
    screw(p, QPointF(w / 2.0 + 2.0, h / 2.0 - 3.0), 3.0, 45);
    cutCorner(p, size, Corner::BottomLeft, 9);
    return img;
}

QImage cornerPost(QSize size)
{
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
constexpr QRect kScoreSlot(85, 22, 43, 13); // x 85..127, y 22..34

QImage bottomLeftBeam(QSize size)
{
    const int w = size.width();
    const int h = size.height();
    QImage img = blackImage(size);
    // Upper rail and the main body.
    brushMetal(img, QRect(0, 0, w, 9), Grain::Horizontal, 701, roundedBar);
    brushMetal(img, QRect(0, 9, w, h - 9), Grain::Horizontal, 702,
               [](double t) { return 88.0 - 34.0 * t; });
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

QImage bottomRightCorner(QSize size)
{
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

QImage rightStrut(QSize size)
{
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

QImage bottomBeam(QSize size)
{
    const int w = size.width();
    const int h = size.height();
    QImage img = metalPiece(size, Grain::Horizontal, 1001, roundedBar, 1);
    QPainter p(&img);
    for (int x = 48; x < w - 10; x += 50)
        verticalSeam(p, x, 1, h - 2);
    for (int x = 24; x < w; x += 50)
        screw(p, QPointF(x + 0.5, h / 2.0), 1.8, 30.0 + x);
    cutCorner(p, size, Corner::TopLeft, 5);
    return img;
}

QImage smallGrooves(QSize size)
{
    const int w = size.width();
    const int h = size.height();
    QImage img = metalPiece(size, Grain::Horizontal, 1101, flatPlate);
    QPainter p(&img);
    slantedGrooves(p, QRect(11, 4, w - 22, h - 8), 4.5, 6.0);
    screw(p, QPointF(5.5, h / 2.0), 2.0, 45);
    screw(p, QPointF(w - 5.5, h / 2.0), 2.0, 135);
    return img;
}

// ---------------------------------------------------------------------------
// Other pictures

QImage startButton(QSize size)
{
    const int w = size.width();
    const int h = size.height();
    QImage img = blackImage(size);
    // Grey rounded border: brushed metal clipped to a rounded rectangle.
    QImage metal = blackImage(size);
    brushMetal(metal, metal.rect(), Grain::Horizontal, 1201, flatPlate);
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
    displayText(p, face.adjusted(2, 1, -2, 1), QStringLiteral("Start"), 27.0,
                QColor(206, 255, 40));
    return img;
}

// The credits window's Ok picture: the word Ok in green display letters on
// black inside a red frame. The window shows it 44 pixels wide, so its right
// edge is cut off there.
QImage okButton(QSize size)
{
    const int w = size.width();
    const int h = size.height();
    QImage img = blackImage(size);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    const QRect frame(1, 1, w - 2, h - 2);
    p.fillRect(frame, QColor(230, 0, 0));
    p.fillRect(frame.adjusted(2, 2, -2, -2), Qt::black);
    displayText(p, QRectF(frame).adjusted(2, 1, -4, 1), QStringLiteral("Ok"), 19.0,
                QColor(40, 230, 40));
    return img;
}

// The thing the player clicks: a glowing blue orb with swirling arms. It is
// shown blown up about three times, so it is computed analytically with heavy
// supersampling instead of painted with small strokes.
QImage targetOrb(QSize size)
{
    QImage img = blackImage(size);
    const int w = size.width();
    const int h = size.height();
    const double cx = w / 2.0;
    const double cy = h / 2.0;
    const double radius = std::min(w, h) / 2.0 - 0.3;
    constexpr int ss = 8;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            double r = 0, g = 0, b = 0;
            for (int sy = 0; sy < ss; ++sy) {
                for (int sx = 0; sx < ss; ++sx) {
                    const double dx = x + (sx + 0.5) / ss - cx;
                    const double dy = y + (sy + 0.5) / ss - cy;
                    const double d = std::hypot(dx, dy) / radius;
                    if (d >= 1.0)
                        continue;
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
                    const double lit = std::clamp(0.45 + 0.55 * (-0.45 * nx - 0.5 * ny + 0.74 * nz),
                                                  0.15, 1.0);
                    const double deep[3] = {6, 16, 78};
                    const double bright[3] = {70, 160, 255};
                    double c[3];
                    for (int k = 0; k < 3; ++k)
                        c[k] = (deep[k] + (bright[k] - deep[k]) * swirl) * lit;
                    // Hot centre and a soft rim glow.
                    const double core = std::exp(-std::pow(d / 0.26, 2.0));
                    const double rimGlow = std::pow(std::clamp((d - 0.72) / 0.28, 0.0, 1.0), 2.0)
                                           * (1.0 - std::pow(d, 16.0));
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

// Application icon: a green wireframe ship over a scan-line screen.
QImage appIcon(QSize size)
{
    const int w = size.width();
    const int h = size.height();
    QImage img = blackImage(size);
    // Scan lines, a little brighter towards the middle of the screen.
    for (int y = 0; y < h; ++y) {
        const double t = std::abs((y + 0.5) / h - 0.5) * 2.0;
        const double glow = 1.0 - 0.45 * t * t;
        const int g = toByte((y % 2 == 0 ? 62.0 : 26.0) * glow);
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb(0, g, toByte(g * 0.15)));
    }
    QPainter p(&img);
    // Frame: bright outer line, a dark gap and a thinner inner line.
    const QColor frame(60, 230, 70);
    auto box = [&](const QRect &r, const QColor &c) {
        p.fillRect(QRect(r.left(), r.top(), r.width(), 1), c);
        p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), c);
        p.fillRect(QRect(r.left(), r.top(), 1, r.height()), c);
        p.fillRect(QRect(r.right(), r.top(), 1, r.height()), c);
    };
    box(QRect(0, 0, w, h), frame);
    box(QRect(1, 1, w - 2, h - 2), frame.darker(140));
    box(QRect(2, 2, w - 4, h - 4), QColor(0, 10, 0));
    box(QRect(3, 3, w - 6, h - 6), QColor(40, 170, 50));

    // The ship, as a small 3D wire model seen from above and behind, nose up.
    struct V { double x, y, z; };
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
        {0, 1},  {0, 2},  {1, 3},  {2, 4},  {3, 5},  {4, 6},  {5, 7},  {6, 8},
        {7, 8},  {0, 11}, {1, 11}, {2, 11}, {11, 10}, {10, 9}, {9, 7}, {9, 8},
        {0, 12}, {12, 7}, {12, 8}, {3, 13}, {4, 14},
    };
    const double yaw = 0.0;
    const double pitch = -66.0 * kPi / 180.0;
    std::vector<QPointF> screen;
    for (const V &v : model) {
        const double x1 = v.x * std::cos(yaw) + v.z * std::sin(yaw);
        const double z1 = -v.x * std::sin(yaw) + v.z * std::cos(yaw);
        const double y2 = v.y * std::cos(pitch) - z1 * std::sin(pitch);
        screen.emplace_back(x1, -y2);
    }
    QRectF bounds(screen.front(), QSizeF(0, 0));
    for (const QPointF &s : screen)
        bounds = bounds.united(QRectF(s, QSizeF(0.001, 0.001)));
    const QRectF target(11.5, 11.5, w - 23.0, h - 23.0);
    const double scale = std::min(target.width() / bounds.width(), target.height() / bounds.height());
    for (QPointF &s : screen)
        s = target.center() + (s - bounds.center()) * scale;

    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(QColor(70, 255, 80, 60), 3.0, Qt::SolidLine, Qt::RoundCap));
    for (const auto &[a, b] : edges)
        p.drawLine(screen[a], screen[b]);
    p.setPen(QPen(QColor(150, 255, 140), 1.1, Qt::SolidLine, Qt::RoundCap));
    for (const auto &[a, b] : edges)
        p.drawLine(screen[a], screen[b]);
    return img;
}

// The picture beside the statistics: a ringed green planet over a dark ridge
// and a glowing grid plain, under a starry night sky.
QImage statPhoto(QSize size)
{
    const int w = size.width();
    const int h = size.height();
    QImage img = blackImage(size);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);

    const double horizon = h * 0.74;
    QLinearGradient sky(0, 0, 0, horizon);
    sky.setColorAt(0.0, QColor(2, 3, 9));
    sky.setColorAt(0.55, QColor(10, 12, 30));
    sky.setColorAt(0.85, QColor(22, 26, 52));
    sky.setColorAt(1.0, QColor(40, 52, 70));
    p.fillRect(QRectF(0, 0, w, horizon + 1), sky);

    // Stars.
    Lcg rng(1301);
    for (int i = 0; i < 170; ++i) {
        const double x = rng.unit() * w;
        const double y = std::pow(rng.unit(), 1.3) * horizon;
        const double m = rng.unit();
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
    atmosphere.setColorAt(0.66, QColor(60, 200, 150, 90));
    atmosphere.setColorAt(0.75, QColor(40, 150, 120, 40));
    atmosphere.setColorAt(1.0, QColor(0, 0, 0, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(atmosphere);
    p.drawEllipse(centre, pr * 1.45, pr * 1.45);

    QTransform ringTilt;
    ringTilt.translate(centre.x(), centre.y());
    ringTilt.rotate(-17);
    QPainterPath ring;
    ring.addEllipse(QPointF(0, 0), pr * 1.75, pr * 0.32);
    ring.addEllipse(QPointF(0, 0), pr * 1.32, pr * 0.22);
    QLinearGradient ringShade(-pr * 1.75, 0, pr * 1.75, 0);
    ringShade.setColorAt(0.0, QColor(170, 200, 180, 170));
    ringShade.setColorAt(0.5, QColor(110, 140, 130, 130));
    ringShade.setColorAt(1.0, QColor(50, 70, 70, 110));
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
    p.setClipPath(disc);
    p.setTransform(ringTilt);
    for (int i = -4; i <= 4; ++i) {
        const double y = i * pr * 0.21;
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
        const double y = horizon + std::pow(i / 13.0, 2.2) * (h - horizon + 10);
        p.setPen(QPen(QColor(40, 220, 110, 40 + 6 * i), 0.8));
        p.drawLine(QPointF(0, y), QPointF(w, y));
    }
    p.restore();

    // Distant ridge, a dark silhouette on the horizon with a lit crest.
    std::vector<double> ridge(w + 1);
    Lcg hills(1302);
    double height = 14;
    for (int x = 0; x <= w; ++x) {
        height += hills.signedUnit() * 2.2;
        height = std::clamp(height + (13.0 - height) * 0.04, 3.0, 30.0);
        ridge[x] = height;
    }
    QPainterPath silhouette;
    silhouette.moveTo(0, horizon + 2);
    for (int x = 0; x <= w; ++x)
        silhouette.lineTo(x, horizon - ridge[x]);
    silhouette.lineTo(w, horizon + 2);
    silhouette.closeSubpath();
    p.setPen(QPen(QColor(90, 170, 150, 110), 0.9));
    p.setBrush(QColor(3, 6, 8));
    p.drawPath(silhouette);

    // Vignette and faint scan lines for a screen-like mood.
    QRadialGradient vignette(QPointF(w / 2.0, h / 2.0), h * 0.62);
    vignette.setColorAt(0.55, QColor(0, 0, 0, 0));
    vignette.setColorAt(1.0, QColor(0, 0, 0, 170));
    p.setPen(Qt::NoPen);
    p.setBrush(vignette);
    p.drawRect(QRectF(0, 0, w, h));
    p.setRenderHint(QPainter::Antialiasing, false);
    for (int y = 1; y < h; y += 2)
        p.fillRect(QRect(0, y, w, 1), QColor(0, 0, 0, 40));
    return img;
}

// ---------------------------------------------------------------------------

struct Picture
{
    const char *name;
    QSize size;
    const char *format; // Qt image format name
    QImage (*draw)(QSize);
};

const Picture kPictures[] = {
    {"frame_top_left_beam.jpg", {273, 23}, "JPG", topLeftBeam},
    {"frame_corner_grooves.jpg", {61, 31}, "JPG", cornerGrooves},
    {"frame_left_strut.jpg", {26, 55}, "JPG", leftStrut},
    {"name_plate.bmp", {163, 46}, "BMP", namePlate},
    {"frame_bracket.jpg", {33, 23}, "JPG", bracket},
    {"frame_corner_post.jpg", {45, 83}, "JPG", cornerPost},
    {"frame_bottom_left_beam.jpg", {151, 56}, "JPG", bottomLeftBeam},
    {"frame_bottom_right_corner.jpg", {56, 61}, "JPG", bottomRightCorner},
    {"frame_right_strut.jpg", {23, 114}, "JPG", rightStrut},
    {"frame_bottom_beam.jpg", {198, 13}, "JPG", bottomBeam},
    {"frame_small_grooves.jpg", {72, 21}, "JPG", smallGrooves},
    {"start_button.jpg", {160, 55}, "JPG", startButton},
    {"ok_button.bmp", {46, 30}, "BMP", okButton},
    {"target_orb.bmp", {19, 19}, "BMP", targetOrb},
    {"app_icon.png", {69, 69}, "PNG", appIcon},
    {"stat_photo.jpg", {201, 417}, "JPG", statPhoto},
};

} // namespace

int main(int argc, char **argv)
{
    // Nothing is shown on screen; fonts still need a GUI application.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    if (argc != 2) {
        std::fprintf(stderr, "usage: zintar-artgen OUTPUT_FOLDER\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!out.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "zintar-artgen: cannot create %s\n", argv[1]);
        return 1;
    }

    int failures = 0;
    for (const Picture &pic : kPictures) {
        const QImage img = pic.draw(pic.size);
        const QString path = out.filePath(QString::fromLatin1(pic.name));
        if (img.size() != pic.size) {
            std::fprintf(stderr, "zintar-artgen: %s came out %dx%d, wanted %dx%d\n", pic.name,
                         img.width(), img.height(), pic.size.width(), pic.size.height());
            ++failures;
            continue;
        }
        const int quality = QByteArray(pic.format) == "JPG" ? 92 : -1;
        if (!img.save(path, pic.format, quality)) {
            std::fprintf(stderr, "zintar-artgen: cannot write %s\n", qPrintable(path));
            ++failures;
            continue;
        }
        std::printf("%s %dx%d\n", qPrintable(path), img.width(), img.height());
    }
    return failures == 0 ? 0 : 1;
}
