#pragma once
// Helpers for tests of the Qt adapter: the real main window built from its
// design, with the game's handlers, shown on the offscreen platform; clicks
// and keys go through Qt's own delivery to the real widgets.

#include <gtest/gtest.h>

#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <memory>
#include <string>
#include <vector>

#include "engine/game_state.h"
#include "platform/qt/qt_platform.h"
#include "stats/statistics_report.h"
#include "stats/statistics_window.h"
#include "ui/main_window.h"
#include "ui/window_set.h"

namespace zintar::qt::testing {

// Options for a platform under test: settings in a private INI file, no
// audio device, error messages recorded instead of shown.
inline QtOptions TestOptions(const QTemporaryDir& dir, std::vector<std::string>& errors) {
  QtOptions o;
  o.settingsFile = dir.filePath(QStringLiteral("settings.ini"));
  o.sound.audioDevice = false;
  o.sound.roots = {dir.path()};
  o.errorSink = [&errors](const std::string& m) { errors.push_back(m); };
  return o;
}

// Where a client-area point of a window lies in its Qt window.
inline QPoint WindowPoint(QtWindow& w, QPoint client) { return w.ClientArea()->mapTo(w.Form(), client); }

// A left click at a client-area point, delivered as the display system
// would: Qt picks the widget under the point.
inline void ClickAt(QtWindow& w, QPoint client) {
  QTest::mouseClick(w.Form()->windowHandle(), Qt::LeftButton, {}, WindowPoint(w, client));
}

// The centre of a control, in client-area coordinates.
inline QPoint CentreOf(Control& c) { return {c.Left() + c.Width() / 2, c.Top() + c.Height() / 2}; }

// The main window of the game with the engine wired to it, shown and
// active, and the statistics window the engine writes into. The credits
// window is not part of it: the first activation does nothing here.
class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    platform_ = std::make_unique<QtPlatform>(TestOptions(dir_, errors_));
    mainWindow_ = std::make_unique<MainWindow>(*platform_, state_, windows_);
    HandlerTable handlers = mainWindow_->Handlers([] {}, [] {});
    handlers["FormActivate"] = [] {};
    platform_->CreateWindow(MainWindow::Layout(), std::move(handlers), [this](Window& w) { windows_.mainWindow = &w; });
    platform_->CreateWindow(StatisticsWindow::Layout(), StatisticsWindow::Handlers(),
                            [this](Window& w) { windows_.statisticsWindow = &w; });
    mainWindow_->AttachGame([] {},
                            [this] { StatisticsWindow::ShowOver(*windows_.statisticsWindow, *windows_.mainWindow); });
    main_ = platform_->FindWindow("Form1");
    main_->ShowNormal();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main_->Form()));
    ASSERT_TRUE(QTest::qWaitForWindowActive(main_->Form()));
  }

  void TearDown() override {
    platform_->DestroyWindows();
    EXPECT_EQ(errors_, std::vector<std::string>{});
  }

  QtWindow& Main() { return *main_; }
  Control& Ctl(const char* name) { return Main().Get<Control>(name); }
  // Puts target k up as the cycle would, without its timer.
  Control& ShowTarget(int k, int left, int top, int size) {
    Control& t = Ctl(("Panel" + std::to_string(k)).c_str());
    t.SetLeft(left);
    t.SetTop(top);
    t.SetWidth(size);
    t.SetHeight(size);
    t.SetVisible(true);
    return t;
  }
  std::string Label2() { return Main().Get<TextControl>("Label2").Text(); }

  QTemporaryDir dir_;
  std::vector<std::string> errors_;
  std::unique_ptr<QtPlatform> platform_;
  GameState state_;
  WindowSet windows_;
  std::unique_ptr<MainWindow> mainWindow_;
  QtWindow* main_ = nullptr;
};

}  // namespace zintar::qt::testing
