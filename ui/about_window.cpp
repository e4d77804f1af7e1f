// The about window's design and handlers.

#include "ui/about_window.h"

namespace zintar {

const WindowDesign& AboutWindow::Layout() {
  static const WindowDesign design = [] {
    WindowDesign w;
    w.className = "TFAboutMe";
    w.name = "FAboutMe";
    w.caption = "О нас";
    w.clientWidth = 224;
    w.clientHeight = 170;
    w.colour = kBlack;
    w.borderStyle = BorderStyle::None;
    w.alphaBlend = true;
    w.onCreate = "FormCreate";
    w.onClick = "FormClick";
    return w;
  }();
  return design;
}

HandlerTable AboutWindow::Handlers() {
  return {
      {"FormCreate", [this] { MakeTranslucent(); }}, {"FormClick", [this] { Close(); }},  // the window's background
  };
}

void AboutWindow::MakeTranslucent() { windows_.FAboutMe->SetAlphaBlendValue(220); }

void AboutWindow::Close() { windows_.FAboutMe->Close(); }

}  // namespace zintar
