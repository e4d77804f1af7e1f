// The Qt adapter's pieces that only Linux has: the windowing platform the
// game asks Qt for on the player's X11 or Wayland session, the processor's
// clock from sysfs and /proc, two games ending at once in two processes,
// a store that fails on a full disk, and the time text of the system's
// locale.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "qt_fixture.h"
#include "registry_fixture.h"

namespace zintar::qt::testing {
namespace {

// ---------------------------------------------------------------- session

TEST(SessionPlatform, XWaylandUnlessThePlayerChoseOrTheSessionHasNoX) {
  struct Case {
    const char* session;
    std::map<std::string, std::string> environment;
    std::optional<std::string> platform;
  };
  const Case cases[] = {
      {"Wayland with XWayland", {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}}, "xcb"},
      {"Wayland with XWayland, a Wayland session type",
       {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}, {"XDG_SESSION_TYPE", "wayland"}},
       "xcb"},
      {"the player chose native Wayland",
       {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}, {"QT_QPA_PLATFORM", "wayland"}},
       std::nullopt},
      {"the player chose a list",
       {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}, {"QT_QPA_PLATFORM", "wayland;xcb"}},
       std::nullopt},
      {"the player chose xcb himself",
       {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}, {"QT_QPA_PLATFORM", "xcb"}},
       std::nullopt},
      {"the player's empty choice counts as none",
       {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}, {"QT_QPA_PLATFORM", ""}},
       "xcb"},
      {"Wayland without XWayland", {{"WAYLAND_DISPLAY", "wayland-0"}}, std::nullopt},
      {"Wayland with an empty DISPLAY", {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ""}}, std::nullopt},
      {"X11 alone", {{"DISPLAY", ":0"}}, std::nullopt},
      {"X11 with an empty WAYLAND_DISPLAY", {{"WAYLAND_DISPLAY", ""}, {"DISPLAY", ":0"}}, std::nullopt},
      {"no display at all", {}, std::nullopt},
      {"no display, the player chose offscreen", {{"QT_QPA_PLATFORM", "offscreen"}}, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto variable = [&](const char* name) {
      const auto it = c.environment.find(name);
      return it == c.environment.end() ? std::string() : it->second;
    };
    EXPECT_EQ(SessionPlatform(variable), c.platform) << c.session;
  }
}

// PrepareToolkit on this process's own environment, which it leaves as it found it.
class PrepareToolkitTest : public ::testing::Test {
 protected:
  static constexpr const char* kNames[] = {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DISPLAY", "QT_XCB_NO_MITSHM"};
  void SetUp() override {
    for (const char* name : kNames)
      if (qEnvironmentVariableIsSet(name)) saved_[name] = qgetenv(name);
  }
  void TearDown() override {
    for (const char* name : kNames) {
      const auto it = saved_.find(name);
      if (it == saved_.end()) qunsetenv(name);
      else qputenv(name, it->second);
    }
  }
  std::map<std::string, QByteArray> saved_;
};

TEST_F(PrepareToolkitTest, OnWaylandWithXWaylandTheGameAsksForXcb) {
  qunsetenv("QT_QPA_PLATFORM");
  qputenv("WAYLAND_DISPLAY", "wayland-test");
  qputenv("DISPLAY", ":99");
  qunsetenv("QT_XCB_NO_MITSHM");
  PrepareToolkit();
  EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), "xcb");
  EXPECT_EQ(qgetenv("QT_XCB_NO_MITSHM"), "1");
}

TEST_F(PrepareToolkitTest, ThePlayersOwnSettingsStand) {
  qputenv("QT_QPA_PLATFORM", "wayland");
  qputenv("WAYLAND_DISPLAY", "wayland-test");
  qputenv("DISPLAY", ":99");
  qputenv("QT_XCB_NO_MITSHM", "0");
  PrepareToolkit();
  EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), "wayland");
  EXPECT_EQ(qgetenv("QT_XCB_NO_MITSHM"), "0");
}


// ---------------------------------------------------------------- registry

TEST_F(RegistryTest, TheProcessorKeyGivesTheClockRateTruncated) {
  auto r = Open();
  EXPECT_TRUE(r->KeyExists(kProcessor));
  EXPECT_TRUE(r->OpenKey(kProcessor, false));
  EXPECT_EQ(r->ReadInteger("~MHz"), 2893);  // the first processor's line
  EXPECT_EQ(ErrorOf([&] { r->WriteBool("~MHz", true); }), "Failed to set data for '~MHz'");
  WriteFile(cpuinfo_, "cpu MHz\t\t: 499.999\n");
  EXPECT_EQ(ProcessorMHz(root_), 499);
}

// "~MHz" is the processor's rated clock: an idle laptop's cpuinfo shows
// its current clock, far below it, which would leave the transparency
// switch without effect.
TEST(ProcessorClock, IsTheRatedClockBeforeTheCurrentOne) {
  constexpr const char* kBase = "sys/devices/system/cpu/cpu0/cpufreq/base_frequency";
  constexpr const char* kMax = "sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq";
  constexpr const char* kInfo = "proc/cpuinfo";
  const struct {
    const char* what;
    std::map<std::string, std::string> files;
    std::optional<std::int32_t> mhz;
  } cases[] = {
      {"idle laptop: 400 MHz now, rated 2400",
       {{kMax, "2400000\n"}, {kInfo, "processor\t: 0\ncpu MHz\t\t: 400.000\n"}},
       2400},
      {"base frequency before the highest turbo one",
       {{kBase, "2100000\n"}, {kMax, "4700000\n"}, {kInfo, "cpu MHz\t\t: 800.000\n"}},
       2100},
      {"rated clock in kHz, truncated", {{kMax, "1799999\n"}}, 1799},
      {"no cpufreq in sysfs: cpuinfo's clock", {{kInfo, "cpu MHz\t\t: 2893.204\ncpu MHz\t\t: 1200.000\n"}}, 2893},
      {"unreadable sysfs values: cpuinfo's clock",
       {{kBase, "\n"}, {kMax, "fast\n"}, {kInfo, "cpu MHz\t\t: 1600.000\n"}},
       1600},
      {"a zero rating is none", {{kMax, "0\n"}, {kInfo, "cpu MHz\t\t: 999.9\n"}}, 999},
      {"neither", {}, std::nullopt},
      {"cpuinfo without a clock", {{kInfo, "processor\t: 0\nmodel name\t: ARM\n"}}, std::nullopt},
  };
  for (const auto& c : cases) {
    QTemporaryDir root;
    for (const auto& [path, text] : c.files) {
      const QString file = root.filePath(QString::fromStdString(path));
      ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
      QFile f(file);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(text.c_str());
    }
    EXPECT_EQ(ProcessorMHz(root.path()), c.mhz) << c.what;
  }
}

TEST_F(RegistryTest, TwoGamesOnOneFileLeaveOneGamesWholeState) {
  const char* names[] = {"SoundFon", "SoundCaptured", "SoundMiss", "SoundReward", "BendForm"};
  int go[2], done[2];
  ASSERT_EQ(pipe(go), 0);
  ASSERT_EQ(pipe(done), 0);
  const pid_t other = fork();
  ASSERT_GE(other, 0);
  if (other == 0) {  // the other game: waits for its turn, stores all off
    close(go[1]);
    close(done[0]);
    char byte;
    if (read(go[0], &byte, 1) != 1) _exit(1);
    auto r = Open();
    r->OpenKey(kSettings, true);
    for (const char* name : names) r->WriteBool(name, false);
    r->CloseKey();
    r.reset();
    _exit(write(done[1], "x", 1) == 1 ? 0 : 1);
  }
  // Each process keeps only its own ends: a child that dies closes the
  // last writer of `done`, and the read below ends at once.
  close(go[0]);
  close(done[1]);
  auto r = Open();
  r->OpenKey(kSettings, true);
  r->WriteBool(names[0], true);
  r->WriteBool(names[1], true);
  char byte = 'x';
  ASSERT_EQ(write(go[1], &byte, 1), 1);
  ASSERT_EQ(read(done[0], &byte, 1), 1) << "the other game ended before it stored";
  int status = 0;
  waitpid(other, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  for (int i = 2; i < 5; ++i) r->WriteBool(names[i], true);
  r->CloseKey();
  for (int fd : {go[1], done[0]}) close(fd);
  const QString text = ReadFile(file_);
  for (const char* name : names) EXPECT_TRUE(text.contains(QLatin1String(name) + "=1\n")) << text.toStdString();
}

// A store that fails (the disk full, the folder read-only) raises the
// error for the first value written, and the previous file stays whole.
TEST_F(RegistryTest, AFailedStoreNamesTheValueAndKeepsThePreviousFile) {
  const char* before = "# earlier\nSoundFon=0\nSoundCaptured=1\nSoundMiss=0\nSoundReward=1\nBendForm=0\n";
  struct Case {
    const char* what;
    std::function<void()> fault, mend;
  };
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  std::vector<Case> cases{{"disk full",
                           [&] {
                             // Files may not grow past 16 bytes: as a full disk, whoever writes.
                             std::signal(SIGXFSZ, SIG_IGN);
                             rlimit small = saved;
                             small.rlim_cur = 16;
                             setrlimit(RLIMIT_FSIZE, &small);
                           },
                           [&] {
                             setrlimit(RLIMIT_FSIZE, &saved);
                             std::signal(SIGXFSZ, SIG_DFL);
                           }}};
  // The folder's permissions bind every user but root.
  if (geteuid() != 0)
    cases.push_back(
        {"read-only folder", [&] { QFile::setPermissions(dir_.path(), QFile::ReadOwner | QFile::ExeOwner); },
         [&] { QFile::setPermissions(dir_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); }});
  for (const Case& c : cases) {
    WriteFile(file_, before);
    auto r = Open();
    r->OpenKey(kSettings, true);
    c.fault();
    std::string error;
    for (const char* name : {"SoundMiss", "SoundFon", "BendForm"}) r->WriteBool(name, true);
    error = ErrorOf([&] { r->CloseKey(); });
    r.reset();
    c.mend();
    EXPECT_EQ(error, "Failed to set data for 'SoundMiss'") << c.what;
    EXPECT_EQ(ReadFile(file_), QString::fromLatin1(before)) << c.what;
  }
}

// ---------------------------------------------------------------- clock

TEST(Clock, TimeTextIsTheLongTimeFormat) {
  QTemporaryDir dir;
  std::vector<std::string> errors;
  QtPlatform platform(TestOptions(dir, errors));
  EXPECT_EQ(platform.TimeText(0.5), "12:00:00");
  EXPECT_EQ(platform.TimeText((9 * 3600 + 5 * 60 + 7) / 86400.0), "09:05:07");
}

}  // namespace
}  // namespace zintar::qt::testing
