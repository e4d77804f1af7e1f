#pragma once
// Small value types shared by the game and every platform adapter.

#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>

namespace zintar {

// A colour laid out as 0x00BBGGRR: 255 is pure red, 0 black.
using Colour = std::uint32_t;

constexpr Colour kBlack = 0x000000;
constexpr Colour kRed = 0x0000FF;
constexpr Colour kGreen = 0x00FF00;  // pure green ("lime")
constexpr Colour kWhite = 0xFFFFFF;
constexpr Colour kBlue = 0xFF0000;
constexpr Colour kAqua = 0xFFFF00;
constexpr Colour kMaroon = 0x000080;

inline int RedOf(Colour c) { return static_cast<int>(c & 0xFF); }
inline int GreenOf(Colour c) { return static_cast<int>((c >> 8) & 0xFF); }
inline int BlueOf(Colour c) { return static_cast<int>((c >> 16) & 0xFF); }

struct Point {
  int x = 0;
  int y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

enum class BorderStyle { None = 0, Single = 1 };

// A shortcut value: the key's virtual-key code in the low byte, plus
// 0x2000 for Shift, 0x4000 for Ctrl and 0x8000 for Alt. 0 means none.
using ShortCut = std::uint16_t;
constexpr ShortCut kShift = 0x2000;
constexpr ShortCut kCtrl = 0x4000;
constexpr ShortCut kAlt = 0x8000;
constexpr ShortCut CtrlKey(char letter) { return static_cast<ShortCut>(kCtrl | static_cast<unsigned char>(letter)); }
constexpr ShortCut kF1 = 112;

// Play flags of the sound call.
constexpr unsigned kSndAsync = 0x0001;
constexpr unsigned kSndNoStop = 0x0010;

// An error raised by a platform operation. The event loop shows its
// message in an error box captioned with the application title and goes on.
class PlatformError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Event handlers are bound by the name a design gives them
// ("Panel1Click", "sizeTimer"); every handler ignores its sender.
using Handler = std::function<void()>;
using HandlerTable = std::map<std::string, Handler, std::less<>>;

}  // namespace zintar
