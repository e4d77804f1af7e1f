// The statistics window's design: the window, the page control and its
// tabs, every control at its place, fonts and colours, the legend and the
// help text, and the seven charts with their series.

#include "stats/statistics_window.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace zintar {
namespace {

const WindowDesign& W() { return StatisticsWindow::Layout(); }

// Throws for an unknown name, so a misspelt or removed control fails the test with its name in the
// message and no null pointer is followed.
const ControlDesign& C(const char* name) {
  const ControlDesign* c = W().FindControl(name);
  if (!c) throw std::runtime_error(std::string("no control ") + name);
  return *c;
}

TEST(StatisticsWindow, WindowSettings) {
  EXPECT_EQ(W().name, "FStatistic");
  EXPECT_EQ(W().caption, "Statistica");
  EXPECT_EQ(W().clientWidth, 522);
  EXPECT_EQ(W().clientHeight, 496);
  EXPECT_EQ(W().borderStyle, BorderStyle::Single);
  EXPECT_TRUE(W().minimizeButton);
  EXPECT_EQ(W().colour, kBlack);
  EXPECT_FALSE(W().alphaBlend);
  // The value is kept in the design although blending is off, so both are checked: switching
  // blending on would bring 220 into effect.
  EXPECT_EQ(W().alphaBlendValue, 220);
  // The parentheses around the braces are needed, as the macro would otherwise split its arguments
  // at the commas inside them. The same holds for the vectors and fonts compared further down.
  EXPECT_EQ(W().font, (FontDesign{"MS Sans Serif", 11, kBlack, false}));
  EXPECT_FALSE(W().left.has_value());  // placed over the main window before every showing
  EXPECT_TRUE(W().timers.empty());
  EXPECT_TRUE(W().menu.empty());
  // No handler is named for these window events, so the window does nothing of its own when it is
  // created, clicked, activated or destroyed.
  EXPECT_TRUE(W().onCreate.empty() && W().onClick.empty() && W().onActivate.empty() && W().onDestroy.empty());
}

TEST(StatisticsWindow, APageControlFillsTheClientAreaWithFiveTabsInOrder) {
  const ControlDesign& pages = C("PageControl1");
  EXPECT_EQ(pages.kind, ControlKind::PageControl);
  // An empty parent means that the control sits directly on the window. Its size must then equal
  // the client area of 522 by 496 checked above.
  EXPECT_EQ(pages.parent, "");
  EXPECT_EQ((std::vector<int>{pages.left, pages.top, pages.width, pages.height}), (std::vector<int>{0, 0, 522, 496}));
  std::vector<std::string> tabs;
  // The order of the tabs is the order of the sheets in the control list, so moving a sheet in the
  // layout changes what is compared here.
  for (const auto& c : W().controls)
    if (c.kind == ControlKind::TabSheet) {
      EXPECT_EQ(c.parent, "PageControl1") << c.name;
      tabs.push_back(c.caption);
    }
  EXPECT_EQ(tabs, (std::vector<std::string>{"main", "action/sec", "Capturing", "Reaction", "Help"}));
}

TEST(StatisticsWindow, EveryParentComesBeforeItsChildrenAndHoldsControls) {
  // Names met so far. One pass over the list is enough to find both a repeated name and a child
  // listed ahead of its parent.
  std::set<std::string> seen;
  for (const auto& c : W().controls) {
    EXPECT_TRUE(seen.insert(c.name).second) << "twice: " << c.name;
    if (c.parent.empty()) continue;
    // A window built by walking the list once can attach each control at once only if its parent
    // already exists.
    EXPECT_TRUE(seen.count(c.parent)) << c.name << " before its parent " << c.parent;
    // If the parent is nowhere in the list, the check above reports it and this lookup then
    // throws, ending the test.
    const ControlKind k = C(c.parent.c_str()).kind;
    EXPECT_TRUE(k == ControlKind::PageControl || k == ControlKind::TabSheet || k == ControlKind::GroupBox)
        << c.name << " inside " << c.parent;
    // Holds in both directions: a sheet may sit only in a page control, and a page control may
    // hold nothing but sheets. A sheet without any parent is skipped above, but the tab test
    // catches it by requiring PageControl1.
    EXPECT_EQ(c.kind == ControlKind::TabSheet, k == ControlKind::PageControl) << c.name;
  }
}

// Left and top count from the parent's corner, not the window's: Label1 at 8 lies in a box that
// itself starts at 208. An empty caption is a real expectation and is compared like the others.
struct Placed {
  const char* name;
  ControlKind kind;
  const char* parent;
  int left, top, width, height;
  const char* caption;
};

TEST(StatisticsWindow, EveryControlAtItsPlace) {
  using K = ControlKind;
  // Neighbours overlap by one pixel so that their edges coincide. The first group box covers 0 to
  // 104 and the next starts at 104; Chart1 is 233 high and Chart6 starts at 232; the memos are 97
  // wide and the charts beside them start at 96.
  const Placed table[] = {
      {"Image1", K::Picture, "TabSheet1", 0, 8, 201, 417, ""},
      {"GBAccure", K::GroupBox, "TabSheet1", 208, 0, 302, 105, "Точность кликов"},
      {"Label1", K::Label, "GBAccure", 8, 16, 61, 16, "По целям"},
      {"Label2", K::Label, "GBAccure", 8, 72, 65, 16, "В пустоту"},
      {"EditIn", K::Edit, "GBAccure", 88, 16, 41, 24, ""},
      {"EditOut", K::Edit, "GBAccure", 88, 64, 41, 24, ""},
      {"ProgressBarIN", K::ProgressBar, "GBAccure", 8, 40, 288, 9, ""},
      {"ProgressBarOut", K::ProgressBar, "GBAccure", 8, 56, 288, 9, ""},
      {"GBCaptured", K::GroupBox, "TabSheet1", 208, 104, 302, 105, "Захваты целей"},
      {"Label3", K::Label, "GBCaptured", 8, 16, 63, 16, "Закликал"},
      {"Label4", K::Label, "GBCaptured", 8, 72, 72, 16, "Пропустил"},
      {"Editcaptured", K::Edit, "GBCaptured", 88, 16, 41, 24, ""},
      {"EditNONcaptured", K::Edit, "GBCaptured", 88, 64, 41, 24, ""},
      {"ProgressBarcaptured", K::ProgressBar, "GBCaptured", 8, 40, 288, 9, ""},
      {"ProgressBarNONcaptured", K::ProgressBar, "GBCaptured", 8, 56, 288, 9, ""},
      {"GBreaction", K::GroupBox, "TabSheet1", 208, 208, 302, 113, "Реакция"},
      {"Label5", K::Label, "GBreaction", 8, 24, 78, 16, "Закликаных"},
      {"Label6", K::Label, "GBreaction", 8, 80, 80, 16, "Абсолютная"},
      {"Editreaction", K::Edit, "GBreaction", 88, 24, 41, 24, ""},
      {"PBreaction", K::ProgressBar, "GBreaction", 8, 48, 288, 9, ""},
      {"PBreactionAbsolute", K::ProgressBar, "GBreaction", 8, 64, 288, 9, ""},
      {"EditreactionA", K::Edit, "GBreaction", 88, 72, 41, 24, ""},
      {"GBTraking", K::GroupBox, "TabSheet1", 208, 320, 302, 105, "Расшифровка Total Point"},
      {"Memo3", K::Memo, "GBTraking", 8, 16, 289, 81, ""},
      {"StaticText1", K::StaticText, "TabSheet1", 0, 432, 210, 35, "TOTAL POINT :"},
      {"STTPoint", K::StaticText, "TabSheet1", 216, 432, 19, 36, "0"},
      {"Chart1", K::Chart, "TabSheet2", 0, 0, 515, 233, ""},
      {"Chart6", K::Chart, "TabSheet2", 0, 232, 515, 113, ""},
      {"Chart7", K::Chart, "TabSheet2", 0, 344, 515, 129, ""},
      {"Memo1", K::Memo, "TabSheet3", 0, 0, 97, 481, ""},
      {"Chart2", K::Chart, "TabSheet3", 96, 0, 419, 241, ""},
      {"Chart3", K::Chart, "TabSheet3", 96, 240, 419, 233, ""},
      {"Memo2", K::Memo, "TabSheet4", 0, 0, 97, 481, ""},
      {"Chart4", K::Chart, "TabSheet4", 96, 0, 419, 241, ""},
      {"Chart5", K::Chart, "TabSheet4", 96, 240, 419, 233, ""},
      {"Memo4", K::Memo, "TabSheet5", 8, 8, 513, 449, ""},
  };
  // Walks the table and not the layout, so a control added to the layout alone would go unnoticed
  // here. The count after the loop closes that gap: 36 rows and 6 containers make 42 controls.
  for (const auto& p : table) {
    const ControlDesign& c = C(p.name);
    EXPECT_EQ(c.kind, p.kind) << p.name;
    EXPECT_EQ(c.parent, p.parent) << p.name;
    EXPECT_EQ((std::vector<int>{c.left, c.top, c.width, c.height}),
              (std::vector<int>{p.left, p.top, p.width, p.height}))
        << p.name;
    EXPECT_EQ(c.caption, p.caption) << p.name;
    EXPECT_TRUE(c.visible) << p.name;
  }
  // Nothing else but the page control and its five sheets.
  EXPECT_EQ(W().controls.size(), std::size(table) + 6);
  EXPECT_EQ(C("Image1").picture, "stat_photo.jpg");
}

TEST(StatisticsWindow, FontsColoursAndSettingsOfTheControls) {
  // The second value is a height in pixels, as the pixelHeight check further down shows. The group
  // boxes and the legend share this font.
  const FontDesign lime8{"MS Sans Serif", 11, kGreen, false};
  for (const char* box : {"GBAccure", "GBCaptured", "GBreaction", "GBTraking"}) {
    EXPECT_EQ(C(box).font, lime8) << box;
    EXPECT_EQ(C(box).colour, kBlack) << box;
  }
  for (const char* label : {"Label1", "Label2", "Label3", "Label4", "Label5", "Label6"})
    EXPECT_EQ(C(label).font, (FontDesign{"MS Sans Serif", 13, kWhite, false})) << label;
  for (const char* edit : {"EditIn", "EditOut", "Editcaptured", "EditNONcaptured", "Editreaction", "EditreactionA"}) {
    EXPECT_TRUE(C(edit).readOnly) << edit;
    // A control's font is optional and the next lines read through it, so the test has to stop
    // here when none is set.
    ASSERT_TRUE(C(edit).font) << edit;
    EXPECT_EQ(C(edit).font->pixelHeight, 13) << edit;
    // Compared with the window's own font colour and not with a fixed one, so the edits must
    // follow if that default changes.
    EXPECT_EQ(C(edit).font->colour, W().font.colour) << edit;  // the default text colour
  }
  for (const char* bar : {"ProgressBarIN", "ProgressBarOut", "ProgressBarcaptured", "ProgressBarNONcaptured",
                          "PBreaction", "PBreactionAbsolute"}) {
    // The design range of the bars. The report may still set a position outside it, such as -1 or
    // 101, when hits outnumber appearances.
    EXPECT_EQ(C(bar).minimum, 0) << bar;
    EXPECT_EQ(C(bar).maximum, 100) << bar;
  }
  EXPECT_EQ(C("StaticText1").font, (FontDesign{"Bell MT", 27, kBlue, true}));
  EXPECT_EQ(C("STTPoint").font, (FontDesign{"MS Sans Serif", 27, kRed, true}));

  const ControlDesign& legend = C("Memo3");
  EXPECT_FALSE(legend.border);
  EXPECT_EQ(legend.colour, kBlack);
  EXPECT_TRUE(legend.readOnly);
  EXPECT_EQ(legend.font, lime8);

  const ControlDesign& help = C("Memo4");
  EXPECT_FALSE(help.border);
  EXPECT_EQ(help.colour, kBlack);
  // Unlike the legend, the help memo is not read-only in the design.
  EXPECT_FALSE(help.readOnly);
  EXPECT_EQ(help.font, (FontDesign{"MS Sans Serif", 13, kAqua, false}));

  EXPECT_TRUE(C("Memo1").verticalScrollBar);
  EXPECT_FALSE(C("Memo1").readOnly);
  // This single empty line is why the hit list starts with a blank: the report appends below it
  // and never removes it.
  EXPECT_EQ(C("Memo1").lines, std::vector<std::string>{""});
  EXPECT_TRUE(C("Memo2").verticalScrollBar);
  EXPECT_TRUE(C("Memo2").readOnly);
  // The heading belongs to the design, and the report adds bare numbers under it. Changing it here
  // changes the first line after each game.
  EXPECT_EQ(C("Memo2").lines, std::vector<std::string>{"Задержка"});
}

TEST(StatisticsWindow, TheTotalPointLegend) {
  // The runs of spaces before the equals signs and the trailing ones after the fifth entry are
  // part of the text, so the comparison fails if they are trimmed.
  EXPECT_EQ(C("Memo3").lines, (std::vector<std::string>{
                                  "0-100      = оч.плохо",
                                  "100-129  = плохо",
                                  "130-149  = нормально",
                                  "150-169  = лучше",
                                  "170-189  = хорошо   ",
                                  "190-250  = отлично!",
                              }));
}

TEST(StatisticsWindow, TheHelpText) {
  const std::vector<std::string>& lines = C("Memo4").lines;
  ASSERT_EQ(lines.size(), 27u);
  // Line numbers count from 1 here and in the map below; the subtraction turns them into vector
  // indices.
  for (int empty : {2, 3, 5, 6, 10, 11, 14, 15, 18, 19, 24, 25})
    EXPECT_EQ(lines[static_cast<std::size_t>(empty - 1)], "") << empty;
  // Some lines end in a space, for example 4, 7 and 12. That space is compared as well.
  const std::map<int, std::string> text = {
      {1, "*ActionPerSecond - количество действий (кликов) мышкой в секунду"},
      {4, "*Dynamic of ActionPerSecond - изменения (динамика) ActionPerSecond "},
      {7, "*APS Per AllTime - Это время(кол-во секунд), в которое было произведено "},
      {8, "то или иное количество действий (кликов) мышкой за секунду"},
      {9, "к примеру: за всю игру ровно 15 сек ваш ActionPerSecond был равен 2"},
      {12, "*CapturedPer(10)Second - колво удачных кликов (захватов) "},
      {13, "за 10 ед. времени (величина относительная и не = реальным секундам)"},
      {16, "*Dynamic of CapturedPer(10)Second - изменения (динамика) "},
      {17, "CapturedPer(10)Second"},
      {20, "*ReactionPer(10)Second - скорость, реакция, чем выше, тем лучше."},
      {21, "максимум на графике = 50  (50 на графике = 100% в статистике)"},
      {22, "скорость за 10 ед. времени (величина относительная и не = реальным "},
      {23, "секундам)"},
      {26, "*Dynamic of ReactionPer(10)Second - изменения (динамика) "},
      {27, "ReactionPer(10)Second"},
  };
  for (const auto& [n, line] : text) EXPECT_EQ(lines[static_cast<std::size_t>(n - 1)], line) << n;
}

struct ChartCase {
  const char* name;
  const char* title;
  const char* leftAxisTitle;
  const char* bottomAxisTitle;
  // Listed in the order in which the chart holds them, because the comparison goes by index.
  std::vector<std::tuple<std::string, SeriesKind, Colour>> series;
};

TEST(StatisticsWindow, ChartsWithTitlesAxisTitlesAndSeries) {
  using S = SeriesKind;
  const ChartCase charts[] = {
      {"Chart1", "ActionPerSecond", "Action", "", {{"Series1", S::Line, kRed}}},
      {"Chart6",
       "Dynamic of ActionPerSecond",
       "Action",
       "",
       {{"Series8", S::Line, kRed}, {"Series10", S::Line, kGreen}}},
      {"Chart7", "APS Per AllTime", "ActionPerSecond", "Time(second)", {{"Series9", S::HorizontalBar, kRed}}},
      {"Chart2", "CapturedPer(10)Second", "", "", {{"Series2", S::Line, kRed}}},
      {"Chart3",
       "Dynamic of CapturedPer(10)Second",
       "",
       "",
       {{"Series3", S::Line, kRed}, {"Series6", S::Line, kGreen}}},
      {"Chart4", "ReactionPer(10)Second", "", "", {{"Series4", S::Line, kRed}}},
      {"Chart5",
       "Dynamic of ReactionPer(10)Second",
       "",
       "",
       {{"Series5", S::Line, kRed}, {"Series7", S::Line, kGreen}}},
  };
  // Collects the names over all charts. A series in two charts would fail at the insert, and the
  // report could no longer address it by name alone.
  std::set<std::string> names;
  for (const auto& want : charts) {
    const ChartDesign& chart = C(want.name).chart;
    EXPECT_EQ(chart.title, want.title);
    EXPECT_EQ(chart.leftAxisTitle, want.leftAxisTitle) << want.name;
    EXPECT_EQ(chart.bottomAxisTitle, want.bottomAxisTitle) << want.name;
    // Stops before the loop indexes the chart's series with the length of the expected list.
    ASSERT_EQ(chart.series.size(), want.series.size()) << want.name;
    for (std::size_t i = 0; i < want.series.size(); ++i) {
      const SeriesDesign& s = chart.series[i];
      // Compares name, kind and colour in one step. This is the colour of the series in the
      // design; the report passes a colour with each point, and its zero lines are added in black
      // although these series are green here.
      EXPECT_EQ(std::tie(s.name, s.kind, s.colour), want.series[i]) << want.name;
      EXPECT_TRUE(names.insert(s.name).second) << s.name;
      // Lines are drawn without point markers or value marks. The bar series is left out because
      // it does show its marks, as checked at the end.
      if (s.kind == SeriesKind::Line) {
        EXPECT_FALSE(s.pointerVisible) << s.name;
        EXPECT_FALSE(s.marksVisible) << s.name;
      }
    }
    // Shared by every chart.
    EXPECT_FALSE(chart.legendVisible) << want.name;
    const std::string name = want.name;
    // Chart7, the histogram, is the one chart without 3D walls, and Chart1 the one with animated
    // zoom.
    EXPECT_EQ(chart.view3DWalls, name != "Chart7") << name;
    EXPECT_EQ(chart.animatedZoom, name == "Chart1") << name;
    EXPECT_EQ(chart.backWallColour, kWhite) << want.name;
    EXPECT_TRUE(chart.backWallTransparent) << want.name;
    EXPECT_EQ(chart.marginRight, 2) << want.name;
  }
  // Ten distinct names over seven charts: four charts with one series and three dynamics charts
  // with a second one for the zero line.
  EXPECT_EQ(names.size(), 10u);

  const FontDesign maroonArial{"Arial", 11, kMaroon, false};
  for (const char* onActionTab : {"Chart1", "Chart6", "Chart7"})
    EXPECT_EQ(C(onActionTab).chart.leftAxisTitleFont, maroonArial) << onActionTab;
  // This chart has a bottom axis title but no font of its own for it, so the optional must stay
  // empty.
  EXPECT_FALSE(C("Chart7").chart.bottomAxisTitleFont.has_value());
  EXPECT_TRUE(C("Chart1").chart.animatedZoom);

  const ChartDesign& histogram = C("Chart7").chart;
  EXPECT_TRUE(histogram.leftAxisLabelsAsValues);
  EXPECT_EQ(histogram.marginBottom, 5);
  EXPECT_FALSE(histogram.view3DWalls);
  // The loop above has already required exactly one series in this chart, so front() has an
  // element to return.
  const SeriesDesign& bars = histogram.series.front();
  EXPECT_TRUE(bars.gradient);
  EXPECT_TRUE(bars.marksVisible);
  EXPECT_EQ(bars.marksArrowLength, 20);
}

}  // namespace
}  // namespace zintar
