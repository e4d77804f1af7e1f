// The program's start-up, its event loop and the end of the run.

#include "app/program.h"

#include <exception>

namespace zintar {

Program::Program(Platform& platform)
    : platform_(platform),
      settings_(platform, state_, windows_),
      main_(platform, state_, windows_),
      credits_(windows_),
      about_(windows_) {}

void Program::StartUp() {
  Application& app = platform_.App();
  app.SetTitle(kApplicationTitle);
  app.CreateWindow(MainWindow::Layout(), main_.Handlers([this] { settings_.Load(); }, [this] { settings_.Save(); }),
                   [this](Window& w) { windows_.mainWindow = &w; });
  // A session that may end saves the switches at once, as the main
  // window's destroy event does.
  app.OnSessionSave([this] { settings_.Keep(); });
  app.CreateWindow(CreditsWindow::Layout(), credits_.Handlers(), [this](Window& w) { windows_.creditsWindow = &w; });
  app.CreateWindow(AboutWindow::Layout(), about_.Handlers(), [this](Window& w) { windows_.aboutWindow = &w; });
  app.CreateWindow(StatisticsWindow::Layout(), StatisticsWindow::Handlers(),
                   [this](Window& w) { windows_.statisticsWindow = &w; });
  report_ = std::make_unique<StatisticsReport>(state_, *windows_.mainWindow, *windows_.statisticsWindow);
  main_.AttachGame([this] { report_->ShowGameStatistics(); }, [this] { report_->ShowWindow(); });
}

int Program::Run() {
  try {
    StartUp();
    platform_.App().Run();
  } catch (const std::exception& e) {
    platform_.App().ShowError(e.what());
  } catch (...) {
    platform_.App().ShowError("");
  }
  platform_.App().DestroyWindows();
  return 0;
}

}  // namespace zintar
