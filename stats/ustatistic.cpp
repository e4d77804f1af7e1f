#include "stats/ustatistic.h"

namespace zintar {

namespace {

ControlDesign Named(const char* name, ControlKind kind) {
  ControlDesign c;
  c.name = name;
  c.kind = kind;
  return c;
}

}  // namespace

const WindowDesign& TFStatistic::Layout() {
  static const WindowDesign design = [] {
    WindowDesign w;
    w.className = "TFStatistic";
    w.name = "FStatistic";
    w.caption = "Statistica";
    w.clientWidth = 522;
    w.clientHeight = 496;
    w.borderStyle = BorderStyle::Single;
    w.alphaBlendValue = 220;
    for (const char* e : {"EditIn", "EditOut", "Editcaptured", "EditNONcaptured", "Editreaction", "EditreactionA"})
      w.controls.push_back(Named(e, ControlKind::Edit));
    for (const char* b : {"ProgressBarIN", "ProgressBarOut", "ProgressBarcaptured", "ProgressBarNONcaptured",
                          "PBreaction", "PBreactionAbsolute"})
      w.controls.push_back(Named(b, ControlKind::ProgressBar));
    ControlDesign point = Named("STTPoint", ControlKind::StaticText);
    point.caption = "0";
    w.controls.push_back(point);
    ControlDesign memo1 = Named("Memo1", ControlKind::Memo);
    memo1.lines = {""};
    w.controls.push_back(memo1);
    ControlDesign memo2 = Named("Memo2", ControlKind::Memo);
    memo2.lines = {"Задержка"};
    w.controls.push_back(memo2);
    ControlDesign chart = Named("Chart1", ControlKind::Chart);
    for (int i = 1; i <= 10; ++i)
      chart.chart.series.push_back(SeriesDesign{"Series" + std::to_string(i), SeriesKind::Line, kRed});
    w.controls.push_back(chart);
    return w;
  }();
  return design;
}

void StatisticsReport::ShowGameStatistics() {
  window_.SetLeft(form1_.Left());
  window_.SetTop(form1_.Top());
  window_.ShowModal();
}

}  // namespace zintar
