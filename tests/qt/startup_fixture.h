#pragma once
// The whole program on the Qt adapter, run from Program::Run to its return
// while a script of steps drives it.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/program.h"
#include "platform/qt/qt_registry.h"
#include "qt_fixture.h"

#ifdef _WIN32
#include "windows_system.h"
#endif

namespace zintar::qt::testing {

// Runs the program while a script of steps drives it from a timer: each step
// is tried every 20 ms until it returns true.
class StartUpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    options_ = TestOptions(dir_, errors_);
    // On Linux, a machine rated at 2400 MHz, idle at 400 MHz.
    options_.systemRoot = dir_.filePath("system");
    ASSERT_TRUE(QDir().mkpath(options_.systemRoot + "/proc"));
    ASSERT_TRUE(QDir().mkpath(options_.systemRoot + "/sys/devices/system/cpu/cpu0/cpufreq"));
    QFile cpu(options_.systemRoot + "/proc/cpuinfo");
    ASSERT_TRUE(cpu.open(QIODevice::WriteOnly));
    cpu.write("cpu MHz\t\t: 400.000\n");
    QFile rated(options_.systemRoot + "/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq");
    ASSERT_TRUE(rated.open(QIODevice::WriteOnly));
    rated.write("2400000\n");
  }

  int Run(std::vector<std::function<bool()>> steps) {
    platform_ = std::make_unique<QtPlatform>(options_);
    program_ = std::make_unique<Program>(*platform_);
    QTimer driver;
    std::size_t next = 0;
    QObject::connect(&driver, &QTimer::timeout, [&] {
      if (next < steps.size() && steps[next]()) ++next;
    });
    driver.start(20);
    // A stuck run fails instead of hanging; the guard cancels the timer when
    // this run is over, so that it cannot fire into a later run.
    QObject guard;
    QTimer::singleShot(20000, &guard, [&] {
      ADD_FAILURE() << "the run stopped at step " << next;
      if (auto* m = platform_->Main()) m->Close();
    });
    const int rc = program_->Run();
    EXPECT_EQ(next, steps.size()) << "steps left undone";
    return rc;
  }

  // The processor's rated clock the game reads at start-up: on Linux the
  // 2400 MHz of the system root above, on Windows the system's own "~MHz"
  // value, which the test cannot replace.
  static std::int32_t RatedMHz() {
#ifdef _WIN32
    const auto mhz = SystemProcessorMHz();
    return mhz ? static_cast<std::int32_t>(*mhz) : -1;
#else
    return 2400;
#endif
  }

  QtWindow* Find(const char* name) { return platform_ ? platform_->FindWindow(name) : nullptr; }
  // A step: once the credits window greets the player, close it.
  std::function<bool()> CloseCredits() {
    return [this] {
      QtWindow* lic = Find("FLicensing");
      if (!lic || !lic->Modal()) return false;
      lic->Close();
      return true;
    };
  }
  QVariant Saved(const char* name) {
    return QSettings(options_.settingsFile, PlainSettingsFormat()).value(QString::fromLatin1(name));
  }
  void Store(const char* text) {
    QFile f(options_.settingsFile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  }

  QTemporaryDir dir_;
  std::vector<std::string> errors_;
  QtOptions options_;
  std::unique_ptr<QtPlatform> platform_;
  std::unique_ptr<Program> program_;
};

}  // namespace zintar::qt::testing
