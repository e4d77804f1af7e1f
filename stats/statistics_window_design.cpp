// The statistics window's design: the page control with its five tabs,
// the figures and bars of "main" with the total-point legend, the memos of
// hit stamps and reactions, the seven charts and the help text.

#include "stats/statistics_window.h"

namespace zintar {

namespace {

// Fonts in pixels, as the window is fixed in pixels: 8 pt is 11 pixels,
// 10 pt 13, 20 pt 27.
const FontDesign kWindowFont{"MS Sans Serif", 11, kBlack, false};
const FontDesign kCaptionFont{"MS Sans Serif", 11, kGreen, false};  // group boxes, the legend
const FontDesign kLabelFont{"MS Sans Serif", 13, kWhite, false};
const FontDesign kEditFont{"MS Sans Serif", 13, kBlack, false};
const FontDesign kTotalPointCaptionFont{"Bell MT", 27, kBlue, true};
const FontDesign kTotalPointFont{"MS Sans Serif", 27, kRed, true};
const FontDesign kHelpFont{"MS Sans Serif", 13, kAqua, false};
const FontDesign kActionAxisTitleFont{"Arial", 11, kMaroon, false};

// Text boxes and charts keep the light faces of their kind; everything else
// stands on the window's black.
constexpr Colour kTextBoxFace = kWhite;
constexpr Colour kChartFace = 0xF0F0F0;

// The total-point legend.
const std::vector<std::string> kLegend = {
    "0-100      = оч.плохо", "100-129  = плохо",     "130-149  = нормально",
    "150-169  = лучше",      "170-189  = хорошо   ", "190-250  = отлично!",
};

// The help text; blank lines and trailing blanks are the text's own.
const std::vector<std::string> kHelp = {
    "*ActionPerSecond - количество действий (кликов) мышкой в секунду",
    "",
    "",
    "*Dynamic of ActionPerSecond - изменения (динамика) ActionPerSecond ",
    "",
    "",
    "*APS Per AllTime - Это время(кол-во секунд), в которое было произведено ",
    "то или иное количество действий (кликов) мышкой за секунду",
    "к примеру: за всю игру ровно 15 сек ваш ActionPerSecond был равен 2",
    "",
    "",
    "*CapturedPer(10)Second - колво удачных кликов (захватов) ",
    "за 10 ед. времени (величина относительная и не = реальным секундам)",
    "",
    "",
    "*Dynamic of CapturedPer(10)Second - изменения (динамика) ",
    "CapturedPer(10)Second",
    "",
    "",
    "*ReactionPer(10)Second - скорость, реакция, чем выше, тем лучше.",
    "максимум на графике = 50  (50 на графике = 100% в статистике)",
    "скорость за 10 ед. времени (величина относительная и не = реальным ",
    "секундам)",
    "",
    "",
    "*Dynamic of ReactionPer(10)Second - изменения (динамика) ",
    "ReactionPer(10)Second",
};

ControlDesign Sheet(const char* name, const char* caption) {
  // The page area of the page control, below the row of tabs.
  ControlDesign c = Place(name, ControlKind::TabSheet, "PageControl1", 4, 24, 514, 468);
  c.caption = caption;
  return c;
}

ControlDesign GroupBox(const char* name, const char* caption, int left, int top, int width, int height) {
  ControlDesign c = Place(name, ControlKind::GroupBox, "TabSheet1", left, top, width, height);
  c.caption = caption;
  c.font = kCaptionFont;
  return c;
}

ControlDesign Label(const char* name, const char* parent, const char* caption, int left, int top, int width) {
  ControlDesign c = Place(name, ControlKind::Label, parent, left, top, width, 16);
  c.caption = caption;
  c.font = kLabelFont;
  return c;
}

ControlDesign Edit(const char* name, const char* parent, int left, int top) {
  ControlDesign c = Place(name, ControlKind::Edit, parent, left, top, 41, 24);
  c.readOnly = true;
  c.colour = kTextBoxFace;
  c.font = kEditFont;
  return c;
}

ControlDesign Bar(const char* name, const char* parent, int left, int top) {
  ControlDesign c = Place(name, ControlKind::ProgressBar, parent, left, top, 288, 9);
  c.minimum = 0;
  c.maximum = 100;
  return c;
}

// A memo of the hit lists: white, scrolled, in the window's font.
ControlDesign ListMemo(const char* name, const char* parent, bool readOnly, std::vector<std::string> lines) {
  ControlDesign c = Place(name, ControlKind::Memo, parent, 0, 0, 97, 481);
  c.colour = kTextBoxFace;
  c.verticalScrollBar = true;
  c.readOnly = readOnly;
  c.lines = std::move(lines);
  return c;
}

SeriesDesign Line(const char* name, Colour colour) {
  SeriesDesign s;
  s.name = name;
  s.kind = SeriesKind::Line;
  s.colour = colour;
  s.pointerVisible = false;
  s.marksVisible = false;
  return s;
}

// Every chart: no legend, flat, a white back wall with a transparent brush,
// a right margin of 2.
ControlDesign Chart(const char* name, const char* parent, int left, int top, int width, int height, const char* title,
                    std::vector<SeriesDesign> series) {
  ControlDesign c = Place(name, ControlKind::Chart, parent, left, top, width, height);
  c.colour = kChartFace;
  c.chart.title = title;
  c.chart.series = std::move(series);
  c.chart.legendVisible = false;
  c.chart.backWallColour = kWhite;
  c.chart.backWallTransparent = true;
  c.chart.marginRight = 2;
  return c;
}

}  // namespace

const WindowDesign& StatisticsWindow::Layout() {
  static const WindowDesign design = [] {
    WindowDesign w;
    w.name = "FStatistic";
    w.caption = "Statistica";
    w.clientWidth = 522;
    w.clientHeight = 496;
    w.colour = kBlack;
    w.borderStyle = BorderStyle::Single;
    w.minimizeButton = true;
    w.alphaBlend = false;
    w.alphaBlendValue = 220;
    w.font = kWindowFont;
    // left and top stay unset: the report places the window over the main
    // window before every showing.

    // Parents before their children, back to front.
    auto& c = w.controls;
    c.push_back(Place("PageControl1", ControlKind::PageControl, "", 0, 0, 522, 496));

    // "main": the picture, the three rating group boxes, the legend and the
    // total point. The first tab is the active one when the window is made.
    c.push_back(Sheet("TabSheet1", "main"));
    ControlDesign photo = Place("Image1", ControlKind::Picture, "TabSheet1", 0, 8, 201, 417);
    photo.picture = "stat_photo.jpg";
    c.push_back(photo);

    c.push_back(GroupBox("GBAccure", "Точность кликов", 208, 0, 302, 105));
    c.push_back(Label("Label1", "GBAccure", "По целям", 8, 16, 61));
    c.push_back(Label("Label2", "GBAccure", "В пустоту", 8, 72, 65));
    c.push_back(Edit("EditIn", "GBAccure", 88, 16));
    c.push_back(Edit("EditOut", "GBAccure", 88, 64));
    c.push_back(Bar("ProgressBarIN", "GBAccure", 8, 40));
    c.push_back(Bar("ProgressBarOut", "GBAccure", 8, 56));

    c.push_back(GroupBox("GBCaptured", "Захваты целей", 208, 104, 302, 105));
    c.push_back(Label("Label3", "GBCaptured", "Закликал", 8, 16, 63));
    c.push_back(Label("Label4", "GBCaptured", "Пропустил", 8, 72, 72));
    c.push_back(Edit("Editcaptured", "GBCaptured", 88, 16));
    c.push_back(Edit("EditNONcaptured", "GBCaptured", 88, 64));
    c.push_back(Bar("ProgressBarcaptured", "GBCaptured", 8, 40));
    c.push_back(Bar("ProgressBarNONcaptured", "GBCaptured", 8, 56));

    c.push_back(GroupBox("GBreaction", "Реакция", 208, 208, 302, 113));
    c.push_back(Label("Label5", "GBreaction", "Закликаных", 8, 24, 78));
    c.push_back(Label("Label6", "GBreaction", "Абсолютная", 8, 80, 80));
    c.push_back(Edit("Editreaction", "GBreaction", 88, 24));
    c.push_back(Bar("PBreaction", "GBreaction", 8, 48));
    c.push_back(Bar("PBreactionAbsolute", "GBreaction", 8, 64));
    c.push_back(Edit("EditreactionA", "GBreaction", 88, 72));

    c.push_back(GroupBox("GBTraking", "Расшифровка Total Point", 208, 320, 302, 105));
    ControlDesign legend = Place("Memo3", ControlKind::Memo, "GBTraking", 8, 16, 289, 81);
    legend.border = false;
    legend.readOnly = true;
    legend.font = kCaptionFont;
    legend.lines = kLegend;
    c.push_back(legend);

    ControlDesign totalCaption = Place("StaticText1", ControlKind::StaticText, "TabSheet1", 0, 432, 210, 35);
    totalCaption.caption = "TOTAL POINT :";
    totalCaption.font = kTotalPointCaptionFont;
    c.push_back(totalCaption);
    ControlDesign total = Place("STTPoint", ControlKind::StaticText, "TabSheet1", 216, 432, 19, 36);
    total.caption = "0";
    total.font = kTotalPointFont;
    // A total point of three digits must not be cut to its first one.
    total.autoSize = true;
    c.push_back(total);

    // "action/sec": hits per 22-unit window, their changes, and how many
    // windows held how many hits.
    c.push_back(Sheet("TabSheet2", "action/sec"));
    ControlDesign actions = Chart("Chart1", "TabSheet2", 0, 0, 515, 233, "ActionPerSecond", {Line("Series1", kRed)});
    actions.chart.leftAxisTitle = "Action";
    actions.chart.leftAxisTitleFont = kActionAxisTitleFont;
    actions.chart.animatedZoom = true;
    c.push_back(actions);
    ControlDesign actionChanges = Chart("Chart6", "TabSheet2", 0, 232, 515, 113, "Dynamic of ActionPerSecond",
                                        {Line("Series8", kRed), Line("Series10", kGreen)});
    actionChanges.chart.leftAxisTitle = "Action";
    actionChanges.chart.leftAxisTitleFont = kActionAxisTitleFont;
    c.push_back(actionChanges);
    SeriesDesign bars;
    bars.name = "Series9";
    bars.kind = SeriesKind::HorizontalBar;
    bars.colour = kRed;
    bars.gradient = true;
    bars.marksVisible = true;
    bars.marksArrowLength = 20;
    ControlDesign histogram = Chart("Chart7", "TabSheet2", 0, 344, 515, 129, "APS Per AllTime", {bars});
    histogram.chart.bottomAxisTitle = "Time(second)";
    histogram.chart.leftAxisTitle = "ActionPerSecond";
    histogram.chart.leftAxisTitleFont = kActionAxisTitleFont;
    histogram.chart.leftAxisLabelsAsValues = true;
    histogram.chart.marginBottom = 5;
    histogram.chart.view3DWalls = false;
    c.push_back(histogram);

    // "Capturing": the hit stamps of every game, hits per 100-unit window
    // and their changes.
    c.push_back(Sheet("TabSheet3", "Capturing"));
    c.push_back(ListMemo("Memo1", "TabSheet3", false, {""}));
    c.push_back(Chart("Chart2", "TabSheet3", 96, 0, 419, 241, "CapturedPer(10)Second", {Line("Series2", kRed)}));
    c.push_back(Chart("Chart3", "TabSheet3", 96, 240, 419, 233, "Dynamic of CapturedPer(10)Second",
                      {Line("Series3", kRed), Line("Series6", kGreen)}));

    // "Reaction": the reactions of every game, the reaction chart and its
    // changes.
    c.push_back(Sheet("TabSheet4", "Reaction"));
    c.push_back(ListMemo("Memo2", "TabSheet4", true, {"Задержка"}));
    c.push_back(Chart("Chart4", "TabSheet4", 96, 0, 419, 241, "ReactionPer(10)Second", {Line("Series4", kRed)}));
    c.push_back(Chart("Chart5", "TabSheet4", 96, 240, 419, 233, "Dynamic of ReactionPer(10)Second",
                      {Line("Series5", kRed), Line("Series7", kGreen)}));

    // "Help": what every chart shows.
    c.push_back(Sheet("TabSheet5", "Help"));
    ControlDesign help = Place("Memo4", ControlKind::Memo, "TabSheet5", 8, 8, 513, 449);
    help.border = false;
    help.font = kHelpFont;
    help.lines = kHelp;
    c.push_back(help);
    return w;
  }();
  return design;
}

}  // namespace zintar
