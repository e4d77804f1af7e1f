// The rules every sound output keeps, driven through a stand-in device that
// the test opens, refuses, stalls, loses and brings back at will: the
// deadline at start-up, the back-off, one line for sound lost and one for
// its return, sessions, cut-offs, and a sound asked for while there is no
// device. The real outputs (PulseAudio, WASAPI, the Qt audio sink, Web
// Audio) only open, write, flush and report loss under these rules.

#include <QElapsedTimer>
#include <algorithm>
#include <bit>
#include <thread>

#include "platform/qt/sound/output_policy.h"
#include "platform/qt/sound/speaker_layout.h"
#include "fake_sound_device.h"
#include "qt_fixture.h"

namespace zintar::qt::testing {
namespace {

// A clip whose samples count up from `first`, so that what the device is
// fed tells which clip and which part of it.
std::shared_ptr<const Clip> Counting(std::int16_t first, int frames) {
  auto clip = std::make_shared<Clip>();
  clip->channels = 2;
  clip->rate = 44100;
  for (int i = 0; i < frames * 2; ++i) clip->samples.push_back(static_cast<std::int16_t>(first + i));
  return clip;
}

class Policy : public ::testing::Test {
 protected:
  Policy() { source_.SetFormat(format_); }
  // Makes the policy and begins it, as the player does.
  OutputPolicy::Opening Begin(int deadlineMs = OutputPolicy::kStartDeadlineMs) {
    policy_ = std::make_unique<OutputPolicy>(std::make_unique<FakeDevice>(*script_), source_,
                                             [this](const std::string& line) { lines_.push_back(line); });
    return policy_->Begin(format_, deadlineMs);
  }
  // What the device's side does, with its lock held, as its thread or the
  // event loop would.
  template <typename F>
  void Device(F&& f) {
    script_->Report(std::forward<F>(f));
  }
  // The first `frames` frames the device is fed now.
  std::vector<std::int16_t> Fed(int frames) {
    std::vector<std::int16_t> out(static_cast<std::size_t>(frames * 2));
    qint64 bytes = 0;
    Device([&](OutputPolicy& p) { bytes = p.Feed(reinterpret_cast<char*>(out.data()), frames * 4); });
    out.resize(static_cast<std::size_t>(bytes / 2));
    return out;
  }
  int Said(const char* words) const {
    return static_cast<int>(
        std::count_if(lines_.begin(), lines_.end(), [&](const std::string& l) { return l.find(words) != l.npos; }));
  }

  std::unique_ptr<DeviceScript> script_ = std::make_unique<DeviceScript>();
  SampleFormat format_;
  ClipSource source_;
  std::vector<std::string> lines_;
  std::unique_ptr<OutputPolicy> policy_;
};

// A device missing from the start is tried again after 250 ms, then half as
// often each time up to every two seconds; the game is simply silent and
// says nothing about it.
TEST_F(Policy, AMissingDeviceIsTriedLessOftenUpToEveryTwoSecondsInSilence) {
  script_->answer = Answer::Refuses;
  EXPECT_EQ(Begin(), OutputPolicy::Opening::Refused);
  for (int i = 0; i < 5; ++i) Device([](OutputPolicy& p) { p.Retry(); });
  EXPECT_EQ(script_->retries, (std::vector<int>{250, 500, 1000, 2000, 2000, 2000}));
  EXPECT_EQ(script_->opens, 6);
  EXPECT_EQ(script_->closes, 5) << "each try lets go of the last one first";
  EXPECT_EQ(policy_->Session(), 0u);
  EXPECT_TRUE(lines_.empty());
}

// A device that goes: one line however many tries fail, the session ends,
// and the tries start again at 250 ms; when it is back, one more line and a
// new session. A second outage is told again.
TEST_F(Policy, LossAndReturnAreToldOnceEachAndEachConnectionIsANewSession) {
  EXPECT_EQ(Begin(), OutputPolicy::Opening::Connected);
  EXPECT_EQ(policy_->Session(), 1u);
  script_->answer = Answer::Refuses;
  Device([](OutputPolicy& p) { p.Failed(); });
  EXPECT_EQ(policy_->Session(), 0u);
  for (int i = 0; i < 3; ++i) Device([](OutputPolicy& p) { p.Retry(); });
  EXPECT_EQ(script_->retries, (std::vector<int>{250, 500, 1000, 2000}));
  script_->answer = Answer::Opens;
  Device([](OutputPolicy& p) { p.Retry(); });
  EXPECT_EQ(policy_->Session(), 2u);
  EXPECT_EQ(Said("the sound device has gone; the game plays on without sound until it is back"), 1);
  EXPECT_EQ(Said("the sound device is back; sounds play again"), 1);
  EXPECT_EQ(lines_.size(), 2u);

  Device([](OutputPolicy& p) { p.Failed(); });
  Device([](OutputPolicy& p) { p.Failed(); });  // the stream and its connection both report it
  EXPECT_EQ(script_->retries.back(), 250) << "a session that opened sets the wait back";
  EXPECT_EQ(script_->retries.size(), 5u) << "one try armed at a time";
  Device([](OutputPolicy& p) { p.Retry(); });
  EXPECT_EQ(policy_->Session(), 3u);
  EXPECT_EQ(Said("has gone"), 2);
  EXPECT_EQ(Said("sounds play again"), 2);
}

// The player leaves while the device's thread still reports: the server
// going away as the device is let go is not a lost sound, and nothing is
// tried again.
TEST_F(Policy, AReportWhileThePlayerLeavesChangesNothing) {
  EXPECT_EQ(Begin(), OutputPolicy::Opening::Connected);
  script_->reportsLossAsItEnds = true;
  policy_.reset();
  EXPECT_TRUE(lines_.empty());
  EXPECT_TRUE(script_->retries.empty());
}

// A device that takes the connection and does not answer holds up the
// game's thread no longer than the deadline; it goes on connecting on its
// own thread, and its answer opens the first session, silently.
TEST_F(Policy, AStalledDeviceHoldsUpTheStartNoLongerThanTheDeadline) {
  script_->answer = Answer::Stalls;
  script_->background = true;
  QElapsedTimer took;
  took.start();
  EXPECT_EQ(Begin(100), OutputPolicy::Opening::Waiting);
  EXPECT_GE(took.elapsed(), 95);
  EXPECT_LT(took.elapsed(), 1000);
  EXPECT_EQ(policy_->Session(), 0u);
  std::thread answer([this] { Device([this](OutputPolicy& p) { p.Opened(format_); }); });
  answer.join();
  EXPECT_EQ(policy_->Session(), 1u);
  EXPECT_TRUE(lines_.empty());
}

// A device that answers before the deadline ends the wait at once.
TEST_F(Policy, ADeviceThatAnswersEndsTheWaitAtOnce) {
  script_->background = true;
  QElapsedTimer took;
  took.start();
  EXPECT_EQ(Begin(5000), OutputPolicy::Opening::Connected);
  EXPECT_LT(took.elapsed(), 1000);
}

// A device without a thread of its own (the browser's) is never waited for.
TEST_F(Policy, ADeviceWithoutAThreadIsNotWaitedFor) {
  script_->answer = Answer::Stalls;
  QElapsedTimer took;
  took.start();
  EXPECT_EQ(Begin(5000), OutputPolicy::Opening::Waiting);
  EXPECT_LT(took.elapsed(), 1000);
}

// A new sound on a session drops what the device holds and plays from its
// first sample; the clip it cut off is fed no more.
TEST_F(Policy, ACutOffPlaysTheNewClipFromItsFirstSample) {
  Begin();
  EXPECT_EQ(policy_->Start(Counting(0, 100)), 1u);
  EXPECT_EQ(Fed(10).front(), 0);
  EXPECT_EQ(policy_->Start(Counting(1000, 100)), 1u);
  ASSERT_EQ(script_->plays.size(), 2u);
  EXPECT_EQ(script_->plays.back()->samples.front(), 1000);
  EXPECT_EQ(Fed(10).front(), 1000);
  // A clip that cannot be played cuts off too, and leaves the device resting.
  policy_->Start(nullptr);
  ASSERT_EQ(script_->plays.size(), 3u);
  EXPECT_EQ(script_->plays.back(), nullptr);
  EXPECT_TRUE(Fed(10).empty());
}

// A sound asked for while there is no device goes by the clock and is not
// heard late: the session that opens afterwards is not fed it and nothing
// is played. The next sound after the return is played once, from its
// first sample, and fed on without a second restart.
TEST_F(Policy, ASoundDuringTheOutageIsNotHeardLateAndTheNextOneIsHeardWhole) {
  Begin();
  script_->answer = Answer::Refuses;
  Device([](OutputPolicy& p) { p.Failed(); });
  EXPECT_EQ(policy_->Start(Counting(0, 1000)), 0u) << "no session: the clip goes by the clock";
  EXPECT_TRUE(script_->plays.empty());
  script_->answer = Answer::Opens;
  Device([](OutputPolicy& p) { p.Retry(); });
  ASSERT_EQ(policy_->Session(), 2u);
  EXPECT_TRUE(script_->plays.empty()) << "the return played the sound of the outage";
  EXPECT_TRUE(Fed(10).empty()) << "the sound of the outage was fed late";
  Device([](OutputPolicy& p) { EXPECT_FALSE(p.Sounding()); });

  EXPECT_EQ(policy_->Start(Counting(5000, 100)), 2u);
  ASSERT_EQ(script_->plays.size(), 1u);
  EXPECT_EQ(Fed(10).front(), 5000);
  EXPECT_EQ(Fed(10).front(), 5020) << "the feed goes on where it stopped";
  EXPECT_EQ(script_->plays.size(), 1u);
}

// A clip started on a session that then ends is fed no more: what is left
// of it is not heard on the next session.
TEST_F(Policy, AClipOfALostSessionIsNotFedOnTheNext) {
  Begin();
  policy_->Start(Counting(0, 1000));
  Fed(10);
  Device([](OutputPolicy& p) { p.Failed(); });
  Device([](OutputPolicy& p) { p.Retry(); });
  EXPECT_EQ(policy_->Session(), 2u);
  EXPECT_TRUE(Fed(10).empty());
}

// The device's own format becomes the player's only once the device has
// opened in it, and only while the player has decoded nothing: after that a
// device that opens in another format cannot play the clips and counts as
// refused.
TEST_F(Policy, TheDevicesOwnFormatIsTakenOnlyOnceItHasOpenedAndOnlyAtTheStart) {
  const SampleFormat own{48000, 6, SampleFormat::Type::Float};
  struct Case {
    const char* what;
    Answer answer;
    SampleFormat expected;
  };
  for (const Case& c : {Case{"opens in its own", Answer::Opens, own},
                        Case{"refuses", Answer::Refuses, SampleFormat{}},
                        Case{"stalls", Answer::Stalls, SampleFormat{}}}) {
    SCOPED_TRACE(c.what);
    format_ = SampleFormat{};
    policy_.reset();
    script_ = std::make_unique<DeviceScript>();
    script_->answer = c.answer;
    script_->ownFormat = true;
    script_->opensIn = own;
    Begin();
    EXPECT_EQ(format_, c.expected);
    policy_.reset();
  }
  // Once fixed: a reconnection in another format is refused.
  format_ = SampleFormat{};
  policy_.reset();
    script_ = std::make_unique<DeviceScript>();
  Begin();
  Device([&](OutputPolicy& p) {
    p.Failed();
    p.Opened(own);
  });
  EXPECT_EQ(policy_->Session(), 0u);
  EXPECT_EQ(script_->closes, 1);
  EXPECT_EQ(format_, SampleFormat{});
}

// Silence after the clip, for a device that is fed continuously, in the
// format's own silence (unsigned 8-bit samples are silent at 128).
TEST_F(Policy, AContinuousFeedIsTheClipThenSilence) {
  format_ = SampleFormat{44100, 1, SampleFormat::Type::UInt8};
  source_.SetFormat(format_);
  Begin();
  auto clip = std::make_shared<Clip>();
  clip->channels = 1;
  clip->samples = {32767, 32767};
  policy_->Start(clip);
  std::vector<unsigned char> out(5);
  qint64 n = 0;
  Device([&](OutputPolicy& p) { n = p.FeedWithSilence(reinterpret_cast<char*>(out.data()), 5); });
  EXPECT_EQ(n, 5);
  EXPECT_EQ(out, (std::vector<unsigned char>{255, 255, 128, 128, 128}));
}

// Speakers of a Windows stream by channel count: as many speakers as
// channels, in Windows' own layouts, and none claimed for a count that has
// no layout.
TEST(SpeakerLayout, FeedsAsManySpeakersAsChannels) {
  struct Case {
    int channels;
    std::uint32_t mask;
  };
  for (const Case& c : {Case{1, 0x4}, Case{2, 0x3}, Case{4, 0x33}, Case{6, 0x3F}, Case{8, 0x63F}, Case{9, 0}})
    EXPECT_EQ(SpeakerLayout(c.channels), c.mask) << c.channels;
  for (int channels = 1; channels <= 8; ++channels)
    EXPECT_EQ(std::popcount(SpeakerLayout(channels)), channels) << channels;
}

}  // namespace
}  // namespace zintar::qt::testing
