// The one-voice sound player: WAVs decoded once, played through the system's sound service or a Qt audio sink.

#include "platform/qt/sound/qt_sound.h"

#include <sndfile.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/qt/qt_diagnostics.h"
#include "platform/qt/sound/output_policy.h"
#include "platform/qt/sound/outputs.h"
#include "platform/qt/sound/qt_sound_files.h"

namespace zintar::qt {

namespace {

// The game's sounds last about a second; a file that plays longer than
// this is no sound of the game's, and decoding it at start-up would hold
// the game up and fill the memory: a few bytes at a rate of 1 Hz make an
// hour of sound.
constexpr int kLongestClipSeconds = 10;
constexpr int kDecodeBlockSamples = 16384;

}  // namespace

// ---------------------------------------------------------------- decoding

std::shared_ptr<const Clip> DecodeClip(const QString& file, int rate, int channels, std::string* why) {
  auto broken = [why](std::string reason) -> std::shared_ptr<const Clip> {
    if (why) *why = std::move(reason);
    return nullptr;
  };
  if (rate <= 0 || channels <= 0) return broken("the output takes no samples");
  SF_INFO info{};
  SNDFILE* f = sf_open(QFile::encodeName(file).constData(), SFM_READ, &info);
  if (!f) return broken(sf_strerror(nullptr));
  // The samples are read block by block, as far as the file holds them,
  // not into room the header asks for: a few bytes can claim any length.
  // A sound longer than a clip may be is taken as broken.
  const auto longest = static_cast<sf_count_t>(kLongestClipSeconds) * info.samplerate;
  std::vector<float> in;
  sf_count_t frames = 0;
  if (info.frames > 0 && info.frames <= longest && info.channels > 0 && info.samplerate > 0) {
    const sf_count_t blockFrames = std::max(1, kDecodeBlockSamples / info.channels);
    std::vector<float> block(static_cast<std::size_t>(blockFrames) * static_cast<std::size_t>(info.channels));
    while (frames <= longest) {
      const sf_count_t n = sf_readf_float(f, block.data(), blockFrames);
      if (n <= 0) break;
      in.insert(in.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(n * info.channels));
      frames += n;
    }
  }
  sf_close(f);
  if (frames > longest) return broken("it plays longer than " + std::to_string(kLongestClipSeconds) + " seconds");
  if (frames <= 0) return broken("it holds no sound");

  // Linear resampling to the player's rate; channels are mapped one to one,
  // a mono sound is heard on every channel, and a mono output takes the
  // mean of the input channels.
  const int inChannels = info.channels;
  const double step = static_cast<double>(info.samplerate) / rate;
  const auto outFrames = static_cast<std::int64_t>(std::floor(static_cast<double>(frames - 1) / step)) + 1;
  auto clip = std::make_shared<Clip>();
  clip->rate = rate;
  clip->channels = channels;
  clip->samples.resize(static_cast<std::size_t>(outFrames) * static_cast<std::size_t>(channels));
  auto sample = [&](std::int64_t frame, int c) { return in[static_cast<std::size_t>(frame * inChannels + c)]; };
  for (std::int64_t j = 0; j < outFrames; ++j) {
    const double pos = static_cast<double>(j) * step;
    const auto i0 = static_cast<std::int64_t>(pos);
    const std::int64_t i1 = std::min<std::int64_t>(i0 + 1, frames - 1);
    const auto frac = static_cast<float>(pos - static_cast<double>(i0));
    for (int c = 0; c < channels; ++c) {
      float v = 0;
      if (channels == 1) {
        for (int k = 0; k < inChannels; ++k) v += sample(i0, k) * (1 - frac) + sample(i1, k) * frac;
        v /= static_cast<float>(inChannels);
      } else {
        const int k = std::min(c, inChannels - 1);
        v = sample(i0, k) * (1 - frac) + sample(i1, k) * frac;
      }
      clip->samples[static_cast<std::size_t>(j * channels + c)] =
          static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
    }
  }
  return clip;
}

// ---------------------------------------------------------------- source

int SampleFormat::BytesPerSample() const {
  switch (type) {
    case Type::UInt8:
      return 1;
    case Type::Int32:
    case Type::Float:
      return 4;
    case Type::Int16:
      break;
  }
  return 2;
}

void ClipSource::SetFormat(const SampleFormat& format) {
  std::lock_guard lock(mutex_);
  format_ = format;
}

void ClipSource::Start(std::shared_ptr<const Clip> clip) {
  std::lock_guard lock(mutex_);
  clip_ = std::move(clip);
  served_ = 0;
}

std::int64_t ClipSource::ServedFrames() const {
  std::lock_guard lock(mutex_);
  return served_;
}

bool ClipSource::Sounding() const {
  std::lock_guard lock(mutex_);
  return clip_ && served_ < clip_->Frames();
}

qint64 ClipSource::readData(char* data, qint64 maxlen) {
  std::lock_guard lock(mutex_);
  const qint64 bytesPerFrame = format_.BytesPerFrame();
  if (bytesPerFrame <= 0) return 0;
  const qint64 frames = maxlen / bytesPerFrame;
  Fill(data, frames);
  return frames * bytesPerFrame;
}

qint64 ClipSource::ReadClip(char* data, qint64 maxlen) {
  std::lock_guard lock(mutex_);
  const qint64 bytesPerFrame = format_.BytesPerFrame();
  if (bytesPerFrame <= 0 || !clip_) return 0;
  const qint64 frames = std::min<qint64>(maxlen / bytesPerFrame, clip_->Frames() - served_);
  if (frames <= 0) return 0;
  Fill(data, frames);
  return frames * bytesPerFrame;
}

qint64 ClipSource::Silence(const SampleFormat& format, char* data, qint64 maxlen) {
  const qint64 bytesPerFrame = format.BytesPerFrame();
  if (bytesPerFrame <= 0 || maxlen <= 0) return 0;
  const qint64 bytes = maxlen / bytesPerFrame * bytesPerFrame;
  // Unsigned 8-bit samples are silent at their middle value.
  std::memset(data, format.type == SampleFormat::Type::UInt8 ? 128 : 0, static_cast<std::size_t>(bytes));
  return bytes;
}

void ClipSource::Fill(char* data, qint64 frames) {
  const int channels = format_.channels;
  const int bytesPerSample = format_.BytesPerSample();
  const std::int64_t clipFrames = clip_ ? clip_->Frames() : 0;
  char* out = data;
  for (qint64 i = 0; i < frames; ++i) {
    const bool sounding = served_ < clipFrames;
    for (int c = 0; c < channels; ++c) {
      const std::int16_t s = sounding ? clip_->samples[static_cast<std::size_t>(served_ * channels + c)] : 0;
      switch (format_.type) {
        case SampleFormat::Type::UInt8: {
          const auto v = static_cast<quint8>((s >> 8) + 128);
          std::memcpy(out, &v, 1);
          break;
        }
        case SampleFormat::Type::Int32: {
          const auto v = static_cast<qint32>(s) * 65536;
          std::memcpy(out, &v, 4);
          break;
        }
        case SampleFormat::Type::Float: {
          const float v = static_cast<float>(s) / 32768.0f;
          std::memcpy(out, &v, 4);
          break;
        }
        case SampleFormat::Type::Int16:
          std::memcpy(out, &s, 2);
          break;
      }
      out += bytesPerSample;
    }
    if (sounding) ++served_;
  }
}

// ---------------------------------------------------------------- player

QtSoundPlayer::QtSoundPlayer(SoundOptions options) : options_(std::move(options)) {
  source_.SetFormat(format_);
  source_.open(QIODevice::ReadOnly);
  monotonic_.start();
  if (options_.audioDevice) OpenOutput();

  // The game's sounds, decoded once, each from the file a request for it
  // would play; the path it is asked for by is known in advance, so that a
  // sound's first request during a game looks nothing up.
  roots_ = options_.roots.isEmpty() ? DefaultSoundRoots() : options_.roots;
  for (const std::string& sound : options_.sounds) Lookup(sound);
}

QtSoundPlayer::~QtSoundPlayer() = default;

void QtSoundPlayer::OpenOutput() {
  // The system's own sound service first, then a Qt audio sink.
  struct Candidate {
    std::function<std::unique_ptr<SoundDevice>()> make;
    const char* name;
  };
  std::vector<Candidate> candidates;
  if (!options_.devices.empty()) {
    for (const auto& make : options_.devices) candidates.push_back({make, "test device"});
  } else {
    const OutputChoice system = SystemOutput();
    if (system.make && options_.output == SoundOutput::Best) candidates.push_back({system.make, system.name});
    const OutputChoice fallback = FallbackOutput();
    if (fallback.make) candidates.push_back({fallback.make, fallback.name});
  }
  // The first output is kept unless it is refused: a sound server that
  // answers but is slow goes on connecting in the background (a Qt audio
  // sink would wait for that server without a deadline). One tried after
  // it is taken only if it plays now, and only then does its format become
  // the player's. Where none plays, the first is kept for a device that
  // comes later.
  std::unique_ptr<OutputPolicy> first;
  const char* firstName = "none";
  for (const Candidate& candidate : candidates) {
    auto device = candidate.make();
    if (!device) continue;
    auto out = std::make_unique<OutputPolicy>(std::move(device), source_);
    SampleFormat format = format_;
    const OutputPolicy::Opening how = out->Begin(format);
    const bool plays = first ? how == OutputPolicy::Opening::Connected : how != OutputPolicy::Opening::Refused;
    if (plays) {
      format_ = format;
      output_ = std::move(out);
      outputName_ = candidate.name;
      return;
    }
    if (!first) {
      first = std::move(out);
      firstName = candidate.name;
    }
  }
  if (first) {
    output_ = std::move(first);
    outputName_ = firstName;
  }
}

std::int64_t QtSoundPlayer::Now() const { return options_.nowMs ? options_.nowMs() : monotonic_.elapsed(); }

int QtSoundPlayer::ClipsDecoded() const {
  return static_cast<int>(
      std::count_if(clips_.begin(), clips_.end(), [](const auto& c) { return c.second != nullptr; }));
}

QStringList QtSoundPlayer::FilesDecoded() const {
  QStringList files;
  for (const auto& c : clips_) files << c.first;
  return files;
}

std::shared_ptr<const Clip> QtSoundPlayer::Lookup(std::string_view path) {
  auto file = files_.find(path);
  if (file == files_.end()) file = files_.emplace(std::string(path), FindSoundFile(path, roots_)).first;
  if (file->second.isEmpty()) return nullptr;  // missing: silent
  auto it = clips_.find(file->second);
  if (it != clips_.end()) return it->second;
  // A sound the game did not name at start-up is decoded at its first request.
  std::string why;
  auto clip = DecodeClip(file->second, format_.rate, format_.channels, &why);
  clips_[file->second] = clip;
  if (!clip) {
    // Said once a file: the player put it there and hears nothing.
    TellPlayer("Zintar: the sound file " + QDir::toNativeSeparators(file->second).toStdString() +
               " cannot be played (" + why + "); that sound stays silent");
  }
  return clip;
}

bool QtSoundPlayer::Playing() const {
  if (!current_) return false;
  if (currentSession_ != 0 && output_->Session() == currentSession_ && output_->CountsSamples())
    return source_.Sounding();
  // No device, the session the clip started on has gone, or an output
  // handed the clip whole: by the clock.
  const std::int64_t elapsedFrames = (Now() - startedMs_) * current_->rate / 1000;
  return elapsedFrames < current_->Frames();
}

std::string QtSoundPlayer::Current() const { return Playing() ? currentPath_ : std::string(); }

void QtSoundPlayer::Play(std::string_view path, unsigned flags) {
  auto clip = Lookup(path);
  if ((flags & kSndNoStop) && Playing()) return;  // the sound in progress goes on
  // Any other request cuts off the sound in progress; a file that cannot
  // be played leaves silence.
  current_ = std::move(clip);
  currentPath_ = current_ ? std::string(path) : std::string();
  startedMs_ = Now();
  if (output_) {
    currentSession_ = output_->Start(current_);
  } else {
    source_.Start(current_);
    currentSession_ = 0;
  }
}

}  // namespace zintar::qt
