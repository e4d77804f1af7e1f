#include "app/program.h"

#include <exception>

namespace zintar {

Program::Program(Platform& platform)
    : platform_(platform),
      settings_(platform, state_, windows_),
      form1_(platform, state_, windows_),
      licensing_(windows_),
      aboutMe_(windows_) {}

void Program::StartUp() {
  Application& app = platform_.App();
  app.Initialize();
  app.SetTitle(kApplicationTitle);
  app.CreateWindow(TForm1::Layout(),
                   form1_.Handlers([this] { settings_.FormCreate(); }, [this] { settings_.FormDestroy(); }),
                   [this](Window& w) { windows_.Form1 = &w; });
  app.CreateWindow(TFLicensing::Layout(), licensing_.Handlers(), [this](Window& w) { windows_.FLicensing = &w; });
  app.CreateWindow(TFAboutMe::Layout(), aboutMe_.Handlers(), [this](Window& w) { windows_.FAboutMe = &w; });
  app.CreateWindow(TFStatistic::Layout(), TFStatistic::Handlers(), [this](Window& w) { windows_.FStatistic = &w; });
  report_ = std::make_unique<StatisticsReport>(state_, *windows_.Form1, *windows_.FStatistic);
  form1_.AttachGame([this] { report_->ShowGameStatistics(); });
}

int Program::Project1() {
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
