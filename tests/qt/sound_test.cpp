// The sound player of the real game: one sound at a time, flags 1 cut off
// the sound in progress, flags 17 are dropped while one plays, and a clip
// that nothing cuts off plays to its last sample. Checked first without a
// device, on an injected clock, then against a real audio server whose
// output is recorded and measured.

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <numbers>

#include "fake_sound_device.h"
#include "qt_fixture.h"
#include "tools/audio/monitor_recorder.h"

namespace zintar::qt::testing {
namespace {

constexpr int kRate = 44100;

// A sine tone as interleaved 16-bit samples.
std::vector<std::int16_t> Tone(double hz, int ms, double amplitude, int rate, int channels) {
  const int frames = rate * ms / 1000;
  std::vector<std::int16_t> s(static_cast<std::size_t>(frames * channels));
  for (int i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      s[static_cast<std::size_t>(i * channels + c)] =
          static_cast<std::int16_t>(std::lround(amplitude * 32767 * std::sin(2 * std::numbers::pi * hz * i / rate)));
  return s;
}

void WriteWav(const QString& path, const std::vector<std::int16_t>& samples, int rate, int channels) {
  auto le32 = [](QByteArray& b, quint32 v) {
    for (int i = 0; i < 4; ++i) b.append(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  auto le16 = [](QByteArray& b, quint16 v) {
    b.append(static_cast<char>(v & 0xFF));
    b.append(static_cast<char>(v >> 8));
  };
  const auto data = static_cast<quint32>(samples.size() * 2);
  QByteArray b("RIFF");
  le32(b, 36 + data);
  b.append("WAVEfmt ");
  le32(b, 16);
  le16(b, 1);
  le16(b, static_cast<quint16>(channels));
  le32(b, static_cast<quint32>(rate));
  le32(b, static_cast<quint32>(rate * channels * 2));
  le16(b, static_cast<quint16>(channels * 2));
  le16(b, 16);
  b.append("data");
  le32(b, data);
  b.append(reinterpret_cast<const char*>(samples.data()), static_cast<qsizetype>(data));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(b);
}

// A working folder with a sound/ folder of tones, made current for the
// test, as the game's working folder is.
class SoundFolder {
 public:
  SoundFolder() : previous_(QDir::currentPath()) {
    EXPECT_TRUE(dir_.isValid());
    QDir(dir_.path()).mkdir("sound");
    QDir::setCurrent(dir_.path());
  }
  ~SoundFolder() { QDir::setCurrent(previous_); }
  void AddTone(const char* name, double hz, int ms, int rate = kRate, int channels = 2) {
    WriteWav(dir_.filePath(QStringLiteral("sound/") + name), Tone(hz, ms, 0.5, rate, channels), rate, channels);
  }
  void AddFile(const char* name, const QByteArray& bytes) {
    QFile f(dir_.filePath(QStringLiteral("sound/") + name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  QString Path() const { return dir_.path(); }

 private:
  QTemporaryDir dir_;
  QString previous_;
};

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

// ---------------------------------------------------------------- real device

// The sound servers a player's desktop may have, each tried by the tests
// that play on a real server.
enum class ServerKind {
  PulseAudio,  // pulseaudio itself
  PipeWire,    // pipewire with wireplumber, reached through pipewire-pulse
};

const char* ServerName(ServerKind kind) { return kind == ServerKind::PulseAudio ? "PulseAudio" : "PipeWire"; }
void PrintTo(ServerKind kind, std::ostream* os) { *os << ServerName(kind); }

// A private sound server of either kind with a null sink "nullsink", in a
// runtime folder of its own, on which this process's audio plays. It can be
// killed, stalled and started again on the same socket, as a player's
// session does to its sound server. PipeWire runs as a stack of servers
// (tools/audio/pipewire_server.py): killing it kills them all at once, and
// it counts as started only once a tone played to its default sink is heard
// on the null sink's monitor. The servers are killed with this process,
// however it ends.
class AudioServer {
 public:
  explicit AudioServer(ServerKind kind) : kind_(kind) {
    QFile::setPermissions(runtime_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  ~AudioServer() { Stop(); }
  AudioServer(const AudioServer&) = delete;
  AudioServer& operator=(const AudioServer&) = delete;

  // Starts the server and waits until it plays; empty when it runs, else
  // why it does not. This process's audio then goes to it.
  std::string Start() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", runtime_.path());
    env.remove("PULSE_SERVER");
    server_.setProcessEnvironment(env);
    // A process group of its own, to be stalled whole; gone with this process.
    server_.setChildProcessModifier([] {
      ::setsid();
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    });
    if (kind_ == ServerKind::PulseAudio) {
      const QString pulse = QStandardPaths::findExecutable("pulseaudio");
      if (pulse.isEmpty()) return "pulseaudio is not installed";
      server_.setProcessChannelMode(QProcess::MergedChannels);
      server_.start(pulse, {"--daemonize=no", "-n", "--exit-idle-time=-1", "--load=module-null-sink sink_name=nullsink",
                            "--load=module-native-protocol-unix"});
      const bool up =
          QTest::qWaitFor([&] { return QFile::exists(Socket()) || server_.state() == QProcess::NotRunning; }, 8000) &&
          QFile::exists(Socket());
      if (!up) return "pulseaudio did not start: " + QString::fromLocal8Bit(server_.readAll()).toStdString();
    } else {
      // The stack's own deadline is 20 s; it says why when it runs out.
      server_.setProcessChannelMode(QProcess::SeparateChannels);
      server_.start(ZINTAR_PYTHON, {ZINTAR_PIPEWIRE_SERVER, runtime_.path()});
      QByteArray said;
      const bool up = QTest::qWaitFor(
          [&] {
            said += server_.readAllStandardOutput();
            return said.contains("ready\n") || server_.state() == QProcess::NotRunning;
          },
          30000);
      if (!up || !said.contains("ready\n")) {
        const QString why = QString::fromLocal8Bit(server_.readAllStandardError()).trimmed();
        Stop();
        return why.isEmpty() ? "the PipeWire server did not start within 30 s" : why.toStdString();
      }
    }
    Use();
    return {};
  }
  // This process's audio, and the recordings it makes, go to this server.
  void Use() const {
    qputenv("XDG_RUNTIME_DIR", runtime_.path().toLocal8Bit());
    qputenv("PULSE_SERVER", Address().toLocal8Bit());
  }
  // The server dies at once, as in a crash; for PipeWire, every server of
  // the stack, pipewire-pulse, the session manager and pipewire itself.
  void Kill() {
    if (server_.state() == QProcess::NotRunning) return;
    if (kind_ == ServerKind::PulseAudio) {
      server_.kill();
      server_.waitForFinished(5000);
      QFile::remove(Socket());  // its socket goes with it
      return;
    }
    ::kill(static_cast<pid_t>(server_.processId()), SIGUSR1);
    if (!server_.waitForFinished(10000)) KillGroup();
  }
  // The server stops answering, and answers again.
  void Stall() { Signal(SIGSTOP); }
  void Resume() { Signal(SIGCONT); }
  void Stop() {
    if (server_.state() == QProcess::NotRunning) return;
    Resume();
    server_.terminate();
    if (!server_.waitForFinished(15000)) KillGroup();
  }
  // The application names of the server's clients, pactl and the like included.
  QStringList Clients() {
    QProcess pactl;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PULSE_SERVER", Address());
    pactl.setProcessEnvironment(env);
    pactl.start("pactl", {"list", "clients"});
    pactl.waitForFinished(5000);
    QStringList names;
    static const QRegularExpression name(QStringLiteral("application\\.name = \"([^\"]*)\""));
    for (auto m = name.globalMatch(QString::fromUtf8(pactl.readAllStandardOutput())); m.hasNext();)
      names << m.next().captured(1);
    return names;
  }

 private:
  QString Socket() const { return runtime_.filePath("pulse/native"); }
  QString Address() const { return "unix:" + Socket(); }
  void Signal(int signal) {
    if (server_.state() != QProcess::NotRunning) ::kill(-static_cast<pid_t>(server_.processId()), signal);
  }
  void KillGroup() {
    Signal(SIGKILL);
    server_.waitForFinished(5000);
  }

  ServerKind kind_;
  QTemporaryDir runtime_;
  QProcess server_;
};

// Whether the audio server must run here: on a build machine (CI set, as
// CI services set it) or with ZINTAR_REQUIRE_AUDIO=1 a server that does not
// start fails the tests; elsewhere a machine without PulseAudio skips them.
bool AudioRequired() {
  const QByteArray ci = qgetenv("CI");
  return (!ci.isEmpty() && ci != "0" && ci.toLower() != "false") || qgetenv("ZINTAR_REQUIRE_AUDIO") == "1";
}

// Seconds of each tone in a recording, told apart by their pitch in 20 ms
// windows, and the tones' mean level. A window counts for the tone that
// carries most of its energy (its share measured at each tone's own
// frequency), so a few milliseconds the server leaves silent inside a clip
// do not pass that clip off as another tone.
struct Heard {
  std::map<int, double> seconds;
  std::map<int, double> rms;
};
Heard Analyse(audio::MonitorRecorder& recorder, const std::vector<int>& tones) {
  recorder.Stop();
  const std::int16_t* s = recorder.Samples();
  const std::int64_t frames = recorder.Frames();
  std::printf("recorded %.2f s\n", static_cast<double>(frames) / kRate);
  constexpr int kWindow = kRate / 50;
  Heard h;
  std::map<int, double> sumSquares;
  std::map<int, int> windows;
  for (std::int64_t w = 0; w + kWindow <= frames; w += kWindow) {
    double sq = 0;
    for (int i = 0; i < kWindow; ++i) sq += static_cast<double>(s[2 * (w + i)]) * s[2 * (w + i)];
    const double rms = std::sqrt(sq / kWindow);
    if (rms < 1000) continue;  // silence
    // The share of the window's energy at each tone: 1 for that tone alone,
    // about 0.5 for a window it fills half.
    int best = 0;
    double bestShare = 0;
    for (int t : tones) {
      const double step = 2 * std::numbers::pi * t / kRate;
      double re = 0, im = 0;
      for (int i = 0; i < kWindow; ++i) {
        re += s[2 * (w + i)] * std::cos(step * i);
        im += s[2 * (w + i)] * std::sin(step * i);
      }
      const double share = 2 * (re * re + im * im) / kWindow / sq;
      if (share > bestShare) {
        bestShare = share;
        best = t;
      }
    }
    if (bestShare < 0.3) continue;  // no tone of the test's
    h.seconds[best] += 0.02;
    sumSquares[best] += rms;
    ++windows[best];
  }
  for (auto [t, n] : windows) h.rms[t] = sumSquares[t] / n;
  for (auto [t, sec] : h.seconds) std::printf("heard %d Hz for %.2f s at rms %.0f\n", t, sec, h.rms[t]);
  return h;
}

// Starts a recording of the null sink's monitor and waits for its first samples.
::testing::AssertionResult Record(audio::MonitorRecorder& recorder) {
  if (QStandardPaths::findExecutable("parec").isEmpty())
    return ::testing::AssertionFailure() << "parec (pulseaudio-utils) is not installed";
  if (!recorder.Start()) return ::testing::AssertionFailure() << "parec cannot be started";
  if (!QTest::qWaitFor([&] { return recorder.Frames() > 0; }, 5000))
    return ::testing::AssertionFailure() << "parec records nothing";
  return ::testing::AssertionSuccess();
}

// A player on the server, once its output has reached it.
::testing::AssertionResult Connected(QtSoundPlayer& player) {
  if (!player.HasDevice())
    return ::testing::AssertionFailure() << "the audio server runs, yet the player found no device";
  if (!QTest::qWaitFor([&] { return player.DeviceWorks(); }, 10000))
    return ::testing::AssertionFailure() << "the player's output did not reach the audio server";
  return ::testing::AssertionSuccess();
}

// A server and an output for the sounds to play on.
struct Device {
  ServerKind server;
  SoundOutput output;
};
void PrintTo(const Device& device, std::ostream* os) {
  *os << ServerName(device.server) << (device.output == SoundOutput::Best ? ", PulseOutput" : ", QtAudioSink");
}

// One server of each kind shared by the tests of one run (Qt's audio
// devices stay bound to the first server they meet), and a recording of its
// null sink for each test. Skips the tests when the server cannot start
// here, unless it is required.
class RealDevice : public ::testing::TestWithParam<Device> {
 protected:
  static void TearDownTestSuite() { Servers().clear(); }

  void SetUp() override {
    const Device device = GetParam();
    Shared& shared = Servers()[device.server];
    if (!shared.server) {
      shared.server = std::make_unique<AudioServer>(device.server);
      shared.why = shared.server->Start();
    }
    if (!shared.why.empty()) {
      if (AudioRequired()) FAIL() << shared.why;
      GTEST_SKIP() << shared.why;
    }
    shared.server->Use();
    if (device.output == SoundOutput::QtAudioSink) {
      // CTest runs each test in a process of its own; a run of several
      // tests in one process hears the Qt audio sink on one server only.
      static const ServerKind qtSinkServer = device.server;
      if (qtSinkServer != device.server)
        GTEST_SKIP() << "Qt's audio devices are bound to the " << ServerName(qtSinkServer)
                     << " server this process met first; run this test alone";
    }
    ASSERT_TRUE(Record(recorder_));
  }

  void TearDown() override { recorder_.Stop(); }

  Heard Analyse(const std::vector<int>& tones) { return testing::Analyse(recorder_, tones); }

  struct Shared {
    std::unique_ptr<AudioServer> server;
    std::string why;  // why the server does not run; empty when it does
  };
  static std::map<ServerKind, Shared>& Servers() {
    static std::map<ServerKind, Shared> servers;
    return servers;
  }
  audio::MonitorRecorder recorder_;
};

TEST_P(RealDevice, WholeClipsCutOffsAndDropsAreWhatIsHeard) {
  SoundFolder folder;
  folder.AddTone("a440.wav", 440, 500);
  folder.AddTone("b660.wav", 660, 1000);
  folder.AddTone("c880.wav", 880, 300);
  folder.AddTone("d1100.wav", 1100, 500);
  folder.AddTone("e1320.wav", 1320, 400);
  SoundOptions o;
  o.output = GetParam().output;
  QtSoundPlayer player(o);
  ASSERT_TRUE(Connected(player));
  EXPECT_STREQ(player.OutputName(), o.output == SoundOutput::Best ? "PulseAudio" : "Qt audio sink");
  auto playOut = [&] {
    EXPECT_TRUE(QTest::qWaitFor([&] { return !player.Playing(); }, 5000));
    QTest::qWait(300);
  };

  player.Play("sound\\a440.wav", kSndAsync);  // a whole clip
  playOut();
  player.Play("sound\\b660.wav", kSndAsync);  // cut off after about 200 ms
  QTest::qWait(200);
  player.Play("sound\\c880.wav", kSndAsync);
  playOut();
  player.Play("sound\\d1100.wav", kSndAsync);  // goes on: the next request is dropped
  QTest::qWait(100);
  player.Play("sound\\e1320.wav", kSndAsync | kSndNoStop);
  EXPECT_EQ(player.Current(), "sound\\d1100.wav");
  playOut();
  QTest::qWait(1000);  // what the server still holds reaches the recording

  Heard h = Analyse({440, 660, 880, 1100, 1320});
  EXPECT_NEAR(h.seconds[440], 0.5, 0.08);
  EXPECT_GT(h.seconds[660], 0.06);
  EXPECT_LT(h.seconds[660], 0.6) << "the 1 s tone was not cut off";
  EXPECT_NEAR(h.seconds[880], 0.3, 0.08);
  EXPECT_NEAR(h.seconds[1100], 0.5, 0.08);
  EXPECT_LT(h.seconds[1320], 0.05) << "the no-stop request was played";
  // A sine of amplitude 0.5 has an RMS of 0.5 / sqrt(2) of full scale.
  const double expected = 0.5 / std::sqrt(2.0) * 32767;
  for (int t : {440, 880, 1100}) EXPECT_NEAR(h.rms[t], expected, expected * 0.2) << t;
}

// A sound asked for in silence is heard at once: the time from the request
// to its first sample in the recording, over a few sounds. The bench has the
// exact figures; this only holds each output to a wide bound.
TEST_P(RealDevice, ASoundAskedForInSilenceIsHeardAtOnce) {
  SoundFolder folder;
  folder.AddTone("a440.wav", 440, 150);
  SoundOptions o;
  o.output = GetParam().output;
  QtSoundPlayer player(o);
  ASSERT_TRUE(Connected(player));
  std::vector<std::int64_t> asked;
  for (int i = 0; i < 7; ++i) {
    QTest::qWait(250);  // silence before each sound
    asked.push_back(audio::MonotonicNs());
    player.Play("sound\\a440.wav", kSndAsync);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !player.Playing(); }, 5000));
  }
  QTest::qWait(500);
  recorder_.Stop();
  std::vector<double> ms;
  for (std::int64_t t : asked) {
    const std::int64_t heard = recorder_.FirstLoudAfterNs(t, 1000);
    ASSERT_GE(heard, 0) << "a sound was not heard";
    ms.push_back(static_cast<double>(heard - t) / 1e6);
  }
  std::sort(ms.begin(), ms.end());
  const double median = ms[ms.size() / 2];
  std::printf("the %s output on the %s server: heard %.1f ms after the request (median of %zu; %.1f to %.1f)\n",
              player.OutputName(), ServerName(GetParam().server), median, ms.size(), ms.front(), ms.back());
  // The Qt audio sink plays each sound behind the buffer of silence it is
  // kept fed with; the game's own output has no such wait. A busy machine
  // only adds to a time, so the quickest sound shows the output's own wait.
  EXPECT_LT(ms.front(), o.output == SoundOutput::Best ? 60.0 : 300.0);
}

// The game's own output, and the Qt audio sink it falls back on where the
// sound server does not answer, on either server.
INSTANTIATE_TEST_SUITE_P(Servers, RealDevice,
                         ::testing::Values(Device{ServerKind::PulseAudio, SoundOutput::Best},
                                           Device{ServerKind::PulseAudio, SoundOutput::QtAudioSink},
                                           Device{ServerKind::PipeWire, SoundOutput::Best},
                                           Device{ServerKind::PipeWire, SoundOutput::QtAudioSink}),
                         [](const ::testing::TestParamInfo<Device>& param) {
                           return std::string(ServerName(param.param.server)) +
                                  (param.param.output == SoundOutput::Best ? "_PulseOutput" : "_QtAudioSink");
                         });

// ---------------------------------------------------------------- a server that comes and goes

// Each test has a server of its own, of each kind, which it kills, stalls or
// starts again while the player runs, as a player's session may do to its
// sound server.
class ServerComesAndGoes : public ::testing::TestWithParam<ServerKind> {
 protected:
  ServerComesAndGoes() : server_(GetParam()) {}
  void SetUp() override {
    const std::string why = server_.Start();
    if (!why.empty()) {
      if (AudioRequired()) FAIL() << why;
      GTEST_SKIP() << why;
    }
    folder_.AddTone("long660.wav", 660, 2000);
    folder_.AddTone("c880.wav", 880, 300);
    folder_.AddTone("e1320.wav", 1320, 300);
  }
  std::unique_ptr<QtSoundPlayer> Player() {
    SoundOptions o;
    o.roots = {QDir::currentPath()};
    return std::make_unique<QtSoundPlayer>(o);
  }
  static void PlayOut(QtSoundPlayer& player) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return !player.Playing(); }, 5000));
    QTest::qWait(500);  // what the server still holds reaches the recording
  }

  AudioServer server_;
  SoundFolder folder_;
};

// The server dies while a long sound plays (PipeWire: the whole stack, as
// when pipewire itself dies and takes pipewire-pulse with it, or the
// player's session restarts it): the game goes on by its clock,
// the one-voice rules still hold, and once the server is back a later
// sound is heard; one line tells the loss and one the return.
TEST_P(ServerComesAndGoes, ASoundAfterTheServerReturnsIsHeard) {
  ::testing::internal::CaptureStderr();
  auto player = Player();
  ASSERT_TRUE(Connected(*player));
  EXPECT_STREQ(player->OutputName(), "PulseAudio");
  audio::MonitorRecorder before;
  ASSERT_TRUE(Record(before));
  player->Play("sound\\long660.wav", kSndAsync);
  QTest::qWait(300);
  server_.Kill();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !player->DeviceWorks(); }, 5000)) << "the loss went unnoticed";
  Heard cut = Analyse(before, {660});
  EXPECT_GT(cut.seconds[660], 0.1) << "the sound was not heard before the server died";

  // Without a server the long sound plays on by the clock: a no-stop
  // request is dropped, and the sound is over when its two seconds are.
  EXPECT_TRUE(player->Playing());
  player->Play("sound\\e1320.wav", kSndAsync | kSndNoStop);
  EXPECT_EQ(player->Current(), "sound\\long660.wav");
  EXPECT_TRUE(QTest::qWaitFor([&] { return !player->Playing(); }, 5000));

  ASSERT_EQ(server_.Start(), "");
  ASSERT_TRUE(QTest::qWaitFor([&] { return player->DeviceWorks(); }, 10000)) << "the player did not reconnect";
  audio::MonitorRecorder after;
  ASSERT_TRUE(Record(after));
  player->Play("sound\\c880.wav", kSndAsync);
  EXPECT_EQ(player->Current(), "sound\\c880.wav");
  PlayOut(*player);
  Heard h = Analyse(after, {660, 880, 1320});
  EXPECT_NEAR(h.seconds[880], 0.3, 0.08) << "the sound after the return was not heard whole";
  EXPECT_LT(h.seconds[660], 0.05) << "the sound of the lost server was heard late";
  EXPECT_LT(h.seconds[1320], 0.05) << "the dropped request was played";

  player.reset();
  const QStringList lines =
      QString::fromStdString(::testing::internal::GetCapturedStderr()).split('\n', Qt::SkipEmptyParts);
  EXPECT_EQ(lines.filter("sound server has gone").size(), 1) << lines.join('\n').toStdString();
  EXPECT_EQ(lines.filter("sound server is back").size(), 1) << lines.join('\n').toStdString();
}

// A server that takes connections but does not answer holds up the start
// no longer than the output's short deadline; the player comes up silent,
// keeps the rules by the clock, and is heard once the server answers.
TEST_P(ServerComesAndGoes, AStalledServerDoesNotHoldUpTheStart) {
  server_.Stall();
  QElapsedTimer took;
  took.start();
  auto player = Player();
  const qint64 startMs = took.elapsed();
  std::printf("the player was made in %lld ms with the server stalled\n", static_cast<long long>(startMs));
  // The output's half-second deadline, and a second for the rest of the start on a loaded machine.
  EXPECT_LT(startMs, 1500) << "the start waited for the stalled server";
  EXPECT_STREQ(player->OutputName(), "PulseAudio");
  EXPECT_FALSE(player->DeviceWorks());
  player->Play("sound\\c880.wav", kSndAsync);
  EXPECT_TRUE(player->Playing());
  player->Play("sound\\e1320.wav", kSndAsync | kSndNoStop);
  EXPECT_EQ(player->Current(), "sound\\c880.wav");

  server_.Resume();
  ASSERT_TRUE(Connected(*player));
  audio::MonitorRecorder recorder;
  ASSERT_TRUE(Record(recorder));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !player->Playing(); }, 5000));
  player->Play("sound\\c880.wav", kSndAsync);
  PlayOut(*player);
  EXPECT_NEAR(Analyse(recorder, {880}).seconds[880], 0.3, 0.08);
}

// The player can be destroyed at any moment: while a sound plays (the sound
// stops with it), while the server is gone (no try to reconnect outlives
// it), while it waits for a stalled server. Nothing of it stays on the
// server afterwards.
TEST_P(ServerComesAndGoes, ThePlayerCanGoAtAnyMoment) {
  const auto ours = [this] { return server_.Clients().filter("Zintar").size(); };
  {
    SCOPED_TRACE("while a sound plays");
    auto player = Player();
    ASSERT_TRUE(Connected(*player));
    EXPECT_EQ(ours(), 1);
    audio::MonitorRecorder recorder;
    ASSERT_TRUE(Record(recorder));
    player->Play("sound\\long660.wav", kSndAsync);
    QTest::qWait(300);
    player.reset();
    QTest::qWait(1000);
    Heard h = Analyse(recorder, {660});
    EXPECT_GT(h.seconds[660], 0.1);
    EXPECT_LT(h.seconds[660], 1.0) << "the sound went on after the player";
    EXPECT_EQ(ours(), 0);
  }
  {
    SCOPED_TRACE("while the server is gone");
    auto player = Player();
    ASSERT_TRUE(Connected(*player));
    server_.Kill();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !player->DeviceWorks(); }, 5000));
    player.reset();
    ASSERT_EQ(server_.Start(), "");
    QTest::qWait(3000);  // longer than the longest wait between two tries
    EXPECT_EQ(ours(), 0) << "a try to reconnect outlived the player";
  }
  {
    SCOPED_TRACE("while it waits for a stalled server");
    server_.Stall();
    auto player = Player();
    EXPECT_FALSE(player->DeviceWorks());
    player.reset();
    server_.Resume();
    EXPECT_TRUE(QTest::qWaitFor([&] { return ours() == 0; }, 5000)) << "the connection outlived the player";
  }
}

INSTANTIATE_TEST_SUITE_P(Servers, ServerComesAndGoes, ::testing::Values(ServerKind::PulseAudio, ServerKind::PipeWire),
                         [](const ::testing::TestParamInfo<ServerKind>& param) {
                           return std::string(ServerName(param.param));
                         });

}  // namespace
}  // namespace zintar::qt::testing
