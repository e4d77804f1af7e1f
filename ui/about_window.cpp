// The about window's design and handlers.

#include "ui/about_window.h"

namespace zintar {

namespace {

// Every text of the window: pure green on black, "MS Sans Serif" 8 point.
const FontDesign kAboutFont{"MS Sans Serif", 11, kGreen, false};

ControlDesign Picture(const char* name, int left, int top, int width, int height, const char* asset,
                      const char* onClick) {
  ControlDesign c = Place(name, ControlKind::Picture, "", left, top, width, height);
  c.picture = asset;
  c.onClick = onClick;
  return c;
}

ControlDesign Text(const char* name, ControlKind kind, int left, int top, int width, int height, const char* caption,
                   const char* onClick) {
  ControlDesign c = Place(name, kind, "", left, top, width, height);
  c.caption = caption;
  c.font = kAboutFont;
  c.onClick = onClick;
  return c;
}

}  // namespace

const WindowDesign& AboutWindow::Layout() {
  static const WindowDesign design = [] {
    WindowDesign w;
    w.name = "FAboutMe";
    w.caption = "О нас";
    w.clientWidth = 224;
    w.clientHeight = 170;
    w.colour = kBlack;
    w.borderStyle = BorderStyle::None;
    w.alphaBlend = true;
    w.font = kAboutFont;
    w.onCreate = "FormCreate";
    w.onClick = "FormClick";
    w.controls = {
        // The cat is a pixel taller than its frame: its bottom row is cut off.
        Picture("Image1", 8, 8, 81, 97, "about_cat.jpg", "Image1Click"),
        Picture("Image2", 96, 8, 121, 25, "about_name.bmp", "Image2Click"),
        Text("Label1", ControlKind::Label, 96, 40, 53, 13, "Version 0.9", "Label1Click"),
        Text("StaticText2", ControlKind::StaticText, 96, 72, 102, 17, kMakersLocation, "Panel1Click"),
        Text("StaticText1", ControlKind::StaticText, 96, 88, 88, 17, kMakersName, "Panel1Click"),
        // The three panels have no click event: they swallow their clicks.
        Text("Panel1", ControlKind::Panel, 8, 112, 209, 17, kMakersMail, ""),
        Text("Panel2", ControlKind::Panel, 8, 128, 209, 17, kMakersMessenger, ""),
        Text("Panel3", ControlKind::Panel, 8, 144, 209, 17, kRightsNotice, ""),
    };
    return w;
  }();
  return design;
}

HandlerTable AboutWindow::Handlers() {
  return {
      {"FormCreate", [this] { MakeTranslucent(); }}, {"FormClick", [this] { Close(); }},  // the window's background
      {"Image1Click", [this] { Close(); }},                            // the cat
      {"Image2Click", [this] { Close(); }},                            // the name picture
      {"Label1Click", [this] { Close(); }},                            // the version
      {"Panel1Click", [this] { Close(); }},                            // the two static texts
  };
}

void AboutWindow::MakeTranslucent() { windows_.aboutWindow->SetAlphaBlendValue(220); }

void AboutWindow::Close() { windows_.aboutWindow->Close(); }

}  // namespace zintar
