#pragma once
// The real game's sound player, with the system sound call's rules: one
// sound at a time; a request with flags 1 cuts off the sound in progress;
// a request with flags 17 (no-stop) is dropped while a sound plays; a
// sound that nothing cuts off plays to its last sample.
//
// The game's own sounds are decoded once, at start-up, into the output's
// format; any other sound is decoded at its first request. The output is the
// system's own sound service, written to from a thread of its own: the
// PulseAudio server on Linux (pulse_output.h), WASAPI on Windows
// (wasapi_output.h); in a browser the page's Web Audio context, handed
// each clip whole (web_audio_output.h). Where that has no device, a Qt
// audio sink takes the samples where the build has Qt Multimedia
// (qt_sink_output.h). Every output keeps the same rules when its device
// comes and goes (output_policy.h). "A sound
// plays" while the current clip has samples left, counted by the player
// itself: the samples the output has taken or, without a device, the time
// gone since the clip started; so the rules hold alike with an audio device
// and with none. A missing file, or no device, is silent; a file that is
// there but cannot be played is silent too, and one line on standard error
// names it. A request returns at once: decoding happens at start-up, and
// the output takes the clip on its own thread.

#include <QElapsedTimer>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace zintar::qt {

class SoundDevice;

// Where the sounds go.
enum class SoundOutput {
  Best,         // the system's sound service, else a Qt audio sink where the build has one
  QtAudioSink,  // a Qt audio sink in any case (none: silent, by the clock)
};

// How the output takes its samples: the player decodes its clips into this
// rate and channel count, and the source writes each sample in this type.
struct SampleFormat {
  enum class Type { Int16, UInt8, Int32, Float };
  int rate = 44100;
  int channels = 2;
  Type type = Type::Int16;
  int BytesPerSample() const;
  int BytesPerFrame() const { return BytesPerSample() * channels; }
  bool operator==(const SampleFormat&) const = default;
};

struct SoundOptions {
  // The game's paths of the sounds decoded at start-up, looked up as a
  // request looks them up; any other sound is decoded at its first request.
  std::vector<std::string> sounds;
  // The folders the game's sound paths are resolved against, in order;
  // empty: the working folder, then the installed data folders, then the
  // executable's folder (see qt_sound_files.h).
  QStringList roots;
  // False: no audio device is opened; sounds play silently, by the clock.
  bool audioDevice = true;
  SoundOutput output = SoundOutput::Best;
  // Where not empty, the devices the player tries in the order the system's
  // output and the Qt audio sink are tried (a test's stand-ins for them).
  std::vector<std::function<std::unique_ptr<SoundDevice>()>> devices;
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
// and channel count. Null for a missing, broken or empty file, or one that
// plays longer than ten seconds; `why` then tells which.
std::shared_ptr<const Clip> DecodeClip(const QString& file, int rate, int channels, std::string* why = nullptr);

// What the audio sink is fed: the current clip from its start, then
// silence for as long as the sink takes.
class ClipSource final : public QIODevice {
 public:
  // The format the output takes; set before the output starts.
  void SetFormat(const SampleFormat& format);
  // Starts serving a clip (null: silence) from its first sample.
  void Start(std::shared_ptr<const Clip> clip);
  // Frames of the current clip served so far.
  std::int64_t ServedFrames() const;
  // True while the current clip has frames left to serve.
  bool Sounding() const;
  // Serves at most maxlen bytes of what is left of the clip, no silence.
  qint64 ReadClip(char* data, qint64 maxlen);
  // Fills the whole frames of maxlen bytes with silence in `format`.
  static qint64 Silence(const SampleFormat& format, char* data, qint64 maxlen);
  bool isSequential() const override { return true; }

 protected:
  qint64 readData(char* data, qint64 maxlen) override;
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  // With the lock held: fills frames from the clip, then with silence.
  void Fill(char* data, qint64 frames);

  mutable std::mutex mutex_;
  SampleFormat format_;
  std::shared_ptr<const Clip> clip_;
  std::int64_t served_ = 0;
};

// Where the player's samples go: an audio server or device, fed from the
// player's source (output_policy.h: the rules all outputs keep). Each time
// the output reaches its device it opens a new session; a device that goes
// away ends the session. An output opens before any clip is decoded and
// may set the player's format to the one its device takes.
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  // Starts the source on a clip (null: silence) and, while the output has
  // its device, plays it from its first sample, cutting off what plays.
  // Returns the session it plays on; 0: none, the clip goes by the clock.
  virtual std::uint64_t Start(std::shared_ptr<const Clip> clip) = 0;
  // The current session; 0 while the output has no device.
  virtual std::uint64_t Session() const = 0;
  // True when the output takes the clip sample by sample from the source,
  // so that the source tells when the clip has been handed over; false for
  // one handed each clip whole, whose clips go by the clock.
  virtual bool CountsSamples() const { return true; }
  bool Working() const { return Session() != 0; }
};

class QtSoundPlayer final : public SoundPlayer {
 public:
  explicit QtSoundPlayer(SoundOptions options = {});
  ~QtSoundPlayer() override;

  // Paths are relative to the working directory, or else to the next root
  // that holds the file; backslashes are taken as folder separators.
  void Play(std::string_view path, unsigned flags) override;

  // True while the current clip has samples left.
  bool Playing() const;
  // The path of the sound playing, as it was asked for; empty when none.
  std::string Current() const;
  bool HasDevice() const { return output_ != nullptr; }
  // True while the output reaches its device; an audio server that has
  // gone may come back.
  bool DeviceWorks() const { return output_ && output_->Working(); }
  // "PulseAudio", "WASAPI", "Web Audio", "Qt audio sink" or "none".
  const char* OutputName() const { return outputName_; }
  // The format the clips are decoded in: the output's once it has opened.
  const SampleFormat& Format() const { return format_; }
  ClipSource& Source() { return source_; }
  // The files decoded so far, and how many of them are playable.
  int FilesFound() const { return static_cast<int>(clips_.size()); }
  int ClipsDecoded() const;
  QStringList FilesDecoded() const;

 private:
  std::int64_t Now() const;
  // Opens the output that plays, and lets it set the format it takes.
  void OpenOutput();
  std::shared_ptr<const Clip> Lookup(std::string_view path);

  SoundOptions options_;
  QElapsedTimer monotonic_;
  SampleFormat format_;
  ClipSource source_;
  std::unique_ptr<AudioOutput> output_;
  const char* outputName_ = "none";
  QStringList roots_;
  std::map<QString, std::shared_ptr<const Clip>> clips_;  // by clean absolute path
  std::map<std::string, QString, std::less<>> files_;     // game path -> the file it names
  std::shared_ptr<const Clip> current_;
  std::uint64_t currentSession_ = 0;  // the output's session the clip plays on; 0: by the clock
  std::string currentPath_;
  std::int64_t startedMs_ = 0;
};

}  // namespace zintar::qt
