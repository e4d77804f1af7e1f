#pragma once
// The sound player's output on a PulseAudio server (or PipeWire's PulseAudio
// service), written to directly rather than through Qt Multimedia.
//
// Why: a hit sound must be heard at once. Through a Qt audio sink the game
// had to keep the sink fed with silence from its own event loop, every 10 ms
// into a 100 ms buffer: each sound waited behind that buffer, the idle game
// woke a hundred times a second to feed silence, and a stalled event loop
// starved the sink. Here the server asks for samples on a thread of the
// PulseAudio client library, which serves them straight from the current
// clip, whatever the game's event loop is doing. The stream keeps a short
// buffer while a clip plays and is paused (corked) between sounds, so an
// idle game does not wake at all. A new sound flushes what the server still
// holds of the one it cuts off and starts at once.

#include <atomic>
#include <memory>

#include "platform/qt/qt_sound.h"

struct pa_threaded_mainloop;
struct pa_context;
struct pa_stream;

namespace zintar::qt {

class PulseOutput final : public AudioOutput {
 public:
  // Connects to the audio server the environment names (PULSE_SERVER, or
  // the user's own); null when there is none or it refuses the stream.
  // The source must outlive the output.
  static std::unique_ptr<PulseOutput> Open(ClipSource& source, int rate, int channels);
  ~PulseOutput() override;
  PulseOutput(const PulseOutput&) = delete;
  PulseOutput& operator=(const PulseOutput&) = delete;

  // Starts the source on a clip (null: silence) and plays it from its
  // first sample, cutting off what the server still holds of the last one.
  void Start(std::shared_ptr<const Clip> clip) override;
  // False once the server or the stream has gone.
  bool Working() const override { return !failed_.load(); }

 private:
  explicit PulseOutput(ClipSource& source) : source_(source) {}
  bool Connect(int rate, int channels);
  // With the loop locked: hands the server up to `bytes` of the clip.
  void WriteLocked(std::size_t bytes);
  void CorkLocked(bool cork);

  static void OnContextState(pa_context* context, void* self);
  static void OnStreamState(pa_stream* stream, void* self);
  static void OnWritable(pa_stream* stream, std::size_t bytes, void* self);
  static void OnUnderflow(pa_stream* stream, void* self);

  ClipSource& source_;
  pa_threaded_mainloop* loop_ = nullptr;
  pa_context* context_ = nullptr;
  pa_stream* stream_ = nullptr;
  std::size_t frameBytes_ = 4;
  std::size_t targetBytes_ = 0;  // what the server is asked to keep buffered
  bool corked_ = true;           // with the loop locked
  std::atomic<bool> failed_{false};
};

}  // namespace zintar::qt
