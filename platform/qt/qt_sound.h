#pragma once
// The real game's sound player, with the system sound call's rules: one
// sound at a time; a request with flags 1 cuts off the sound in progress;
// a request with flags 17 (no-stop) is dropped while a sound plays; a
// sound that nothing cuts off plays to its last sample.
//
// Every file of the sound folder is decoded once, at start-up, into the
// audio sink's format. One audio sink is fed from our own source, which
// serves the current clip and then silence: every few milliseconds the
// player hands the sink as many samples as it has room for, no more, so
// that no sample is lost on the way (Qt's own pulling takes more than the
// audio server accepts and drops the rest). "A sound plays" while the
// current clip has samples left, counted by the player itself: the samples
// the sink has taken or, without a device, the time gone since the clip
// started; so the rules hold alike with an audio device and with none.
// A missing or broken file, or no device, is silent; nothing blocks.

#include <QAudioFormat>
#include <QElapsedTimer>
#include <QIODevice>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

class QAudioSink;

namespace zintar::qt {

struct SoundOptions {
  // The folder decoded at start-up, relative to the working directory.
  QString folder = QStringLiteral("sound");
  // False: no audio device is opened; sounds play silently, by the clock.
  bool audioDevice = true;
  // The time source in milliseconds; empty: a monotonic clock.
  std::function<std::int64_t()> nowMs;
};

// A decoded sound: interleaved 16-bit samples.
struct Clip {
  std::vector<std::int16_t> samples;
  int channels = 2;
  int rate = 44100;
  std::int64_t Frames() const { return channels > 0 ? static_cast<std::int64_t>(samples.size()) / channels : 0; }
};

// Decodes a sound file with libsndfile and converts it to the given rate
// and channel count. Null for a missing, broken or empty file.
std::shared_ptr<const Clip> DecodeClip(const QString& file, int rate, int channels);

// What the audio sink is fed: the current clip from its start, then
// silence for as long as the sink takes.
class ClipSource final : public QIODevice {
 public:
  // The format the sink pulls in; set before the sink starts.
  void SetFormat(const QAudioFormat& format);
  // Starts serving a clip (null: silence) from its first sample.
  void Start(std::shared_ptr<const Clip> clip);
  // Frames of the current clip served so far.
  std::int64_t ServedFrames() const;
  bool isSequential() const override { return true; }

 protected:
  qint64 readData(char* data, qint64 maxlen) override;
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  mutable std::mutex mutex_;
  QAudioFormat format_;
  std::shared_ptr<const Clip> clip_;
  std::int64_t served_ = 0;
};

class QtSoundPlayer final : public SoundPlayer {
 public:
  explicit QtSoundPlayer(SoundOptions options = {});
  ~QtSoundPlayer() override;

  // Paths are relative to the working directory; backslashes are taken as
  // folder separators.
  void Play(std::string_view path, unsigned flags) override;

  // True while the current clip has samples left.
  bool Playing() const;
  // The path of the sound playing, as it was asked for; empty when none.
  std::string Current() const;
  bool HasDevice() const { return sink_ != nullptr; }
  const QAudioFormat& Format() const { return format_; }
  ClipSource& Source() { return source_; }
  // The files decoded at start-up, and how many of them are playable.
  int FilesFound() const { return static_cast<int>(clips_.size()); }
  int ClipsDecoded() const;

 private:
  std::int64_t Now() const;
  std::shared_ptr<const Clip> Lookup(std::string_view path);
  // Hands the sink what it has room for.
  void Feed();

  SoundOptions options_;
  QElapsedTimer monotonic_;
  QAudioFormat format_;
  std::unique_ptr<QAudioSink> sink_;
  QIODevice* sinkInput_ = nullptr;  // the sink's side, owned by the sink
  QTimer feeder_;
  QByteArray chunk_;
  ClipSource source_;
  std::map<QString, std::shared_ptr<const Clip>> clips_;  // by clean absolute path
  std::shared_ptr<const Clip> current_;
  std::string currentPath_;
  std::int64_t startedMs_ = 0;
};

}  // namespace zintar::qt
