#pragma once
// Window designs as data: every control, place, size, caption, picture,
// font, colour, stacking order, timer and menu item of a window, with the
// names of the handlers its events are bound to. An adapter instantiates a
// design; the game never builds a window by hand.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/types.h"

namespace zintar {

struct FontDesign {
  std::string family = "MS Sans Serif";
  int pixelHeight = 11;  // designs are in pixels: 8 point at 96 dpi is 11
  Colour colour = kBlack;
  bool bold = false;
  friend bool operator==(const FontDesign&, const FontDesign&) = default;
};

enum class ControlKind {
  Picture,      // an image, scaled to the control when stretch is set
  Label,        // text whose width follows its caption
  StaticText,   // text in a fixed box
  Panel,        // raised box with a centred caption
  Edit,         // one-line text box
  Memo,         // multi-line text box
  ProgressBar,  // bar with a range
  PageControl,  // a set of tabs
  TabSheet,     // one tab of a page control; its caption is the tab's text
  GroupBox,     // a captioned frame around other controls
  Chart,        // a chart holding series
};

enum class SeriesKind { Line, HorizontalBar };

struct SeriesDesign {
  std::string name;
  SeriesKind kind = SeriesKind::Line;
  Colour colour = kRed;         // the series colour (legend, value-mark arrows); each point carries its own
  bool pointerVisible = false;  // a marker drawn at every point
  bool marksVisible = false;    // each point's value written beside it (at a bar's end)
  bool gradient = false;        // bars shaded with a gradient of each bar's colour
  int marksArrowLength = 8;     // the leader arrow from a value mark to its point, in pixels
};

struct ChartDesign {
  std::string title;
  std::string leftAxisTitle;
  std::string bottomAxisTitle;
  std::vector<SeriesDesign> series;  // drawn in this order
  // Axis-title fonts; none: the chart's default axis-title font.
  std::optional<FontDesign> leftAxisTitleFont;
  std::optional<FontDesign> bottomAxisTitleFont;
  // Bars' positions on the left axis: plain numbers, or else each bar's own
  // label (its position where it has none).
  bool leftAxisLabelsAsValues = false;
  bool legendVisible = false;
  // Charts are flat: the chart components draw no 3D view.
  bool view3DWalls = true;  // the walls framing the plot area are drawn
  Colour backWallColour = kWhite;
  bool backWallTransparent = true;  // the back wall's brush lets the chart's colour through
  bool animatedZoom = false;        // the player's zoom (a dragged rectangle) is animated
  // Space between the chart's edge and its plot area, in percent of the
  // chart's width (left, right) or height (top, bottom).
  int marginLeft = 3;
  int marginTop = 4;
  int marginRight = 3;
  int marginBottom = 4;
};

struct ControlDesign {
  std::string name;
  ControlKind kind = ControlKind::Picture;
  std::string parent;  // empty: the window's client area
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool visible = true;
  std::string caption;  // label, static text, panel, group box, tab, edit text
  std::string picture;  // asset name of a picture control
  bool stretch = false;
  bool autoSize = false;           // the width follows the text, growing to the right (always so for a label)
  std::string onClick;             // empty: the control has no click event and swallows clicks
  Colour colour = kBlack;          // background
  bool transparent = false;        // background shows through (labels over pictures)
  std::optional<FontDesign> font;  // none: the window's font
  std::vector<std::string> lines;  // memo contents
  bool readOnly = false;
  bool border = true;
  bool verticalScrollBar = false;
  int minimum = 0;  // progress bar range
  int maximum = 100;
  ChartDesign chart;
};

// A control of a kind at its place in its parent (empty: the window's
// client area), black, with every other setting at its default.
inline ControlDesign Place(std::string name, ControlKind kind, std::string parent, int left, int top, int width,
                           int height) {
  ControlDesign c;
  c.name = std::move(name);
  c.kind = kind;
  c.parent = std::move(parent);
  c.left = left;
  c.top = top;
  c.width = width;
  c.height = height;
  c.colour = kBlack;
  return c;
}

// The height of a menu bar as the designs are drawn: a window's outer
// height includes it while any item of the bar is shown.
constexpr int kMenuBarHeight = 19;

struct TimerDesign {
  std::string name;
  std::uint32_t interval = 1000;
  bool enabled = true;
  std::string onTimer;
};

struct MenuItemDesign {
  std::string name;
  std::string caption;
  std::string parent;  // empty: an item on the menu bar
  ShortCut shortCut = 0;
  bool autoCheck = false;
  bool checked = false;
  bool visible = true;
  std::string onClick;
};

struct WindowDesign {
  std::string name;  // "Form1"
  std::string caption;
  std::optional<int> left;  // none: the adapter places the window
  std::optional<int> top;
  int clientWidth = 0;
  int clientHeight = 0;
  Colour colour = kBlack;
  BorderStyle borderStyle = BorderStyle::Single;
  bool minimizeButton = true;
  bool alphaBlend = false;
  int alphaBlendValue = 255;
  FontDesign font;
  std::string icon;  // asset name
  // Controls back to front: a later control is drawn over an earlier one
  // and takes the clicks where they overlap.
  std::vector<ControlDesign> controls;
  std::vector<TimerDesign> timers;
  std::vector<MenuItemDesign> menu;  // in the order shown
  std::string onCreate;
  std::string onDestroy;
  std::string onActivate;
  std::string onClick;

  const ControlDesign* FindControl(std::string_view n) const {
    for (const auto& c : controls)
      if (c.name == n) return &c;
    return nullptr;
  }
  const TimerDesign* FindTimer(std::string_view n) const {
    for (const auto& t : timers)
      if (t.name == n) return &t;
    return nullptr;
  }
  const MenuItemDesign* FindMenuItem(std::string_view n) const {
    for (const auto& m : menu)
      if (m.name == n) return &m;
    return nullptr;
  }
};

}  // namespace zintar
