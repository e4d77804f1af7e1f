#pragma once
// The registry accessor of the real game on a settings file of the test's
// own, and a system root whose proc/cpuinfo tells a processor's clock.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/qt/qt_registry.h"
#include "platform/registry_path.h"

namespace zintar::qt::testing {

// The message of the error `f` raises, or "no error".
inline std::string ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const PlatformError& e) {
    return e.what();
  }
  return "no error";
}

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    file_ = dir_.filePath("settings.ini");
    root_ = dir_.filePath("system");
    cpuinfo_ = root_ + "/proc/cpuinfo";
    ASSERT_TRUE(QDir().mkpath(root_ + "/proc"));
    WriteFile(
        cpuinfo_,
        "processor\t: 0\nmodel name\t: Test CPU\ncpu MHz\t\t: 2893.204\n\nprocessor\t: 1\ncpu MHz\t\t: 1200.000\n");
  }
  static void WriteFile(const QString& path, const char* text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  }
  std::unique_ptr<QtRegistry> Open() {
    auto r = std::make_unique<QtRegistry>(file_, root_);
    r->SetRootKey(RootKey::LocalMachine);
    return r;
  }
  static QString ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }

  QTemporaryDir dir_;
  QString file_, root_, cpuinfo_;
};

inline constexpr std::string_view kSettings = kSettingsKeyPath;
inline constexpr std::string_view kProcessor = kProcessorKeyPath;

}  // namespace zintar::qt::testing
