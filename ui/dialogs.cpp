/*
 * Describes two borderless windows and supplies the code behind their events. Each Layout names
 * its handlers as strings and the matching Handlers fills a table under the same strings, so a
 * name must be changed in both places. The handlers reach their windows through the shared
 * WindowSet when they run.
 */
#include "ui/dialogs.h"

namespace zintar {

const WindowDesign& TFLicensing::Layout() {
  // Built once, on the first call; later calls return the same object.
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

HandlerTable TFLicensing::Handlers() {
  HandlerTable t;
  t["FormCreate"] = [] {};
  // The lambda holds this, so the object must outlive the table.
  t["Image1Click"] = [this] { windows_.FLicensing->Close(); };
  return t;
}

const WindowDesign& TFAboutMe::Layout() {
  static const WindowDesign design = [] {
    WindowDesign w;
    w.className = "TFAboutMe";
    w.name = "FAboutMe";
    w.caption = "О нас";
    w.clientWidth = 224;
    w.clientHeight = 170;
    w.colour = kBlack;
    w.borderStyle = BorderStyle::None;
    // Turns blending on; the FormCreate handler sets the strength, 220 of 255 or about 86% opaque.
    w.alphaBlend = true;
    w.onCreate = "FormCreate";
    w.onClick = "FormClick";
    return w;
  }();
  return design;
}

HandlerTable TFAboutMe::Handlers() {
  HandlerTable t;
  // The about window is always drawn translucent.
  t["FormCreate"] = [this] { windows_.FAboutMe->SetAlphaBlendValue(220); };
  t["FormClick"] = [this] { windows_.FAboutMe->Close(); };
  return t;
}

}  // namespace zintar
