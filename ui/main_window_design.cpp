// The main window's design: the playing field, its frame of metal pieces,
// the start picture, the eight targets, the score label, the ten timers of
// the game and the menu.

#include "ui/main_window.h"

namespace zintar {

namespace {

ControlDesign Picture(const char* name, int left, int top, int width, int height, const char* asset, bool stretch) {
  ControlDesign c = Place(name, ControlKind::Picture, "", left, top, width, height);
  c.picture = asset;
  c.stretch = stretch;
  return c;
}

// Takes the control by value and returns the changed copy, so it can wrap another helper's result
// inside the control list.
ControlDesign Clickable(ControlDesign c, const char* onClick) {
  c.onClick = onClick;
  return c;
}

// The number k fixes both the name and the handler, whatever the place in the list: k = 7 gives
// Panel7 and Panel7Click, although it is listed before 4. The control starts hidden and 2 by 2 in
// size. Neighbours in a row stand 112 apart, as at 56, 168, 280 and 392, so one widened beyond
// that from its left edge would overlap the next.
ControlDesign Target(int k, int left, int top) {
  const std::string n = std::to_string(k);
  ControlDesign c = Picture("", left, top, 2, 2, "target_orb.bmp", true);
  c.name = "Panel" + n;
  c.visible = false;
  c.onClick = "Panel" + n + "Click";
  return c;
}

// The score label in the slot of the bottom-left beam: green digits on
// black, its width following its text.
ControlDesign ScoreLabel() {
  // Image7 covers 44 to 192 across and 466 to 546 down, so the point 136, 500 lies on it; the
  // label must stay after Image7 in the list to be drawn in front.
  ControlDesign c = Place("Label2", ControlKind::Label, "", 136, 500, 9, 13);
  c.caption = "0 ";
  c.font = FontDesign{"MS Sans Serif", 11, kGreen, false};
  return c;
}

// An item hangs under the one whose name equals parent, as N12 does under N1; an empty parent puts
// it on the bar. A shortCut of 0 means no key, and an empty onClick names no handler.
MenuItemDesign Item(const char* name, const char* caption, const char* parent, ShortCut shortCut, bool autoCheck,
                    bool checked, bool visible, const char* onClick) {
  MenuItemDesign m;
  m.name = name;
  m.caption = caption;
  m.parent = parent;
  m.shortCut = shortCut;
  m.autoCheck = autoCheck;
  m.checked = checked;
  m.visible = visible;
  m.onClick = onClick;
  return m;
}

TimerDesign TimerOf(const char* name, std::uint32_t interval, const char* onTimer) {
  return TimerDesign{name, interval, false, onTimer};
}

}  // namespace

// The lambda runs once, on the first call, which lets the record be filled field by field and
// still be const. Later calls return a reference to that same object.
const WindowDesign& MainWindow::Layout() {
  static const WindowDesign design = [] {
    WindowDesign w;
    w.name = "Form1";
    w.caption = "Zintar";
    w.left = 193;
    w.top = 110;
    // The frame is placed by fixed numbers that suit this client size: Image8, 56 by 61 at 584,
    // 464, ends at 640, 525. A new size means moving such pieces too.
    w.clientWidth = 641;
    w.clientHeight = 526;
    w.colour = kBlack;
    w.borderStyle = BorderStyle::Single;
    w.minimizeButton = true;
    w.alphaBlend = false;
    // BendFormClick flips only the on-off flag, so this value stays as set here and applies once
    // blending is on.
    w.alphaBlendValue = 220;
    w.icon = "app_icon.png";
    // Event names are plain strings that must equal the keys of the handler table, such as
    // FormActivate in TForm1::Handlers; the compiler cannot catch a mismatch.
    w.onCreate = "FormCreate";
    w.onDestroy = "FormDestroy";
    w.onActivate = "FormActivate";
    w.onClick = "FormClick";

    // Back to front.
    w.controls = {
        Picture("Image3", 608, 45, 33, 23, "frame_bracket.jpg", false),
        Picture("Image2", 480, 0, 165, 45, "name_plate.bmp", false),
        Picture("Image6", 0, 55, 26, 55, "frame_left_strut.jpg", false),
        Picture("Image5", 0, 23, 61, 31, "frame_corner_grooves.jpg", false),
        Picture("Image4", 0, 0, 275, 23, "frame_top_left_beam.jpg", false),
        Clickable(Picture("Bstart", 240, 225, 160, 55, "start_button.jpg", true), "BstartClick"),
        Target(1, 56, 272),
        Target(2, 168, 272),
        Target(3, 280, 272),
        Target(5, 56, 384),
        Target(6, 168, 384),
        Target(7, 160, 88),
        Target(4, 392, 272),
        Target(8, 272, 88),
        Picture("Image1", 0, 436, 45, 100, "frame_corner_post.jpg", true),
        Picture("Image7", 44, 466, 148, 80, "frame_bottom_left_beam.jpg", true),
        ScoreLabel(),
        Picture("Image8", 584, 464, 56, 61, "frame_bottom_right_corner.jpg", false),
        Picture("Image9", 616, 352, 23, 114, "frame_right_strut.jpg", false),
        Picture("Image10", 384, 512, 198, 13, "frame_bottom_beam.jpg", true),
        Picture("Image11", 440, 488, 72, 21, "frame_small_grooves.jpg", false),
    };

    // Each handler is the timer's name plus Timer. The first of the size timers is plain size, so
    // a name built from size and a number would miss it.
    w.timers = {
        TimerOf("Tweeker", 100, "TweekerTimer"), TimerOf("TweekerON", 2500, "TweekerONTimer"),
        TimerOf("size", 65, "sizeTimer"),        TimerOf("size2", 65, "size2Timer"),
        TimerOf("size3", 65, "size3Timer"),      TimerOf("size4", 65, "size4Timer"),
        TimerOf("size5", 65, "size5Timer"),      TimerOf("size6", 65, "size6Timer"),
        TimerOf("size7", 65, "size7Timer"),      TimerOf("size8", 65, "size8Timer"),
    };

    // In the order shown; the five top-level items stand on the bar from
    // left to right.
    w.menu = {
        Item("N1", "Игра", "", 0, false, false, true, ""),
        Item("N12", "Старт", "N1", CtrlKey('G'), false, false, true, "N12Click"),
        Item("N6", "Выход", "N1", CtrlKey('X'), false, false, true, "N6Click"),
        Item("N2", "Вид", "", 0, false, false, true, ""),
        Item("BendForm", "прозрачность", "N2", CtrlKey('B'), true, false, true, "BendFormClick"),
        Item("ShowMenu", "показать меню", "N2", CtrlKey('M'), false, true, true, "ShowMenuClick"),
        Item("ShowStatBar", "показать заголовок", "N2", CtrlKey('N'), true, true, true, "ShowStatBarClick"),
        Item("MenuSound", "Звуки", "", 0, false, false, true, ""),
        Item("SoundFon", "фоновая", "MenuSound", 0, true, false, true, ""),
        Item("SoundCaptured", "закликанных", "MenuSound", 0, true, false, true, ""),
        Item("SoundMiss", "промахов", "MenuSound", 0, true, false, true, ""),
        Item("SoundReward", "награды", "MenuSound", 0, true, false, true, ""),
        Item("N7", "статистика", "", 0, false, false, true, ""),
        Item("N8", "окно статистики", "N7", CtrlKey('S'), false, false, true, "N8Click"),
        Item("N9", "автосейв", "N7", 0, false, false, false, ""),
        Item("N10", "браузер анализа", "N7", 0, false, false, false, ""),
        Item("N3", "?", "", 0, false, false, true, ""),
        Item("N4", "о нас", "N3", kF1, false, false, true, "N4Click"),
        Item("N5", "обновить версию", "N3", 0, false, false, false, "N5Click"),
    };
    return w;
  }();
  return design;
}

}  // namespace zintar
