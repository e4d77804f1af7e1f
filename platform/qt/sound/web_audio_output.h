#pragma once
// The game's sound output in a browser: the page's Web Audio context.
//
// A browser plays a page's sound only after the player's first click or
// key on it. The context is made when the game starts and waits,
// suspended, for that first gesture on the page (the credits window's Ok,
// as a rule); a sound asked for before it is not heard, neither then nor
// late, as a sound asked for while a desktop has no sound server. From
// then on each clip is handed whole to the context, which plays it from
// its first sample at once; a new one cuts off the one before. The player
// times the clip by its own clock (Start returns no session), which is
// the context's: a clip lasts as long in both.
//
// Each clip is turned into the context's buffer the first time it plays
// and kept: the clips are decoded once by the player, and the buffers
// live as long as the output.

#include <map>
#include <memory>
#include <vector>

#include "platform/qt/sound/qt_sound.h"

namespace zintar::qt {

class WebAudioOutput final : public AudioOutput {
 public:
  // Null where the browser has no Web Audio.
  static std::unique_ptr<WebAudioOutput> Open();
  ~WebAudioOutput() override;

  std::uint64_t Start(std::shared_ptr<const Clip> clip) override;
  // The context's run since the page loaded: 0 until the player's first
  // gesture, and while the browser holds the context suspended.
  std::uint64_t Session() const override;

 private:
  WebAudioOutput() = default;
  int BufferOf(const std::shared_ptr<const Clip>& clip);

  std::map<const Clip*, int> buffers_;
  std::vector<std::shared_ptr<const Clip>> kept_;  // the clips the buffers were made from
};

}  // namespace zintar::qt
