// Clicks on the real main window: which control takes a click, what a
// click on it counts, and what a quick double-click gives.

#include <QApplication>
#include <QMouseEvent>

#include "qt_fixture.h"

namespace zintar::qt::testing {
namespace {

using ClickTest = MainWindowTest;

// A click on a picture or label without a click event reaches neither a
// target nor the background.
TEST_F(ClickTest, PiecesWithoutAClickEventSwallowTheClick) {
  for (const char* name : {"Label2", "Image4", "Image2", "Image5", "Image7", "Image8", "Image10"}) {
    SCOPED_TRACE(name);
    ClickAt(Main(), CentreOf(Ctl(name)));
    EXPECT_EQ(state_.Score, 0);
    EXPECT_EQ(state_.MissCount, 0);
  }
  // The same click on the bare field is a miss: clicks do arrive.
  ClickAt(Main(), {600, 300});
  EXPECT_EQ(state_.MissCount, 1);
}

TEST_F(ClickTest, AClickOnAVisibleTargetScoresAndHidesIt) {
  struct Case {
    int target;
    const char* label;  // target 3 writes the bare number
  };
  const Case cases[] = {{1, "1 "}, {3, "2"}, {8, "3 "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    Control& t = ShowTarget(c.target, 300, 150, 40);
    ClickAt(Main(), CentreOf(t));
    EXPECT_FALSE(t.Visible());
    EXPECT_FALSE(Main().ControlWidget(t.Name())->isVisible());
    EXPECT_EQ(Label2(), c.label);
  }
  EXPECT_EQ(state_.Score, 3);
  EXPECT_EQ(state_.HitCount, 3);
  EXPECT_EQ(state_.MissCount, 0);
}

TEST_F(ClickTest, AClickWhereAHiddenTargetStandsIsAMiss) {
  Control& t = ShowTarget(5, 300, 150, 40);
  t.SetVisible(false);
  ClickAt(Main(), CentreOf(t));
  EXPECT_EQ(state_.Score, 0);
  EXPECT_EQ(state_.MissCount, 1);
}

// Panel4 lies over Panel5, and the bottom-left beam over every target.
TEST_F(ClickTest, TheTopmostControlTakesTheClick) {
  Control& p5 = ShowTarget(5, 300, 150, 40);
  Control& p4 = ShowTarget(4, 300, 150, 40);
  ClickAt(Main(), CentreOf(p5));
  EXPECT_FALSE(p4.Visible());
  EXPECT_TRUE(p5.Visible());
  ClickAt(Main(), CentreOf(p5));
  EXPECT_FALSE(p5.Visible());
  EXPECT_EQ(state_.Score, 2);

  Control& under = ShowTarget(2, 60, 470, 40);  // inside Image7 (44,466 148x80)
  ClickAt(Main(), CentreOf(under));
  EXPECT_TRUE(under.Visible());
  EXPECT_EQ(state_.Score, 2);
  EXPECT_EQ(state_.MissCount, 0);
}

// A press on a target and a release outside it is no click at all.
TEST_F(ClickTest, AReleaseOutsideThePressedControlIsNoClick) {
  Control& t = ShowTarget(1, 300, 150, 40);
  QWindow* w = Main().Form()->windowHandle();
  QTest::mousePress(w, Qt::LeftButton, {}, WindowPoint(Main(), CentreOf(t)));
  QTest::mouseRelease(w, Qt::LeftButton, {}, WindowPoint(Main(), {500, 300}));
  EXPECT_TRUE(t.Visible());
  EXPECT_EQ(state_.Score, 0);
  EXPECT_EQ(state_.MissCount, 0);
}

// Qt turns the second press of a quick double-click into a double-click
// event; a real double-click on a target gives one hit, and the second
// press, now over the background, gives no miss.
TEST_F(ClickTest, AQuickDoubleClickOnATargetGivesOneHit) {
  Control& t = ShowTarget(1, 300, 150, 40);
  QTest::mouseDClick(Main().Form()->windowHandle(), Qt::LeftButton, {}, WindowPoint(Main(), CentreOf(t)));
  EXPECT_EQ(state_.Score, 1);
  EXPECT_EQ(state_.MissCount, 0);

  ClickAt(Main(), {500, 300});
  QTest::mouseDClick(Main().Form()->windowHandle(), Qt::LeftButton, {}, WindowPoint(Main(), {500, 300}));
  EXPECT_EQ(state_.MissCount, 2) << "one miss for the click, one for the double-click";
}

// The sequence a display server delivers for a double-click, sent to the
// widget under the pointer each time: Press, Release, DblClick, Release.
TEST_F(ClickTest, TheDisplaySequenceOfADoubleClickGivesOneClick) {
  Control& t = ShowTarget(1, 300, 150, 40);
  const QPoint at = CentreOf(t);
  auto send = [&](QEvent::Type type, Qt::MouseButtons buttons) {
    QWidget* under = Main().ClientArea()->childAt(at);
    QWidget* receiver = under ? under : Main().ClientArea();
    const QPoint local = receiver->mapFrom(Main().ClientArea(), at);
    QMouseEvent e(type, local, receiver->mapToGlobal(local), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(receiver, &e);
  };
  send(QEvent::MouseButtonPress, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, Qt::NoButton);
  EXPECT_EQ(state_.Score, 1);
  send(QEvent::MouseButtonDblClick, Qt::LeftButton);  // reaches the field: the target is hidden
  send(QEvent::MouseButtonRelease, Qt::NoButton);
  EXPECT_EQ(state_.Score, 1);
  EXPECT_EQ(state_.MissCount, 0);
}

// The score label's width follows its text; its left edge stays.
TEST_F(ClickTest, TheScoreLabelWidensToTheRight) {
  TextControl& label = Main().Get<TextControl>("Label2");
  const int narrow = label.Width();
  label.SetText("288 ");
  EXPECT_GT(label.Width(), narrow);
  EXPECT_EQ(label.Left(), 136);
  EXPECT_EQ(Main().ControlWidget("Label2")->geometry(), QRect(136, 500, label.Width(), label.Height()));
}

TEST_F(ClickTest, TheStartPictureStartsAGame) {
  ClickAt(Main(), CentreOf(Ctl("Bstart")));
  EXPECT_FALSE(Ctl("Bstart").Visible());
  EXPECT_TRUE(Main().Get<Timer>("Tweeker").Enabled());
  EXPECT_EQ(Label2(), "0 ");
}

}  // namespace
}  // namespace zintar::qt::testing
