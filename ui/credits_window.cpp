// The credits window's design and handlers.

#include "ui/credits_window.h"

namespace zintar {

const WindowDesign& CreditsWindow::Layout() {
  static const WindowDesign design = [] {
    WindowDesign w;
    w.name = "FLicensing";
    w.caption = "Licensing";
    w.clientWidth = 311;
    w.clientHeight = 103;
    w.colour = kBlack;
    w.borderStyle = BorderStyle::None;
    w.onCreate = "FormCreate";
    ControlDesign memo = Place("MemoLic", ControlKind::Memo, "", 8, 8, 249, 89);
    memo.lines = {kCreditLines.begin(), kCreditLines.end()};
    memo.readOnly = true;
    memo.border = false;
    memo.font = FontDesign{"MS Sans Serif", 12, kGreen, false};
    // The Ok picture is two pixels wider than its frame: its right edge is cut off.
    ControlDesign ok = Place("Image1", ControlKind::Picture, "", 264, 64, 44, 30);
    ok.picture = "ok_button.bmp";
    ok.onClick = "Image1Click";
    w.controls = {memo, ok};
    return w;
  }();
  return design;
}

HandlerTable CreditsWindow::Handlers() {
  return {
      {"FormCreate", [] {}},                 // nothing to prepare
      {"Image1Click", [this] { Close(); }},  // the Ok picture
  };
}

void CreditsWindow::Close() { windows_.creditsWindow->Close(); }

}  // namespace zintar
