#pragma once
// The game's texts, kept as UTF-8 in std::string, as Qt's strings.

#include <QString>
#include <string_view>

namespace zintar::qt {

inline QString ToQString(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace zintar::qt
