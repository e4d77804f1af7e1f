// The Qt adapter's non-window parts on every system: shortcut keys, the
// registry accessor on its settings file, the clock, the pointer, the error
// box, errors raised by handlers, and the order in which windows are
// destroyed. What only Linux or Windows has is in adapter_linux_test.cpp
// and adapter_windows_test.cpp.

#include <QApplication>
#include <QCursor>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTime>
#include <QTimer>
#include <functional>
#include <string>

#include "platform/qt/qt_keys.h"
#include "qt_fixture.h"
#include "registry_fixture.h"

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

// ---------------------------------------------------------------- registry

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
