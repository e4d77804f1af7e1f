#pragma once
// The browser's own storage of the page (its local storage), where the
// game in a browser keeps its switches between visits: one text item per
// name, kept by the browser for the page's address.

#include <optional>
#include <string>

namespace zintar::qt::web {

// The item's text; none when the page has no such item or the browser
// keeps no storage for it (storage switched off, a private window that
// refuses it).
std::optional<std::string> LoadItem(const std::string& name);

// Stores the item's text. False when the browser refuses: storage switched
// off, or its quota full.
bool StoreItem(const std::string& name, const std::string& text);

}  // namespace zintar::qt::web
