#include "platform/qt/sound/qt_sink_output.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QByteArray>
#include <QMediaDevices>
#include <QTimer>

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

// A Qt audio sink kept fed from the player's source by a timer of the
// event loop, silence included.
class QtSinkOutput final : public AudioOutput {
 public:
  QtSinkOutput(ClipSource& source, const QAudioDevice& device, const QAudioFormat& format)
      : source_(source), sink_(device, format) {}
  ~QtSinkOutput() override {
    feeder_.stop();
    sink_.stop();
  }

  bool Begin(const QAudioFormat& format) {
    sink_.setBufferSize(static_cast<qsizetype>(format.bytesForDuration(kSinkBufferMs * 1000)));
    input_ = sink_.start();
    if (!input_ || sink_.error() != QAudio::NoError) return false;
    feeder_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&feeder_, &QTimer::timeout, [this] { Feed(); });
    feeder_.start(kFeedEveryMs);
    Feed();
    return true;
  }

  std::uint64_t Start(std::shared_ptr<const Clip> clip) override {
    source_.Start(std::move(clip));
    return Session();
  }
  std::uint64_t Session() const override { return input_ ? 1 : 0; }

 private:
  // Hands the sink what it has room for.
  void Feed() {
    if (!input_) return;
    if (sink_.state() == QAudio::StoppedState && sink_.error() != QAudio::NoError) {
      feeder_.stop();  // the device has gone
      input_ = nullptr;
      return;
    }
    const qint64 frameBytes = sink_.format().bytesPerFrame();
    if (frameBytes <= 0) return;
    const qint64 room = sink_.bytesFree() / frameBytes * frameBytes;
    if (room <= 0) return;
    chunk_.resize(static_cast<qsizetype>(room));
    const qint64 n = source_.read(chunk_.data(), room);
    if (n > 0) input_->write(chunk_.constData(), n);
  }

  ClipSource& source_;
  QAudioSink sink_;
  QIODevice* input_ = nullptr;  // the sink's side, owned by the sink
  QTimer feeder_;
  QByteArray chunk_;
};

}  // namespace

std::unique_ptr<AudioOutput> OpenQtSinkOutput(ClipSource& source, SampleFormat& format) {
  const QAudioDevice device = QMediaDevices::defaultAudioOutput();
  if (device.isNull()) return nullptr;
  QAudioFormat q = ToQt(format);
  if (!device.isFormatSupported(q)) q = device.preferredFormat();
  format = FromQt(q);
  source.SetFormat(format);
  auto out = std::make_unique<QtSinkOutput>(source, device, q);
  if (!out->Begin(q)) return nullptr;
  return out;
}

}  // namespace zintar::qt
