#pragma once
// The controls of a window built from its design: each is a Qt widget
// behind the game's control interfaces. The game writes places, sizes,
// texts, positions and chart points; the widgets show them at once.

#include <QColor>
#include <QFont>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/design.h"
#include "platform/platform.h"

class QTabWidget;

namespace zintar::qt {

// 0x00BBGGRR as a Qt colour.
QColor ToQColor(Colour c);

// The families a design font is looked for in, in order: the design's own,
// then for "MS Sans Serif" and "Arial" their metric-compatible stand-ins
// (Liberation Sans, Arimo), and last DejaVu Sans, which every system of
// ours has, with the Cyrillic letters.
QStringList FontFamilies(const std::string& family);

// A design font in pixels, so that no screen's DPI setting moves the
// layout; the family is the first of FontFamilies the system has.
QFont ToQFont(const FontDesign& f);

// Any control. The rectangle is kept as the game wrote it (a widget
// cannot hold a negative size) and applied to the widget at once.
class QtControl : public virtual Control {
 public:
  QtControl(const ControlDesign& design, QWidget* widget);
  ~QtControl() override;

  const std::string& Name() const override { return design_.name; }
  int Left() const override { return left_; }
  int Top() const override { return top_; }
  int Width() const override { return width_; }
  int Height() const override { return height_; }
  void SetLeft(int v) override;
  void SetTop(int v) override;
  void SetWidth(int v) override;
  void SetHeight(int v) override;
  bool Visible() const override { return visible_; }
  void SetVisible(bool v) override;

  const ControlDesign& Design() const { return design_; }
  QWidget* Widget() const { return widget_; }
  // The widget that holds this control's child controls.
  virtual QWidget* ChildParent() const { return widget_; }
  // The chart series of this control by name; null when it has none.
  virtual ChartSeries* FindSeries(std::string_view) { return nullptr; }

 protected:
  virtual void ApplyGeometry();
  virtual void ApplyVisible();

 private:
  const ControlDesign& design_;
  QWidget* widget_;
  int left_, top_, width_, height_;
  bool visible_;
};

// What the window gives a new control.
struct ControlContext {
  QWidget* parent = nullptr;           // the client area or the parent control's widget
  QtControl* parentControl = nullptr;  // null on the client area
  FontDesign windowFont;
  std::function<void()> onClick;  // empty: the control swallows its clicks
};

// Makes the control of a design with its widget, as a child of the
// context's parent. Raises PlatformError when a tab sheet's parent is not
// a page control.
std::unique_ptr<QtControl> MakeControl(const ControlDesign& design, const ControlContext& context);

}  // namespace zintar::qt
