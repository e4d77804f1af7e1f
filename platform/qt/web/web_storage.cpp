// The page's local storage, reached from WebAssembly.

#include "platform/qt/web/web_storage.h"

#include <emscripten.h>

#include <cstdlib>

namespace zintar::qt::web {

namespace {

// The item as a UTF-8 text on the heap (freed by the caller), or null.
// Reading window.localStorage itself throws where the browser denies it.
EM_JS(char*, zintar_load_item, (const char* name), {
  try {
    const text = window.localStorage.getItem(UTF8ToString(name));
    if (text === null) return 0;
    const size = lengthBytesUTF8(text) + 1;
    const copy = _malloc(size);
    stringToUTF8(text, copy, size);
    return copy;
  } catch (e) {
    return 0;
  }
});

// 1 when stored; 0 when the browser refused (a QuotaExceededError, or a
// SecurityError where storage is off).
EM_JS(int, zintar_store_item, (const char* name, const char* text), {
  try {
    window.localStorage.setItem(UTF8ToString(name), UTF8ToString(text));
    return 1;
  } catch (e) {
    return 0;
  }
});

}  // namespace

std::optional<std::string> LoadItem(const std::string& name) {
  char* text = zintar_load_item(name.c_str());
  if (!text) return std::nullopt;
  std::string copy(text);
  std::free(text);
  return copy;
}

bool StoreItem(const std::string& name, const std::string& text) {
  return zintar_store_item(name.c_str(), text.c_str()) != 0;
}

}  // namespace zintar::qt::web
