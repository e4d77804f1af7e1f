// The credits window's design and handlers.

#include "ui/credits_window.h"

namespace zintar {

const WindowDesign& CreditsWindow::Layout() {
  static const WindowDesign design = [] {
    WindowDesign w;
    w.className = "TFLicensing";
    w.name = "FLicensing";
    w.caption = "Licensing";
    w.clientWidth = 311;
    w.clientHeight = 103;
    w.colour = kBlack;
    w.borderStyle = BorderStyle::None;
    w.onCreate = "FormCreate";
    ControlDesign ok = Place("Image1", ControlKind::Picture, "", 264, 64, 44, 30);
    ok.picture = "ok_button.bmp";
    ok.onClick = "Image1Click";
    w.controls = {ok};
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

void CreditsWindow::Close() { windows_.FLicensing->Close(); }

}  // namespace zintar
