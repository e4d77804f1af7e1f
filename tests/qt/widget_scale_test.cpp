// The main window on a screen at 200 % (run with QT_SCALE_FACTOR=2): every
// size and place of the design holds in design pixels, the pictures are
// their "@2x" drawings, and the screen shows those drawings pixel for pixel
// rather than the 1x pictures blown up.

#include <QLabel>
#include <QPixmap>

#include "platform/window_rules.h"
#include "qt_fixture.h"

namespace zintar::qt::testing {
namespace {

using ScaleTest = MainWindowTest;

TEST_F(ScaleTest, TheScreenIsAtTwoHundredPercent) {
  ASSERT_EQ(Main().Form()->devicePixelRatio(), 2.0) << "run with QT_SCALE_FACTOR=2";
}

TEST_F(ScaleTest, EveryControlKeepsItsDesignPlaceAndSize) {
  EXPECT_EQ(Main().ClientArea()->size(), QSize(641, 526));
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

TEST_F(ScaleTest, PicturesAreTheirTwiceAsFineDrawings) {
  const struct {
    const char* control;
    QSize picture;  // in design pixels
  } cases[] = {{"Bstart", {160, 55}}, {"Image4", {273, 23}}, {"Image2", {163, 46}}, {"Panel1", {19, 19}}};
  for (const auto& c : cases) {
    auto* label = qobject_cast<QLabel*>(Main().ControlWidget(c.control));
    ASSERT_NE(label, nullptr) << c.control;
    const QPixmap pix = label->pixmap();
    EXPECT_EQ(pix.devicePixelRatio(), 2.0) << c.control;
    EXPECT_EQ(pix.size(), c.picture * 2) << c.control;
    EXPECT_EQ(pix.deviceIndependentSize().toSize(), c.picture) << c.control;
  }
}

// The top-left beam is shown at its own size: on screen its 546 x 46 pixels
// are exactly those of its @2x drawing.
TEST_F(ScaleTest, TheFrameIsShownPixelForPixelFromItsFineDrawing) {
  const QImage fine = QImage(QStringLiteral(":/frame_top_left_beam@2x.jpg")).convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(fine.size(), QSize(546, 46));
  const QImage shown = Main().ClientArea()->grab(QRect(0, 0, 273, 23)).toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(shown.size(), QSize(546, 46));
  int differing = 0;
  for (int y = 0; y < 46; ++y)
    for (int x = 0; x < 546; ++x) differing += shown.pixel(x, y) != fine.pixel(x, y);
  EXPECT_EQ(differing, 0);
}

}  // namespace
}  // namespace zintar::qt::testing
