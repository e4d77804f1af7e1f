#include "platform/qt/sound/qt_sink_output.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QByteArray>
#include <QMediaDevices>
#include <QTimer>

#include "platform/qt/sound/outputs.h"

namespace zintar::qt {

namespace {

constexpr int kSinkBufferMs = 100;  // short, so that a cut-off is heard soon
constexpr int kFeedEveryMs = 10;

QAudioFormat ToQt(const SampleFormat& f) {
  QAudioFormat q;
  q.setSampleRate(f.rate);
  q.setChannelCount(f.channels);
  switch (f.type) {
    case SampleFormat::Type::UInt8:
      q.setSampleFormat(QAudioFormat::UInt8);
      break;
    case SampleFormat::Type::Int32:
      q.setSampleFormat(QAudioFormat::Int32);
      break;
    case SampleFormat::Type::Float:
      q.setSampleFormat(QAudioFormat::Float);
      break;
    case SampleFormat::Type::Int16:
      q.setSampleFormat(QAudioFormat::Int16);
      break;
  }
  return q;
}

SampleFormat FromQt(const QAudioFormat& q) {
  SampleFormat f;
  f.rate = q.sampleRate();
  f.channels = q.channelCount();
  switch (q.sampleFormat()) {
    case QAudioFormat::UInt8:
      f.type = SampleFormat::Type::UInt8;
      break;
    case QAudioFormat::Int32:
      f.type = SampleFormat::Type::Int32;
      break;
    case QAudioFormat::Float:
      f.type = SampleFormat::Type::Float;
      break;
    default:
      f.type = SampleFormat::Type::Int16;
      break;
  }
  return f;
}

// A Qt audio sink kept fed from the policy by a timer of the event loop,
// silence included.
class QtSinkDevice final : public SoundDevice {
 public:
  QtSinkDevice() {
    feeder_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&feeder_, &QTimer::timeout, [this] { Feed(); });
    retry_.setSingleShot(true);
    QObject::connect(&retry_, &QTimer::timeout, [this] { policy_->Retry(); });
  }
  ~QtSinkDevice() override { Close(); }

  const char* Noun() const override { return "sound device"; }
  bool ConnectsInBackground() const override { return false; }

  void Open() override {
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) {
      policy_->Failed();
      return;
    }
    QAudioFormat q = ToQt(policy_->Format());
    if (!device.isFormatSupported(q) && !policy_->FormatFixed()) q = device.preferredFormat();
    sink_ = std::make_unique<QAudioSink>(device, q);
    sink_->setBufferSize(static_cast<qsizetype>(q.bytesForDuration(kSinkBufferMs * 1000)));
    input_ = sink_->start();
    if (!input_ || sink_->error() != QAudio::NoError) {
      Close();
      policy_->Failed();
      return;
    }
    // The format is the player's only from here, once the sink has started.
    policy_->Opened(FromQt(q));
    if (!sink_) return;  // the policy could not take that format
    feeder_.start(kFeedEveryMs);
    Feed();
  }

  void Close() override {
    feeder_.stop();
    input_ = nullptr;
    if (sink_) sink_->stop();
    sink_.reset();
  }

  void RetryAfter(int ms) override { retry_.start(ms); }

  // The sink is fed from the policy continuously: the new clip is in its
  // next feed, behind what the sink holds.
  void Play(const std::shared_ptr<const Clip>&) override { Feed(); }

 private:
  // Hands the sink what it has room for.
  void Feed() {
    if (!input_) return;
    if (sink_->state() == QAudio::StoppedState && sink_->error() != QAudio::NoError) {
      Close();  // the device has gone
      policy_->Failed();
      return;
    }
    const qint64 frameBytes = sink_->format().bytesPerFrame();
    if (frameBytes <= 0) return;
    const qint64 room = sink_->bytesFree() / frameBytes * frameBytes;
    if (room <= 0) return;
    chunk_.resize(static_cast<qsizetype>(room));
    const qint64 n = policy_->FeedWithSilence(chunk_.data(), room);
    if (n > 0) input_->write(chunk_.constData(), n);
  }

  std::unique_ptr<QAudioSink> sink_;
  QIODevice* input_ = nullptr;  // the sink's side, owned by the sink
  QTimer feeder_;
  QTimer retry_;
  QByteArray chunk_;
};

}  // namespace

std::unique_ptr<SoundDevice> MakeQtSinkDevice() { return std::make_unique<QtSinkDevice>(); }

OutputChoice FallbackOutput() { return {MakeQtSinkDevice, "Qt audio sink"}; }

}  // namespace zintar::qt
