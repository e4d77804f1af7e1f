// The Qt adapter's non-window parts: the platform the game asks Qt for on
// the player's session, shortcut keys, the registry accessor on its
// settings file, the clock, the error box, errors raised by handlers, and
// the order in which windows are destroyed.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QCursor>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTime>
#include <QTimer>
#include <csignal>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/qt/qt_keys.h"
#include "platform/qt/qt_registry.h"
#include "platform/registry_path.h"
#include "qt_fixture.h"

namespace zintar::qt::testing {
namespace {

TEST(ShortcutKeys, StoredValuesBecomeQtKeySequences) {
  const std::pair<ShortCut, const char*> cases[] = {
      {CtrlKey('G'), "Ctrl+G"},    {CtrlKey('X'), "Ctrl+X"},           {16450, "Ctrl+B"}, {kF1, "F1"},
      {kShift | 0x71, "Shift+F2"}, {kAlt | kCtrl | 'S', "Ctrl+Alt+S"}, {0x2E, "Del"},     {kCtrl | 0x0D, "Ctrl+Return"},
      {kCtrl | '7', "Ctrl+7"},
  };
  for (auto [value, text] : cases) EXPECT_EQ(ToKeySequence(value), QKeySequence(QString::fromLatin1(text))) << value;
  EXPECT_TRUE(ToKeySequence(0).isEmpty());
  EXPECT_TRUE(ToKeySequence(kCtrl | 0xFF).isEmpty());  // no such key
}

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
  static std::string ErrorOf(const std::function<void()>& f) {
    try {
      f();
    } catch (const PlatformError& e) {
      return e.what();
    }
    return "no error";
  }

  QTemporaryDir dir_;
  QString file_, root_, cpuinfo_;
};

constexpr std::string_view kSettings = kSettingsKeyPath;
constexpr std::string_view kProcessor = kProcessorKeyPath;

TEST_F(RegistryTest, SwitchesWrittenOnExitAreReadOnTheNextRun) {
  {
    auto r = Open();
    EXPECT_FALSE(r->KeyExists(kSettings));
    EXPECT_TRUE(r->OpenKey(kSettings, true));
    r->WriteBool("SoundFon", true);
    r->WriteBool("BendForm", false);
    r->CloseKey();
  }
  auto r = Open();
  EXPECT_TRUE(r->KeyExists(kSettings));
  r->OpenKey(kSettings, true);
  EXPECT_TRUE(r->ReadBool("SoundFon"));
  EXPECT_FALSE(r->ReadBool("BendForm"));
  EXPECT_EQ(r->ReadInteger("SoundFon"), 1);
}

// The file is for a person to read: `Name=0/1` lines, no sections, no
// registry root, no escapes.
TEST_F(RegistryTest, TheSettingsFileHoldsPlainNameValueLines) {
  {
    auto r = Open();
    r->OpenKey(kSettings, true);
    for (const char* name : {"SoundFon", "SoundCaptured", "SoundMiss", "SoundReward"}) r->WriteBool(name, false);
    r->WriteBool("BendForm", true);
  }
  QStringList lines = ReadFile(file_).split('\n', Qt::SkipEmptyParts);
  ASSERT_FALSE(lines.isEmpty());
  EXPECT_TRUE(lines.takeFirst().startsWith('#')) << "a line saying what the file is";
  EXPECT_EQ(lines, QStringList({"BendForm=1", "SoundCaptured=0", "SoundFon=0", "SoundMiss=0", "SoundReward=0"}));
}

// The file of the game's earlier builds kept the key path as a registry
// root section and escaped names; it is still read, and the next save
// leaves it plain.
TEST_F(RegistryTest, AFileOfTheEarlierBuildsIsReadAndRewrittenPlain) {
  WriteFile(file_,
            "[HKEY_LOCAL_MACHINE]\nSoftware\\Kovamo%20soft\\Zintar\\SoundFon=1\n"
            "Software\\Kovamo%20soft\\Zintar\\SoundMiss=5\nSoftware\\Other\\SoundReward=1\n"
            "[HKEY_CURRENT_USER]\nSoftware\\Kovamo%20soft\\Zintar\\BendForm=1\n");
  {
    auto r = Open();
    ASSERT_TRUE(r->KeyExists(kSettings));
    r->OpenKey(kSettings, true);
    EXPECT_TRUE(r->ReadBool("SoundFon"));
    EXPECT_EQ(r->ReadInteger("SoundMiss"), 5);
    // Values of other keys and other roots are not the game's.
    EXPECT_EQ(ErrorOf([&] { r->ReadBool("SoundReward"); }), "Failed to get data for 'SoundReward'");
    EXPECT_EQ(ErrorOf([&] { r->ReadBool("BendForm"); }), "Failed to get data for 'BendForm'");
    r->WriteBool("SoundMiss", true);
  }
  const QString text = ReadFile(file_);
  EXPECT_TRUE(text.contains("\nSoundFon=1\n")) << text.toStdString();
  EXPECT_TRUE(text.contains("\nSoundMiss=1\n")) << text.toStdString();
  for (const char* gone : {"[", "%", "HKEY", "\\"}) EXPECT_FALSE(text.contains(gone)) << gone;
}

// A name of the earlier builds' file is escaped: behind the escapes it may
// hold what a plain line cannot (a line break, a '=', a comment mark, a
// blank at its end). Such a value is left out, so that the plain file the
// next save writes holds no other switch than the ones read.
TEST_F(RegistryTest, EscapedNamesThatAPlainLineCannotHoldAreLeftOut) {
  WriteFile(file_,
            "[HKEY_LOCAL_MACHINE]\n"
            "Software\\Kovamo%20soft\\Zintar\\Sound%0ASoundMiss=1\n"
            "Software\\Kovamo%20soft\\Zintar\\Sound%0DSoundReward=1\n"
            "Software\\Kovamo%20soft\\Zintar\\BendForm%3DSoundFon=1\n"
            "Software\\Kovamo%20soft\\Zintar\\%23SoundCaptured=1\n"
            "Software\\Kovamo%20soft\\Zintar\\SoundCaptured%20=1\n"
            "Software\\Kovamo%20soft\\Zintar\\BendForm=1\n");
  {
    auto r = Open();
    r->OpenKey(kSettings, true);
    EXPECT_TRUE(r->ReadBool("BendForm"));
    r->WriteBool("BendForm", false);
  }
  QStringList lines = ReadFile(file_).split('\n', Qt::SkipEmptyParts);
  ASSERT_FALSE(lines.isEmpty());
  lines.takeFirst();  // the line saying what the file is
  EXPECT_EQ(lines, QStringList({"BendForm=0"}));
}

// A file saved as UTF-16 (with its byte order mark) is read as such; a
// line in it holding half a character is left out, as the plain file the
// save writes cannot hold it.
TEST_F(RegistryTest, AUtf16FileIsReadLeavingOutALineWithHalfACharacter) {
  const QString text = QStringLiteral("SoundFon=1\nSoundMiss") + QChar(0xD800) + QStringLiteral("=1\nBendForm=1\n");
  QByteArray bytes("\xFF\xFE");  // little-endian
  for (const QChar c : text) {
    bytes.append(static_cast<char>(c.unicode() & 0xFF));
    bytes.append(static_cast<char>(c.unicode() >> 8));
  }
  {
    QFile f(file_);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  {
    auto r = Open();
    r->OpenKey(kSettings, true);
    EXPECT_TRUE(r->ReadBool("SoundFon"));
    EXPECT_TRUE(r->ReadBool("BendForm"));
    r->WriteBool("BendForm", false);
  }
  QStringList lines = ReadFile(file_).split('\n', Qt::SkipEmptyParts);
  ASSERT_FALSE(lines.isEmpty());
  lines.takeFirst();  // the line saying what the file is
  EXPECT_EQ(lines, QStringList({"BendForm=0", "SoundFon=1"}));
}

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

TEST_F(RegistryTest, FailedReadsAndWritesRaiseTheirMessages) {
  WriteFile(file_, "SoundFon=1\nSoundMiss=loud\n");
  auto r = Open();
  EXPECT_EQ(ErrorOf([&] { r->ReadBool("SoundFon"); }), "Failed to get data for 'SoundFon'") << "no current key";
  ASSERT_TRUE(r->KeyExists(kSettings));
  r->OpenKey(kSettings, false);
  EXPECT_TRUE(r->ReadBool("SoundFon"));
  EXPECT_EQ(ErrorOf([&] { r->ReadBool("SoundReward"); }), "Failed to get data for 'SoundReward'");
  EXPECT_EQ(ErrorOf([&] { r->ReadInteger("SoundMiss"); }), "Invalid data type for 'SoundMiss'");
  r->CloseKey();
  EXPECT_EQ(ErrorOf([&] { r->WriteBool("SoundFon", true); }), "Failed to set data for 'SoundFon'");

  // A file that cannot be written.
  QtRegistry blocked(dir_.filePath("settings.ini/not-a-folder.ini"), root_);
  blocked.SetRootKey(RootKey::LocalMachine);
  EXPECT_FALSE(blocked.OpenKey(kSettings, true));
  EXPECT_EQ(ErrorOf([&] { blocked.WriteBool("BendForm", true); }), "Failed to set data for 'BendForm'");
}

// Two games ending on one settings file at the same moment, in two
// processes: while one writes its five switches, the other stores all of
// its own. The file holds one game's switches, whole: those of the game
// that stored last.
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

TEST_F(RegistryTest, OpeningAKeyThatIsNotThereKeepsTheCurrentOne) {
  auto r = Open();
  EXPECT_TRUE(r->OpenKey(kSettings, true));
  EXPECT_FALSE(r->OpenKey("\\Software\\Nobody", false));
  r->WriteBool("SoundMiss", true);  // still the settings key
  EXPECT_TRUE(r->ReadBool("SoundMiss"));
  // The store holds the game's key alone: no other key is made, and the
  // key's path matches whatever its letters' case.
  EXPECT_FALSE(r->OpenKey("Sub", true));
  EXPECT_FALSE(r->OpenKey("\\Software\\Nobody", true));
  EXPECT_FALSE(r->KeyExists("\\Software\\Nobody"));
  EXPECT_TRUE(r->KeyExists("\\SOFTWARE\\kovamo soft\\zintar"));
  r->WriteBool("SoundFon", true);
  r->CloseKey();
  EXPECT_EQ(ReadFile(file_).count('='), 2);
}

// ---------------------------------------------------------------- clock

TEST(Clock, TimeOfDayAndCalendarSecondsFollowTheSystemClock) {
  QTemporaryDir dir;
  std::vector<std::string> errors;
  QtPlatform platform(TestOptions(dir, errors));
  const double before = QTime::currentTime().msecsSinceStartOfDay() / 86400000.0;
  const double tod = platform.TimeOfDay();
  const double after = QTime::currentTime().msecsSinceStartOfDay() / 86400000.0;
  if (after >= before) {  // not across midnight
    EXPECT_GE(tod, before);
    EXPECT_LE(tod, after);
  }
  EXPECT_NEAR(static_cast<double>(platform.UnixSeconds()), static_cast<double>(QDateTime::currentSecsSinceEpoch()), 1);
  EXPECT_EQ(platform.TimeText(0.5), "12:00:00");
  EXPECT_EQ(platform.TimeText((9 * 3600 + 5 * 60 + 7) / 86400.0), "09:05:07");
}

TEST(Pointer, IsThePointersPlaceOnTheScreen) {
  QTemporaryDir dir;
  std::vector<std::string> errors;
  QtPlatform platform(TestOptions(dir, errors));
  QCursor::setPos(321, 234);
  EXPECT_EQ(platform.Position(), (Point{321, 234}));
}

// ---------------------------------------------------------------- errors

TEST(ErrorBox, IsCaptionedWithTheTitleAndHasAnOkButton) {
  QTemporaryDir dir;
  std::vector<std::string> errors;
  QtOptions options = TestOptions(dir, errors);
  options.errorSink = nullptr;  // the real box
  QtPlatform platform(options);
  platform.SetTitle("Zintar");
  QString title, text;
  int buttons = 0;
  QTimer::singleShot(100, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_TRUE(box);
    title = box->windowTitle();
    text = box->text();
    buttons = static_cast<int>(box->buttons().size());
    box->button(QMessageBox::Ok)->click();
  });
  platform.ShowError("Failed to get data for 'SoundFon'");
  EXPECT_EQ(title, "Zintar");
  EXPECT_EQ(text, "Failed to get data for 'SoundFon'");
  EXPECT_EQ(buttons, 1);
}

// An error ends its handler; the event loop shows it and goes on.
TEST(HandlerErrors, AreShownAndTheRunGoesOn) {
  QTemporaryDir dir;
  std::vector<std::string> errors;
  QtPlatform platform(TestOptions(dir, errors));
  WindowDesign d;
  d.name = "W";
  d.clientWidth = 50;
  d.clientHeight = 50;
  d.timers = {TimerDesign{"T", 20, true, "Tick"}};
  d.onCreate = "Create";
  int ticks = 0;
  HandlerTable h;
  h["Create"] = [] { throw 42; };  // not an error of the toolkit's kind: an empty message
  h["Tick"] = [&] {
    ++ticks;
    throw PlatformError("tick " + std::to_string(ticks));
  };
  platform.CreateWindow(d, std::move(h), {});
  EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 3; }, 3000));
  ASSERT_GE(errors.size(), 3u);
  EXPECT_EQ(errors[0], "");
  EXPECT_EQ(errors[1], "tick 1");
  EXPECT_EQ(errors[2], "tick 2");
  platform.DestroyWindows();
}

TEST(Windows, AreDestroyedInReverseOrderTheMainWindowLast) {
  QTemporaryDir dir;
  std::vector<std::string> errors;
  QtPlatform platform(TestOptions(dir, errors));
  std::vector<WindowDesign> designs(3);
  std::vector<std::string> order;
  const char* names[] = {"Main", "Second", "Third"};
  for (int i = 0; i < 3; ++i) {
    designs[i].name = names[i];
    designs[i].clientWidth = 40;
    designs[i].clientHeight = 30;
    designs[i].onDestroy = "Destroy";
    designs[i].timers = {TimerDesign{"T", 10, true, "Tick"}};
    HandlerTable h;
    h["Destroy"] = [&order, name = names[i]] { order.push_back(name); };
    h["Tick"] = [] {};
    platform.CreateWindow(designs[i], std::move(h), {});
  }
  EXPECT_EQ(platform.Main()->Design().name, "Main");
  platform.DestroyWindows();
  EXPECT_EQ(order, (std::vector<std::string>{"Third", "Second", "Main"}));
  EXPECT_EQ(platform.Main(), nullptr);
  platform.DestroyWindows();  // once only
  EXPECT_EQ(order.size(), 3u);
}

TEST(Windows, ADesignBoundToAMissingHandlerIsRefused) {
  QTemporaryDir dir;
  std::vector<std::string> errors;
  QtPlatform platform(TestOptions(dir, errors));
  WindowDesign d;
  d.name = "W";
  d.onClick = "FormClick";
  EXPECT_THROW(platform.CreateWindow(d, {}, {}), PlatformError);
  ControlDesign sheet;
  sheet.name = "Orphan";
  sheet.kind = ControlKind::TabSheet;
  d.onClick.clear();
  d.controls = {sheet};
  EXPECT_THROW(platform.CreateWindow(d, {}, {}), PlatformError);
}

}  // namespace
}  // namespace zintar::qt::testing
