// The controls of the virtual-time platform's windows.

#include "platform/sim/sim_controls.h"

#include "platform/window_rules.h"

namespace zintar::sim {

namespace {

// The width of a label's text on the virtual platform: 6 pixels a
// character, 3 for a blank, as "MS Sans Serif" 8 point sets digits.
int TextWidth(std::string_view s) {
  int w = 0;
  for (unsigned char ch : s) {
    if ((ch & 0xC0) == 0x80) continue;  // UTF-8 continuation byte
    w += ch == ' ' ? 3 : 6;
  }
  return w;
}

class SimText final : public SimControl, public TextControl {
 public:
  explicit SimText(const ControlDesign& d) : SimControl(d), text_(d.caption) {}
  std::string Text() const override { return text_; }
  void SetText(std::string_view text) override {
    text_ = text;
    if (WidthFollowsText(Design())) SetWidth(TextWidth(text_));
  }

 private:
  std::string text_;
};

class SimMemo final : public SimControl, public Memo {
 public:
  explicit SimMemo(const ControlDesign& d) : SimControl(d), lines_(d.lines) {}
  std::vector<std::string> Lines() const override { return lines_; }
  void Append(std::string_view line) override { lines_.emplace_back(line); }

 private:
  std::vector<std::string> lines_;
};

class SimBar final : public SimControl, public ProgressBar {
 public:
  explicit SimBar(const ControlDesign& d) : SimControl(d) {}
  int Position() const override { return position_; }
  void SetPosition(int v) override { position_ = v; }

 private:
  int position_ = 0;
};

class SimPlain final : public SimControl {
 public:
  using SimControl::SimControl;
};

}  // namespace

std::unique_ptr<Control> MakeControl(const ControlDesign& d) {
  switch (d.kind) {
    case ControlKind::Label:
    case ControlKind::StaticText:
    case ControlKind::Panel:
    case ControlKind::Edit:
    case ControlKind::GroupBox:
    case ControlKind::TabSheet:
      return std::make_unique<SimText>(d);
    case ControlKind::Memo:
      return std::make_unique<SimMemo>(d);
    case ControlKind::ProgressBar:
      return std::make_unique<SimBar>(d);
    case ControlKind::Picture:
    case ControlKind::PageControl:
    case ControlKind::Chart:
      break;
  }
  return std::make_unique<SimPlain>(d);
}

}  // namespace zintar::sim
