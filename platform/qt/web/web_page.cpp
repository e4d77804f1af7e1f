// The page around the game in a browser.

#include "platform/qt/web/web_page.h"

#include <emscripten.h>

#include <utility>

namespace zintar::qt::web {

namespace {

// A function-local static, built on first use, holds the one callback shared by WhenPageHides and
// the exported zintar_page_hidden.
std::function<void()>& Hiding() {
  static std::function<void()> hiding;
  return hiding;
}

// The flag on window.zintar keeps a second call from adding a second listener, which would run the
// callback twice per pagehide.
EM_JS(void, zintar_listen_page_hide, (), {
  window.zintar = window.zintar || {};
  if (window.zintar.hideListened) return;
  window.zintar.hideListened = true;
  window.addEventListener('pagehide', () => _zintar_page_hidden());
});

EM_JS(void, zintar_say_run_ended, (), {
  window.zintar = window.zintar || {};
  window.zintar.ended = true;
  if (window.zintar.onEnded) window.zintar.onEnded();
});

EM_JS(void, zintar_note_tick, (const char* timer, unsigned interval, double dueMs), {
  const onTick = window.zintar && window.zintar.onTick;
  if (onTick) onTick(UTF8ToString(timer), interval, performance.now(), dueMs);
});

}  // namespace

// The callback is stored before the listener is added. A later call replaces it, and an empty one
// makes the event do nothing.
void WhenPageHides(std::function<void()> hiding) {
  Hiding() = std::move(hiding);
  zintar_listen_page_hide();
}

void SayRunEnded() { zintar_say_run_ended(); }

void NoteTick(const std::string& timer, unsigned interval, std::int64_t dueNs) {
  zintar_note_tick(timer.c_str(), interval, static_cast<double>(dueNs) / 1e6);
}

}  // namespace zintar::qt::web

extern "C" EMSCRIPTEN_KEEPALIVE void zintar_page_hidden() {
  if (auto& hiding = zintar::qt::web::Hiding()) hiding();
}
