// The about and credits windows on the real adapter: the clicks that close
// the about window and those its panels swallow, its place beside the main
// window with and without the title bar, and both windows' opacity whatever
// the transparency option does. Clicks go through Qt's own delivery.

#include <QTimer>
#include <functional>

#include "qt_fixture.h"
#include "ui/about_window.h"
#include "ui/credits_window.h"

namespace zintar::qt::testing {
namespace {

class AboutWindowTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    if (HasFatalFailure()) return;
    credits_ = std::make_unique<CreditsWindow>(windows_);
    about_ = std::make_unique<AboutWindow>(windows_);
    platform_->CreateWindow(CreditsWindow::Layout(), credits_->Handlers(),
                            [this](Window& w) { windows_.creditsWindow = &w; });
    platform_->CreateWindow(AboutWindow::Layout(), about_->Handlers(), [this](Window& w) { windows_.aboutWindow = &w; });
  }

  QtWindow& About() { return *platform_->FindWindow("FAboutMe"); }
  QtWindow& Credits() { return *platform_->FindWindow("FLicensing"); }

  // Shows a window modally through `show`; once it is up, runs `whileShown`
  // and then closes the window if it is still shown. True when the window
  // was up when `whileShown` ran.
  bool WhileShownModally(QtWindow& w, const std::function<void()>& show, const std::function<void()>& whileShown) {
    bool wasUp = false;
    QTimer::singleShot(0, [&] {
      ASSERT_TRUE(QTest::qWaitForWindowExposed(w.Form()));
      wasUp = w.Modal();
      whileShown();
      if (w.Modal()) w.Close();
    });
    show();
    return wasUp;
  }

  std::unique_ptr<CreditsWindow> credits_;
  std::unique_ptr<AboutWindow> about_;
};

TEST_F(AboutWindowTest, EveryClickClosesItButOnTheThreeBottomPanels) {
  struct Case {
    const char* where;
    QPoint point;
    bool closes;
  };
  const Case cases[] = {
      {"Image1, the cat", {48, 56}, true},
      {"Image2, the name picture", {156, 20}, true},
      {"Label1, the version", {100, 46}, true},
      {"StaticText2, the location", {147, 80}, true},
      {"StaticText1, the name", {140, 96}, true},
      {"the background between the pictures", {92, 50}, true},
      {"the background below the panels", {112, 165}, true},
      {"Panel1, the e-mail", {112, 120}, false},
      {"Panel2, the messenger number", {112, 136}, false},
      {"Panel3, the rights notice", {112, 152}, false},
      {"Panel3's bottom-right pixel", {216, 160}, false},
  };
  for (const Case& c : cases) {
    bool closedByClick = false;
    const bool wasUp = WhileShownModally(
        About(), [&] { mainWindow_->ShowAboutWindow(); },
        [&] {
          ClickAt(About(), c.point);
          closedByClick = !About().Modal() && !About().Showing();
        });
    EXPECT_TRUE(wasUp) << c.where;
    EXPECT_EQ(closedByClick, c.closes) << c.where;
  }
}

TEST_F(AboutWindowTest, OpensAt170And200FromTheMainWindowsOuterCornerWithOrWithoutTitleBar) {
  for (bool titleBar : {true, false}) {
    if (!titleBar) mainWindow_->ToggleTitleBar();
    ASSERT_EQ(Main().GetBorderStyle(), titleBar ? BorderStyle::Single : BorderStyle::None);
    // The main window's outer corner as the game reads it (the offscreen
    // platform gives even a frameless window a frame of its own); the about
    // window is frameless, so its Qt geometry is its outer rectangle.
    QPoint mainCorner;
    QRect aboutOuter;
    WhileShownModally(
        About(), [&] { mainWindow_->ShowAboutWindow(); },
        [&] {
          mainCorner = QPoint(Main().Left(), Main().Top());
          aboutOuter = About().Form()->geometry();
        });
    EXPECT_EQ(aboutOuter.topLeft(), mainCorner + QPoint(170, 200)) << "title bar " << titleBar;
    EXPECT_EQ(aboutOuter.size(), QSize(224, 170)) << "borderless";
  }
}

// The about window is drawn at 220 of 255 and the credits window fully
// opaque, before, between and after two presses of the transparency
// option on a fast processor.
TEST_F(AboutWindowTest, TheirOpacityIgnoresTheTransparencyOption) {
  state_.CpuMHz = 2400;
  for (int press = 0; press <= 2; ++press) {
    if (press > 0) QTest::keyClick(Main().Form(), Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(Main().AlphaBlend(), press == 1) << press;
    double aboutOpacity = 0, creditsOpacity = 0;
    WhileShownModally(
        About(), [&] { mainWindow_->ShowAboutWindow(); }, [&] { aboutOpacity = About().Form()->windowOpacity(); });
    WhileShownModally(
        Credits(), [&] { mainWindow_->GreetWithCredits(); },
        [&] { creditsOpacity = Credits().Form()->windowOpacity(); });
    EXPECT_NEAR(aboutOpacity, 220 / 255.0, 0.01) << press;
    EXPECT_DOUBLE_EQ(creditsOpacity, 1.0) << press;
    QTest::qWait(20);  // the main window takes the focus back
  }
}

TEST_F(AboutWindowTest, TheCreditsTextSwallowsClicksAndTheOkPictureCloses) {
  bool afterText = false, afterOk = true;
  WhileShownModally(
      Credits(), [&] { mainWindow_->GreetWithCredits(); },
      [&] {
        ClickAt(Credits(), CentreOf(Credits().Get<Control>("MemoLic")));
        afterText = Credits().Modal();
        ClickAt(Credits(), CentreOf(Credits().Get<Control>("Image1")));
        afterOk = Credits().Modal();
      });
  EXPECT_TRUE(afterText);
  EXPECT_FALSE(afterOk);
  EXPECT_EQ(Credits().Get<Memo>("MemoLic").Lines().size(), 6u);
}

}  // namespace
}  // namespace zintar::qt::testing
