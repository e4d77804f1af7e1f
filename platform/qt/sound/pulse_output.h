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
//
// A server that comes and goes: every connection is made on the client
// library's thread, never waited for by the game beyond a short deadline
// at start-up. When the server goes away (it ends, restarts, or the user's
// session swaps it), the output says so once on standard error, the game
// plays on by its clock, and the output tries again, a little less often
// each time, up to every two seconds; when a connection is made again it
// says so once more and the next sound is heard. Each connection is a
// session of its own: a clip started on one session is judged by the
// samples it handed over only while that session lasts.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/qt/sound/qt_sound.h"

struct pa_threaded_mainloop;
struct pa_mainloop_api;
struct pa_context;
struct pa_stream;
struct pa_time_event;
struct timeval;

namespace zintar::qt {

class PulseOutput final : public AudioOutput {
 public:
  // How the first connection stood when the start-up deadline ran out.
  enum class Opening {
    Connected,  // the stream is ready
    Refused,    // no server answered: none runs, or it refused the stream
    Waiting,    // a server was found but has not answered yet (a stalled server)
  };
  // The longest the game's thread waits for the first connection.
  static constexpr int kStartDeadlineMs = 500;

  // Starts connecting to the audio server the environment names
  // (PULSE_SERVER, or the user's own) and waits for it up to the deadline;
  // the connection goes on in the background after that, whatever came of
  // it. Null only when the client library cannot run at all. The source
  // must outlive the output.
  static std::unique_ptr<PulseOutput> Open(ClipSource& source, int rate, int channels,
                                           int deadlineMs = kStartDeadlineMs);
  ~PulseOutput() override;
  PulseOutput(const PulseOutput&) = delete;
  PulseOutput& operator=(const PulseOutput&) = delete;

  // How the first connection stood at the end of Open.
  Opening FirstConnection() const { return opening_; }

  // Starts the source on a clip (null: silence) and, while connected,
  // plays it from its first sample, cutting off what the server still
  // holds of the last one. Returns the session it plays on, 0 when none.
  std::uint64_t Start(std::shared_ptr<const Clip> clip) override;
  std::uint64_t Session() const override { return session_.load(); }

 private:
  explicit PulseOutput(ClipSource& source) : source_(source) {}

  // With the loop locked, on the loop's thread or before it runs.
  void ConnectLocked();
  void OpenStreamLocked();
  // The connection has gone or could not be made: try again later.
  void LostLocked();
  // Lets go of the stream and the context.
  void ReleaseLocked();
  // Hands the server up to `bytes` of the clip.
  void WriteLocked(std::size_t bytes);
  void CorkLocked(bool cork);
  // Tells Open how the first connection went, once.
  void Settle(Opening how);

  static void OnContextState(pa_context* context, void* self);
  static void OnStreamState(pa_stream* stream, void* self);
  static void OnWritable(pa_stream* stream, std::size_t bytes, void* self);
  static void OnUnderflow(pa_stream* stream, void* self);
  static void OnRetry(pa_mainloop_api* api, pa_time_event* event, const struct timeval* when, void* self);

  ClipSource& source_;
  int rate_ = 0;
  int channels_ = 0;
  pa_threaded_mainloop* loop_ = nullptr;
  // With the loop locked:
  pa_context* context_ = nullptr;
  pa_stream* stream_ = nullptr;
  pa_time_event* retry_ = nullptr;
  bool retryArmed_ = false;
  int retryMs_ = 0;
  std::uint64_t sessions_ = 0;  // the sessions opened so far
  bool lostSaid_ = false;       // the loss of sound was told and its return not yet
  std::size_t frameBytes_ = 4;
  std::size_t targetBytes_ = 0;  // what the server is asked to keep buffered
  bool corked_ = true;

  // The current session, 0 while not connected; read by the game's thread.
  std::atomic<std::uint64_t> session_{0};

  // How the first connection went, handed to Open.
  std::mutex settleMutex_;
  std::condition_variable settled_;
  bool hasSettled_ = false;
  Opening settledAs_ = Opening::Waiting;
  Opening opening_ = Opening::Waiting;  // written by Open alone
};

}  // namespace zintar::qt
