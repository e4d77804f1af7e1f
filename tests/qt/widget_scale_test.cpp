// The main window on screens at 100, 125, 150, 175 and 200 % (CTest runs
// this program once per scale, with QT_SCALE_FACTOR set): every size and
// place of the design holds in design pixels, fonts keep their pixel
// sizes, the pictures come from their finest drawing ("@2x" above 100 %),
// and the screen shows that drawing brought to its own pixels smoothly,
// pixel for pixel at 100 and 200 %, rather than a coarser picture blown up
// or rows and columns of the fine one dropped.

#include <QFontInfo>
#include <QLabel>
#include <QMenuBar>
#include <QPixmap>
#include <cmath>

#include "platform/window_rules.h"
#include "qt_fixture.h"

namespace zintar::qt::testing {
namespace {

// The scale this run was asked for.
double Scale() {
  const QByteArray v = qgetenv("QT_SCALE_FACTOR");
  return v.isEmpty() ? 1.0 : v.toDouble();
}

// The share of the pixels of the top-left w x h of two pictures whose
// colours differ by more than `tolerance` in some channel.
double DifferingShare(const QImage& shown, const QImage& expected, int w, int h, int tolerance) {
  int differing = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const QRgb a = shown.pixel(x, y), b = expected.pixel(x, y);
      differing += std::abs(qRed(a) - qRed(b)) > tolerance || std::abs(qGreen(a) - qGreen(b)) > tolerance ||
                   std::abs(qBlue(a) - qBlue(b)) > tolerance;
    }
  return static_cast<double>(differing) / (w * h);
}

using ScaleTest = MainWindowTest;

TEST_F(ScaleTest, TheScreenIsAtTheScaleAsked) {
  RecordProperty("scale", std::to_string(Scale()));
  ASSERT_DOUBLE_EQ(Main().Form()->devicePixelRatioF(), Scale()) << "run with QT_SCALE_FACTOR set";
}

TEST_F(ScaleTest, EveryControlKeepsItsDesignPlaceAndSize) {
  EXPECT_EQ(Main().ClientArea()->size(), QSize(641, 526));
  EXPECT_EQ(Main().MenuBar()->height(), 19);
  int checked = 0;
  for (const ControlDesign& c : MainWindow::Layout().controls) {
    QWidget* w = Main().ControlWidget(c.name);
    ASSERT_NE(w, nullptr) << c.name;
    if (WidthFollowsText(c)) {
      EXPECT_EQ(w->pos(), QPoint(c.left, c.top)) << c.name;  // its width follows its text
    } else {
      EXPECT_EQ(w->geometry(), QRect(c.left, c.top, c.width, c.height)) << c.name;
    }
    ++checked;
  }
  EXPECT_GT(checked, 20);
}

// The score label's font is 11 pixels high in design pixels at any scale,
// and its width holds its whole text.
TEST_F(ScaleTest, FontsKeepTheirPixelSizesAndLabelsHoldTheirText) {
  auto* label = qobject_cast<QLabel*>(Main().ControlWidget("Label2"));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->font().pixelSize(), 11);
  EXPECT_EQ(QFontInfo(label->font()).pixelSize(), 11);
  Main().Get<TextControl>("Label2").SetText("12345");
  EXPECT_GE(label->width(), std::ceil(QFontMetricsF(label->font()).horizontalAdvance(label->text())));
}

TEST_F(ScaleTest, PicturesComeFromTheirFinestDrawings) {
  const qreal fine = Scale() > 1 ? 2.0 : 1.0;
  const struct {
    const char* control;
    QSize picture;  // in design pixels
  } cases[] = {{"Bstart", {160, 55}}, {"Image4", {273, 23}}, {"Image2", {163, 46}}, {"Panel1", {19, 19}}};
  for (const auto& c : cases) {
    auto* label = qobject_cast<QLabel*>(Main().ControlWidget(c.control));
    ASSERT_NE(label, nullptr) << c.control;
    const QPixmap pix = label->pixmap();
    EXPECT_EQ(pix.devicePixelRatio(), fine) << c.control;
    EXPECT_EQ(pix.size(), c.picture * fine) << c.control;
    EXPECT_EQ(pix.deviceIndependentSize().toSize(), c.picture) << c.control;
  }
}

// The pictures on screen, in the screen's pixels: the fine drawing brought
// smoothly to the pixels it covers. At 100 % and 200 % that is the drawing
// itself, pixel for pixel. (The last row and column of a picture that ends
// inside a screen pixel are left out.)
TEST_F(ScaleTest, PicturesAreShownSmoothlyFromTheirFineDrawings) {
  const double scale = Scale();
  const int fine = scale > 1 ? 2 : 1;
  const bool exact = scale == fine;
  const struct {
    const char* control;
    const char* picture;
  } cases[] = {{"Image4", "frame_top_left_beam.jpg"}, {"Bstart", "start_button.jpg"}, {"Image2", "name_plate.bmp"}};
  for (const auto& c : cases) {
    QWidget* w = Main().ControlWidget(c.control);
    QString name = QStringLiteral(":/") + QString::fromLatin1(c.picture);
    if (fine == 2) name.insert(name.lastIndexOf('.'), QStringLiteral("@2x"));
    const QImage drawing = QImage(name).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(drawing.isNull()) << name.toStdString();
    const QSize picture = drawing.size() / fine;  // in design pixels
    const QRect shownRect = QRect(QPoint(0, 0), picture).intersected(w->rect());
    const QImage shown = w->grab(shownRect).toImage().convertToFormat(QImage::Format_RGB32);
    const QSize pixels(static_cast<int>(std::ceil(picture.width() * scale - 1e-6)),
                       static_cast<int>(std::ceil(picture.height() * scale - 1e-6)));
    const QImage expected =
        drawing.size() == pixels ? drawing : drawing.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const int cw = static_cast<int>(shownRect.width() * scale), ch = static_cast<int>(shownRect.height() * scale);
    ASSERT_GE(shown.width(), cw) << c.control;
    ASSERT_GE(shown.height(), ch) << c.control;
    const double share = DifferingShare(shown, expected, cw, ch, exact ? 0 : 16);
    RecordProperty(std::string(c.control) + "_differing_share", std::to_string(share));
    EXPECT_LE(share, exact ? 0.0 : 0.02) << c.control << " at " << scale;
  }
}

}  // namespace
}  // namespace zintar::qt::testing
