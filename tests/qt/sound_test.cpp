// The sound player of the real game: one sound at a time, flags 1 cut off
// the sound in progress, flags 17 are dropped while one plays, and a clip
// that nothing cuts off plays to its last sample. Checked without a device,
// on an injected clock, and on stand-in devices; what a real audio server
// plays is checked on Linux (sound_server_linux_test.cpp).

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cstring>

#include "fake_sound_device.h"
#include "qt_fixture.h"
#include "sound_folder.h"

namespace zintar::qt::testing {
namespace {

// ---------------------------------------------------------------- no device

class SoundRules : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.AddTone("long.wav", 440, 1000);
    folder_.AddTone("short.wav", 880, 300);
    folder_.AddFile("broken.wav", "RIFF\x10\x00\x00\x00WAVEjunkjunkjunk");
  }
  std::unique_ptr<QtSoundPlayer> Player() {
    SoundOptions o;
    o.audioDevice = false;
    o.nowMs = [this] { return now_; };
    o.roots = {QDir::currentPath()};  // the test's folder only, whatever is installed
    return std::make_unique<QtSoundPlayer>(o);
  }

  SoundFolder folder_;
  std::int64_t now_ = 0;
};

// The sounds named at start-up are decoded then, each once; a file nobody
// named is read only when a sound asks for it.
TEST_F(SoundRules, TheNamedSoundsAreDecodedAtStartUpAndNoOtherFile) {
  folder_.AddTone("unnamed.wav", 660, 100);
  SoundOptions o;
  o.audioDevice = false;
  o.roots = {QDir::currentPath()};
  o.sounds = {"sound\\long.wav", "sound\\short.wav", "sound\\broken.wav", "sound\\nothing.wav", "sound/short.wav"};
  QtSoundPlayer p(o);
  EXPECT_FALSE(p.HasDevice());
  const QString in = QDir::current().filePath("sound/");
  EXPECT_EQ(p.FilesDecoded(), QStringList({in + "broken.wav", in + "long.wav", in + "short.wav"}));
  EXPECT_EQ(p.ClipsDecoded(), 2);  // the broken one is silent, the missing one is no file
  p.Play("sound\\unnamed.wav", kSndAsync);
  EXPECT_TRUE(p.Playing());
  EXPECT_TRUE(p.FilesDecoded().contains(in + "unnamed.wav"));
}

TEST_F(SoundRules, FlagsOneCutOffTheSoundInProgress) {
  auto p = Player();
  p->Play("sound\\long.wav", kSndAsync);
  EXPECT_EQ(p->Current(), "sound\\long.wav");
  now_ = 100;
  p->Play("sound\\short.wav", kSndAsync);
  EXPECT_EQ(p->Current(), "sound\\short.wav");
  now_ = 399;
  EXPECT_TRUE(p->Playing());
  now_ = 400;
  EXPECT_FALSE(p->Playing());  // the short clip's 300 ms are over; the long one is gone
  EXPECT_EQ(p->Current(), "");
}

TEST_F(SoundRules, FlagsSeventeenAreDroppedWhileASoundPlays) {
  auto p = Player();
  p->Play("sound\\long.wav", kSndAsync);
  for (std::int64_t t : {1, 500, 999}) {
    now_ = t;
    p->Play("sound\\short.wav", kSndAsync | kSndNoStop);
    EXPECT_EQ(p->Current(), "sound\\long.wav") << t;
  }
  now_ = 1000;  // the long clip has played to its end
  EXPECT_FALSE(p->Playing());
  p->Play("sound\\short.wav", kSndAsync | kSndNoStop);
  EXPECT_EQ(p->Current(), "sound\\short.wav");
}

// What the sink is fed: every sample of the clip, then silence.
TEST_F(SoundRules, AClipIsServedToItsLastSampleThenSilence) {
  auto p = Player();
  p->Play("sound\\short.wav", kSndAsync);
  const auto expected = Tone(880, 300, 0.5, kRate, 2);
  QByteArray served;
  while (served.size() < static_cast<qsizetype>(expected.size() * 2 + 4000)) served += p->Source().read(1764);
  ASSERT_GE(served.size(), static_cast<qsizetype>(expected.size() * 2));
  EXPECT_EQ(std::memcmp(served.constData(), expected.data(), expected.size() * 2), 0);
  EXPECT_TRUE(std::all_of(served.begin() + static_cast<qsizetype>(expected.size() * 2), served.end(),
                          [](char b) { return b == 0; }));
}

TEST_F(SoundRules, MissingAndBrokenFilesAreSilentAndCutOffTheSoundPlaying) {
  auto p = Player();
  p->Play("sound\\long.wav", kSndAsync);
  p->Play("sound\\nothing.wav", kSndAsync);
  EXPECT_FALSE(p->Playing());
  p->Play("sound\\long.wav", kSndAsync);
  p->Play("sound\\broken.wav", kSndAsync);
  EXPECT_FALSE(p->Playing());
  QByteArray served = p->Source().read(4000);
  EXPECT_TRUE(std::all_of(served.begin(), served.end(), [](char b) { return b == 0; }));
}

// ---------------------------------------------------------------- on a stand-in device

// The player on devices the test drives (fake_sound_device.h), tried in
// the order the system's output and the Qt audio sink are.
class PlayerOnDevice : public SoundRules {
 protected:
  std::unique_ptr<QtSoundPlayer> Player(std::vector<DeviceScript*> devices) {
    SoundOptions o;
    o.nowMs = [this] { return now_; };
    o.roots = {QDir::currentPath()};
    for (DeviceScript* d : devices) o.devices.push_back([d] { return std::make_unique<FakeDevice>(*d); });
    return std::make_unique<QtSoundPlayer>(o);
  }
  // Bytes of the current clip the device takes now.
  static qint64 Take(DeviceScript& device, qint64 bytes) {
    std::vector<char> sink(static_cast<std::size_t>(bytes));
    qint64 n = 0;
    device.Report([&](OutputPolicy& p) { n = p.Feed(sink.data(), bytes); });
    return n;
  }
};

// On its session a clip plays while the device has not taken all its
// samples, whatever the clock says; once the session is gone, and for a
// sound asked for with no device, the player goes by its clock, and a
// device that comes back is not fed the sound of the outage.
TEST_F(PlayerOnDevice, AClipPlaysBySamplesOnItsSessionAndByTheClockOtherwise) {
  DeviceScript device;
  auto p = Player({&device});
  ASSERT_TRUE(p->DeviceWorks());
  const qint64 shortBytes = 44100 * 300 / 1000 * 4;
  p->Play("sound\\short.wav", kSndAsync);
  now_ = 5000;
  EXPECT_TRUE(p->Playing()) << "the device has taken none of it";
  EXPECT_EQ(Take(device, shortBytes + 4000), shortBytes);
  EXPECT_FALSE(p->Playing()) << "the device has taken every sample";

  p->Play("sound\\long.wav", kSndAsync);  // at 5000
  device.Report([](OutputPolicy& o) { o.Failed(); });
  EXPECT_FALSE(p->DeviceWorks());
  now_ = 5999;
  EXPECT_TRUE(p->Playing()) << "a clip of a lost session goes by the clock";
  now_ = 6000;
  EXPECT_FALSE(p->Playing());

  p->Play("sound\\long.wav", kSndAsync);  // at 6000, no device
  device.Report([](OutputPolicy& o) { o.Retry(); });
  EXPECT_TRUE(p->DeviceWorks());
  now_ = 6500;
  EXPECT_TRUE(p->Playing());
  p->Play("sound\\short.wav", kSndAsync | kSndNoStop);
  EXPECT_EQ(p->Current(), "sound\\long.wav") << "the rules hold by the clock";
  EXPECT_EQ(Take(device, 4000), 0) << "the sound of the outage was heard late";
  now_ = 7000;
  EXPECT_FALSE(p->Playing());
}

// A device handed each clip whole (the browser's) schedules it itself: the
// player goes by its clock on its session too, and the device gets the
// clip at each cut-off.
TEST_F(PlayerOnDevice, ADeviceHandedWholeClipsIsJudgedByTheClock) {
  DeviceScript device;
  device.streams = false;
  auto p = Player({&device});
  p->Play("sound\\short.wav", kSndAsync);
  ASSERT_EQ(device.plays.size(), 1u);
  EXPECT_EQ(device.plays[0]->Frames(), 44100 * 300 / 1000);
  now_ = 299;
  EXPECT_TRUE(p->Playing());
  now_ = 300;
  EXPECT_FALSE(p->Playing());
}

// The system's output is kept unless it is refused; the fallback is taken
// only if it plays now, and its own format becomes the player's only then:
// clips are never decoded in the format of an output that is not playing.
TEST_F(PlayerOnDevice, TheFallbackIsTakenOnlyIfItPlaysAndItsFormatOnlyThen) {
  const SampleFormat own{48000, 1, SampleFormat::Type::Float};
  struct Case {
    const char* what;
    Answer system, fallback;
    bool fallbackPlays;
  };
  for (const Case& c : {Case{"system refuses, fallback opens", Answer::Refuses, Answer::Opens, true},
                        Case{"both refuse", Answer::Refuses, Answer::Refuses, false},
                        Case{"system stalls", Answer::Stalls, Answer::Opens, false}}) {
    SCOPED_TRACE(c.what);
    DeviceScript system, fallback;
    system.answer = c.system;
    fallback.answer = c.fallback;
    fallback.ownFormat = true;
    fallback.opensIn = own;
    auto p = Player({&system, &fallback});
    EXPECT_EQ(p->Format(), c.fallbackPlays ? own : SampleFormat{});
    EXPECT_EQ(p->DeviceWorks(), c.fallbackPlays);
    p->Play("sound\\short.wav", kSndAsync);
    ASSERT_TRUE(p->Playing());
    // The clip is decoded in the format of the output that plays it.
    std::vector<char> frame(64);
    const qint64 n = p->Source().read(frame.data(), 64);
    EXPECT_EQ(n % p->Format().BytesPerFrame(), 0);
    EXPECT_EQ(system.opens + fallback.opens, c.system == Answer::Stalls ? 1 : 2);
  }
}

// A sound file that is there but cannot be played is silent, and one line
// on standard error names it, once, whatever is wrong with it; a missing
// file says nothing (the player may have left out the sounds).
TEST(SoundFileReport, AFileThatCannotBePlayedIsNamedOnceOnStandardError) {
  QByteArray wav;
  {
    SoundFolder tone;
    tone.AddTone("whole.wav", 440, 200);
    QFile f(tone.Path() + "/sound/whole.wav");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    wav = f.readAll();
  }
  const struct {
    const char* name;
    QByteArray bytes;
    const char* why;  // the reason given, where it is the player's own; else libsndfile's
  } cases[] = {
      {"truncated.wav", wav.left(46), "holds no sound"},  // the header and half a frame
      {"cut-header.wav", wav.left(30), nullptr},
      {"empty.wav", QByteArray(), nullptr},
      {"picture.wav", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), nullptr},
      {"garbage.wav", QByteArray(300, '\x5a'), nullptr},
  };
  for (const auto& c : cases) {
    SoundFolder folder;
    folder.AddFile(c.name, c.bytes);
    SoundOptions o;
    o.audioDevice = false;
    o.roots = {QDir::currentPath()};
    o.sounds = {std::string("sound\\") + c.name, "sound\\missing.wav"};
    ::testing::internal::CaptureStderr();
    QtSoundPlayer p(o);
    p.Play(std::string("sound\\") + c.name, kSndAsync);
    p.Play("sound\\missing.wav", kSndAsync);
    const QString said = QString::fromStdString(::testing::internal::GetCapturedStderr());
    EXPECT_FALSE(p.Playing()) << c.name;
    const QString file = QDir::toNativeSeparators(QDir::current().filePath(QStringLiteral("sound/") + c.name));
    EXPECT_EQ(said.count('\n'), 1) << c.name << ": " << said.toStdString();
    EXPECT_TRUE(said.contains(file)) << c.name << ": " << said.toStdString();
    if (c.why) {
      EXPECT_TRUE(said.contains(QLatin1String(c.why))) << c.name << ": " << said.toStdString();
    }
  }
}

// Paths are the game's Windows paths, relative to the working folder.
TEST_F(SoundRules, PathsAreRelativeToTheWorkingFolderWithEitherSeparator) {
  auto p = Player();
  for (const char* path :
       {"sound\\short.wav", "sound/short.wav", "SOUND\\Short.WAV", ".\\sound\\..\\sound\\short.wav"}) {
    now_ += 1000;
    p->Play(path, kSndAsync);
    EXPECT_TRUE(p->Playing()) << path;
  }
}

TEST(SoundDecoding, ConvertsRateAndChannelsKeepingTheDuration) {
  SoundFolder folder;
  folder.AddTone("mono.wav", 440, 500, 22050, 1);
  auto clip = DecodeClip(folder.Path() + "/sound/mono.wav", kRate, 2);
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->channels, 2);
  EXPECT_EQ(clip->rate, kRate);
  EXPECT_NEAR(static_cast<double>(clip->Frames()), 22050, 2);
  for (std::int64_t i = 0; i < clip->Frames(); i += 997)
    EXPECT_EQ(clip->samples[static_cast<std::size_t>(2 * i)], clip->samples[static_cast<std::size_t>(2 * i + 1)]);
  EXPECT_EQ(DecodeClip(folder.Path() + "/sound/none.wav", kRate, 2), nullptr);
}

// The game's sounds last about a second: a file that would play for more
// than ten seconds is taken as broken, however few bytes claim it, and
// does not hold up the start-up.
TEST(SoundDecoding, AFileLongerThanTenSecondsGivesNoClip) {
  SoundFolder folder;
  folder.AddTone("ten.wav", 1, 10'000, 100, 1);      // 1000 frames at 100 Hz
  folder.AddTone("longer.wav", 1, 10'010, 100, 1);   // 1001 frames at 100 Hz
  folder.AddTone("slow.wav", 0.1, 3'000'000, 1, 1);  // 3000 frames at 1 Hz: fifty minutes
  const auto ten = DecodeClip(folder.Path() + "/sound/ten.wav", kRate, 2);
  ASSERT_TRUE(ten);
  EXPECT_NEAR(static_cast<double>(ten->Frames()), 10.0 * kRate, kRate / 100.0);
  EXPECT_EQ(DecodeClip(folder.Path() + "/sound/longer.wav", kRate, 2), nullptr);
  EXPECT_EQ(DecodeClip(folder.Path() + "/sound/slow.wav", kRate, 2), nullptr);
}

}  // namespace
}  // namespace zintar::qt::testing
