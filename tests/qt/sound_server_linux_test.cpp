// The sound player of the real game against a real audio server on
// Linux, PulseAudio and PipeWire, each started by the test with a null
// sink whose output is recorded and measured; the player while its server
// dies, stalls and comes back; and the game's own PulseAudio output while
// the client library's thread is held up.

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
#include <atomic>
#include <chrono>
#include <cmath>
#include <map>
#include <mutex>
#include <numbers>
#include <thread>

#include "platform/qt/sound/pulse_output.h"
#include "qt_fixture.h"
#include "sound_folder.h"
#include "tests/audio/monitor_recorder.h"

namespace zintar::qt::testing {
namespace {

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
// (tests/audio/pipewire_server.py): killing it kills them all at once, and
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
    QStringList names;
    static const QRegularExpression name(QStringLiteral("application\\.name = \"([^\"]*)\""));
    for (auto m = name.globalMatch(List("clients")); m.hasNext();) names << m.next().captured(1);
    return names;
  }
  // Whether each stream playing on the server is paused ("yes") or not ("no").
  QStringList StreamsCorked() {
    QStringList corked;
    static const QRegularExpression state(QStringLiteral("Corked: (\\w+)"));
    for (auto m = state.globalMatch(List("sink-inputs")); m.hasNext();) corked << m.next().captured(1);
    return corked;
  }

 private:
  // What `pactl list` tells of the server's objects of one kind.
  QString List(const char* kind) {
    QProcess pactl;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PULSE_SERVER", Address());
    pactl.setProcessEnvironment(env);
    pactl.start("pactl", {"list", kind});
    pactl.waitForFinished(5000);
    return QString::fromUtf8(pactl.readAllStandardOutput());
  }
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

// ---------------------------------------------------------------- a late client thread

// Noise of its own for each seed, so that any stretch of one clip is found
// in a recording where that clip was played and nowhere else.
std::vector<std::int16_t> Noise(int ms, std::uint32_t seed) {
  const int frames = kRate * ms / 1000;
  std::vector<std::int16_t> s(static_cast<std::size_t>(frames) * 2);
  std::uint32_t x = seed * 2654435761u + 1;
  for (auto& v : s) {
    x = x * 1664525u + 1013904223u;
    v = static_cast<std::int16_t>((static_cast<std::int32_t>(x >> 16) - 32768) / 3);
  }
  return s;
}

// Whether these frames (interleaved stereo) were played, unchanged, in the recording.
bool InRecording(const audio::MonitorRecorder& rec, const std::int16_t* part, std::int64_t frames) {
  const std::int16_t* s = rec.Samples();
  for (std::int64_t f = 0; f + frames <= rec.Frames(); ++f) {
    bool same = true;
    for (std::int64_t i = 0; i < frames * 2 && same; ++i) same = std::abs(s[2 * f + i] - part[i]) <= 2;
    if (same) return true;
  }
  return false;
}

// Where and how long the client library's thread is held up after a sound
// starts: at the n-th time the server asks for samples, or the n-th time it
// tells that its buffer ran dry.
struct Late {
  int clipMs;
  PulseMoment where;
  int nth;
  int holdMs;
};

// The server's reports reach a client thread that is late (as on a busy
// machine): while it is held up the server plays out what it has and runs
// dry, and the thread then hands over the rest of the clip and only after
// that reads the report that the buffer had run dry. Each clip is still
// heard to its last sample; the server's buffer of 30 ms and its requests
// of 10 ms make clips up to about 50 ms long the ones handed over whole
// before that report is read.
TEST(LateClientThread, EverySoundIsHeardToItsLastSample) {
  AudioServer server(ServerKind::PulseAudio);
  const std::string why = server.Start();
  if (!why.empty()) {
    if (AudioRequired()) FAIL() << why;
    GTEST_SKIP() << why;
  }
  const std::vector<Late> cases = {
      {40, PulseMoment::Writable, 1, 60},  {45, PulseMoment::Writable, 1, 45},  {50, PulseMoment::Writable, 1, 80},
      {50, PulseMoment::Writable, 2, 50},  {35, PulseMoment::Writable, 1, 40},  {60, PulseMoment::Writable, 1, 100},
      {120, PulseMoment::Writable, 3, 60}, {80, PulseMoment::Underflow, 1, 40}, {150, PulseMoment::Writable, 1, 0},
  };
  SoundFolder folder;
  std::vector<std::vector<std::int16_t>> clips;
  for (std::size_t k = 0; k < cases.size(); ++k) {
    clips.push_back(Noise(cases[k].clipMs, static_cast<std::uint32_t>(k + 1)));
    WriteWav(folder.Path() + QString("/sound/late%1.wav").arg(k), clips.back(), kRate, 2);
  }

  // The hold of the case playing, counted down on the client thread.
  std::mutex holdMutex;
  Late holding{0, PulseMoment::Writable, 0, 0};
  const PulseHold hold = [&](PulseMoment moment) {
    int ms = 0;
    {
      std::lock_guard lock(holdMutex);
      if (holding.nth > 0 && moment == holding.where && --holding.nth == 0) ms = holding.holdMs;
    }
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  };
  SoundOptions o;
  o.roots = {QDir::currentPath()};
  o.devices = {[&] { return MakePulseDeviceWith(hold); }};
  QtSoundPlayer player(o);
  ASSERT_TRUE(Connected(player));
  audio::MonitorRecorder recorder;
  ASSERT_TRUE(Record(recorder));

  for (std::size_t k = 0; k < cases.size(); ++k) {
    QTest::qWait(200);
    {
      std::lock_guard lock(holdMutex);
      holding = cases[k];
    }
    player.Play(QString("sound\\late%1.wav").arg(k).toStdString(), kSndAsync);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !player.Playing(); }, 5000));
    QTest::qWait(300);  // the clip plays out, or its end stays held by a paused stream
  }
  QTest::qWait(300);
  recorder.Stop();
  // Once a clip has been heard to its end the stream rests.
  EXPECT_EQ(server.StreamsCorked().join(", ").toStdString(), "yes");

  // The clip's last 2 ms. Where a sound goes on after a gap, the null
  // sink's monitor may leave out up to about 2 ms of what resumes (as it
  // does at the start of any sound), so a longer stretch at the end of a
  // short clip may not come out whole in the recording.
  constexpr std::int64_t kTail = kRate / 500;
  for (std::size_t k = 0; k < cases.size(); ++k) {
    const Late& c = cases[k];
    const auto& clip = clips[k];
    const std::int64_t frames = static_cast<std::int64_t>(clip.size()) / 2;
    const bool end = InRecording(recorder, clip.data() + 2 * (frames - kTail), kTail);
    std::printf("clip %zu, %d ms, thread held %d ms at the %s no. %d: last 2 ms %s\n", k, c.clipMs, c.holdMs,
                c.where == PulseMoment::Writable ? "request" : "underflow", c.nth, end ? "heard" : "NOT heard");
    EXPECT_TRUE(end) << "clip " << k << " (" << c.clipMs << " ms, thread held " << c.holdMs
                     << " ms) lost its last milliseconds";
  }
}

}  // namespace
}  // namespace zintar::qt::testing
