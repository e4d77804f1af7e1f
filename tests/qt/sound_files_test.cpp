// Where the game's sound paths lead: the working folder first, then the
// installed data folder, then the executable's folder; the first root that
// holds the file wins, names match as on Windows, and a player built on
// those roots plays an installed game's sounds from any working folder.

#include <QDir>
#include <QFile>

#include "platform/qt/sound/qt_sound_files.h"
#include "qt_fixture.h"

namespace zintar::qt::testing {
namespace {

// Three roots standing for the working folder, the data folder and the
// executable's folder, each with its own set of files.
class SoundRoots : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp_.isValid());
    for (const char* root : {"work", "data", "exe"}) {
      ASSERT_TRUE(QDir(tmp_.path()).mkpath(QStringLiteral("%1/sound").arg(root)));
      roots_ << tmp_.filePath(root);
    }
  }
  void Add(const char* root, const char* file) {
    QFile f(tmp_.filePath(QStringLiteral("%1/%2").arg(root, file)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  QString In(const char* root, const char* file) { return tmp_.filePath(QStringLiteral("%1/%2").arg(root, file)); }

  QTemporaryDir tmp_;
  QStringList roots_;
};

TEST_F(SoundRoots, TheFirstRootHoldingTheFileWins) {
  Add("work", "sound/hit.wav");
  Add("data", "sound/hit.wav");
  Add("data", "sound/miss.wav");
  Add("exe", "sound/miss.wav");
  Add("exe", "sound/laugh.wav");
  Add("data", "sound/Godlike.wav");
  const struct {
    const char* path;
    QString file;
  } cases[] = {
      {"sound\\hit.wav", In("work", "sound/hit.wav")},          // the working folder first
      {"sound\\miss.wav", In("data", "sound/miss.wav")},        // then the data folder
      {"sound\\laugh.wav", In("exe", "sound/laugh.wav")},       // then beside the executable
      {"sound/hit.wav", In("work", "sound/hit.wav")},           // either separator
      {"SOUND\\godlike.WAV", In("data", "sound/Godlike.wav")},  // case does not count
      {"sound\\rampage.wav", QString()},                        // nowhere: no file
      {"sound", QString()},                                     // a folder is no sound
      {"", QString()},
  };
  for (const auto& c : cases) EXPECT_EQ(FindSoundFile(c.path, roots_), c.file) << c.path;
}

TEST_F(SoundRoots, AnAbsolutePathNamesItsFileOnly) {
  Add("exe", "sound/hit.wav");
  EXPECT_EQ(FindSoundFile(In("exe", "sound/hit.wav").toStdString(), {}), In("exe", "sound/hit.wav"));
  EXPECT_EQ(FindSoundFile(In("work", "sound/hit.wav").toStdString(), roots_), QString());
}

TEST(DefaultSoundRoots, StartWithTheWorkingFolderAndEndBesideTheExecutable) {
  QTemporaryDir elsewhere;
  const QString previous = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
  QStringList roots = DefaultSoundRoots();
  QDir::setCurrent(previous);
  ASSERT_GE(roots.size(), 2);
  EXPECT_EQ(roots.front(), QDir::cleanPath(elsewhere.path()));
  EXPECT_EQ(roots.back(), QDir::cleanPath(QCoreApplication::applicationDirPath()));
  EXPECT_EQ(roots.removeDuplicates(), 0);
}

// 0.1 s of 16-bit mono silence at 8 kHz: a valid, decodable file.
QByteArray SilentWav() {
  QByteArray b("RIFF");
  auto le = [&b](quint32 v, int n) {
    for (int i = 0; i < n; ++i) b.append(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  le(36 + 1600, 4);
  b.append("WAVEfmt ");
  le(16, 4), le(1, 2), le(1, 2), le(8000, 4), le(16000, 4), le(2, 2), le(16, 2);
  b.append("data");
  le(1600, 4);
  b.append(QByteArray(1600, '\0'));
  return b;
}

// An installed game started from an unrelated folder: nothing under the
// working folder, its sounds in the data folder.
TEST_F(SoundRoots, APlayerStartedElsewhereDecodesAndPlaysTheInstalledSounds) {
  const QByteArray wav = SilentWav();
  for (const char* name : {"hit.wav", "miss.wav"}) {
    QFile f(In("data", "sound/") + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(wav);
  }
  std::int64_t now = 0;
  SoundOptions o;
  o.audioDevice = false;
  o.nowMs = [&now] { return now; };
  o.roots = roots_;
  o.sounds = {"sound\\hit.wav", "sound\\miss.wav"};
  QtSoundPlayer player(o);
  EXPECT_EQ(player.FilesFound(), 2);
  EXPECT_EQ(player.ClipsDecoded(), 2);
  player.Play("sound\\hit.wav", kSndAsync);
  EXPECT_EQ(player.Current(), "sound\\hit.wav");
  now = 50;
  player.Play("sound\\rampage.wav", kSndAsync);  // missing everywhere: silence cuts off the hit
  EXPECT_FALSE(player.Playing());
}

// A player standing in a folder of other sound files: at start-up it
// decodes the game's sounds alone, each from the file a request for it
// would play, and reads none of the others, valid or broken.
TEST_F(SoundRoots, AtStartUpOnlyTheGamesSoundsAreDecoded) {
  const QByteArray wav = SilentWav();
  const struct {
    const char* file;
    QByteArray bytes;
  } files[] = {
      {"work/sound/hit.wav", wav},
      {"work/sound/extra.wav", wav},
      {"work/sound/garbage.wav", "RIFF?"},
      {"work/sound/old/miss.wav", wav},
      {"work/sound.wav", wav},
      {"data/sound/hit.wav", wav},
      {"data/sound/miss.wav", wav},
      {"data/sound/Godlike.WAV", wav},
      {"data/sound/holyshit.wav", "junk"},
      {"exe/sound/laugh.wav", wav},
      {"exe/sound/dominating.wav.bak", wav},
  };
  for (const auto& f : files) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(tmp_.filePath(f.file)).path()));
    QFile out(tmp_.filePath(f.file));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(f.bytes);
  }
  SoundOptions o;
  o.audioDevice = false;
  o.roots = roots_;
  o.sounds = {"sound\\hit.wav",      "sound\\miss.wav",       "sound\\laugh.wav",  "sound\\godlike.wav",
              "sound\\holyshit.wav", "sound\\dominating.wav", "sound\\rampage.wav"};
  QtSoundPlayer player(o);
  QStringList expected{In("work", "sound/hit.wav"), In("data", "sound/miss.wav"), In("exe", "sound/laugh.wav"),
                       In("data", "sound/Godlike.WAV"), In("data", "sound/holyshit.wav")};
  expected.sort();
  EXPECT_EQ(player.FilesDecoded(), expected);
  EXPECT_EQ(player.ClipsDecoded(), 4);  // the broken announcement is silent
}

}  // namespace
}  // namespace zintar::qt::testing
