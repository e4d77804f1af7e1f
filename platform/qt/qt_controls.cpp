// The controls of a window on Qt widgets: pictures, labels, texts, memos,
// bars, page controls, group boxes; charts come from chart/qt_chart.cpp.

#include "platform/qt/qt_controls.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTabWidget>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "platform/qt/chart/qt_chart.h"
#include "platform/qt/click_area.h"
#include "platform/qt/qt_pictures.h"
#include "platform/qt/qt_text.h"
#include "platform/window_rules.h"

namespace zintar::qt {

namespace {

// Sets a widget's background and text colours. A text box whose text would
// take the colour of its background keeps the toolkit's own colours, so
// that its text stays readable.
void Paint(QWidget* w, Colour background, Colour text, bool fill) {
  QPalette p = w->palette();
  p.setColor(QPalette::Window, ToQColor(background));
  p.setColor(QPalette::WindowText, ToQColor(text));
  if (background != text) {
    p.setColor(QPalette::Base, ToQColor(background));
    p.setColor(QPalette::Text, ToQColor(text));
  }
  w->setPalette(p);
  w->setAutoFillBackground(fill);
}

// Gives a widget the toolkit's own colours, whatever its parents use: a
// progress bar on a black group box still shows its groove.
void StandardColours(QWidget* w) {
  const QPalette standard = QApplication::palette();
  QPalette p = w->palette();
  for (int g = 0; g < QPalette::NColorGroups; ++g)
    for (int r = 0; r < QPalette::NColorRoles; ++r) {
      const auto group = static_cast<QPalette::ColorGroup>(g);
      const auto role = static_cast<QPalette::ColorRole>(r);
      p.setBrush(group, role, standard.brush(group, role));
    }
  w->setPalette(p);
}

// A picture control. The picture is drawn from its finest drawing scaled
// to the screen's own pixels, smoothly: on a screen at 125 %, 150 % or
// 175 % the "@2x" drawing is brought down to the pixels the picture covers
// there, rather than left to the painter, which would drop rows and columns
// of it. At 100 % and 200 % the drawing is shown pixel for pixel as it is.
// The sizes a picture has been scaled to are kept: a target grows and
// shrinks through the same sizes every cycle, and scaling the picture anew
// whenever the size changes (as a label does) was most of what each tick's
// repaint cost. The picture is set once, when the control is made.
class PictureWidget final : public ClickArea<QLabel> {
 public:
  using ClickArea::ClickArea;

  // Shows the picture at its own size or stretched over the control. Room
  // for the stretched sizes is made here, so that a game's repaints
  // allocate nothing of ours.
  void SetPicture(const QPixmap& pix, bool stretch) {
    picture_ = pix;
    setPixmap(pix);
    setScaledContents(stretch);
    scaled_.clear();
    scaled_.reserve(stretch ? kSizes : 1);
  }

 protected:
  void paintEvent(QPaintEvent* e) override {
    const QRect r = contentsRect();
    if (picture_.isNull() || r.isEmpty()) return ClickArea::paintEvent(e);
    // Its own size in design pixels, or the control's when stretched.
    const QSize size = hasScaledContents() ? r.size() : picture_.deviceIndependentSize().toSize();
    QPainter p(this);
    p.drawPixmap(r.topLeft(), AtScreenPixels(size));
  }

 private:
  // The picture over `size` design pixels in the screen's pixels: every
  // pixel it touches, so that a fractional scale leaves no seam between
  // pictures side by side.
  const QPixmap& AtScreenPixels(QSize size) {
    const qreal ratio = devicePixelRatioF();
    auto pixelsOf = [ratio](int n) { return static_cast<int>(std::ceil(n * ratio - 1e-6)); };
    const QSize pixels(pixelsOf(size.width()), pixelsOf(size.height()));
    if (pixels == picture_.size() && ratio == picture_.devicePixelRatio()) return picture_;
    for (const auto& [at, pix] : scaled_)
      if (at == pixels) return pix;
    if (scaled_.size() == kSizes) scaled_.clear();  // stretched over ever new sizes: start afresh
    QPixmap pix = picture_.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    pix.setDevicePixelRatio(ratio);
    scaled_.emplace_back(pixels, std::move(pix));
    return scaled_.back().second;
  }

  static constexpr std::size_t kSizes = 64;
  QPixmap picture_;
  std::vector<std::pair<QSize, QPixmap>> scaled_;  // by size in device pixels
};

// The other widget kinds, each taking the game's clicks.
using LabelWidget = ClickArea<QLabel>;
using EditWidget = ClickArea<QLineEdit>;
using MemoWidget = ClickArea<QPlainTextEdit>;
using BarWidget = ClickArea<QProgressBar>;
using PagesWidget = ClickArea<QTabWidget>;
using PageWidget = ClickArea<QWidget>;
using GroupWidget = ClickArea<QGroupBox>;
using ChartWidget = ClickArea<ChartView>;

template <class W, class... Args>
W* NewWidget(const ControlContext& ctx, Args&&... args) {
  auto* w = new W(std::forward<Args>(args)..., ctx.parent);
  w->setAttribute(Qt::WA_NoMousePropagation);
  if (ctx.onClick) w->SetOnClick(ctx.onClick);
  return w;
}

const FontDesign& FontOf(const ControlDesign& d, const ControlContext& ctx) {
  return d.font ? *d.font : ctx.windowFont;
}

// ---------------------------------------------------------------- plain

class QtPlain final : public QtControl {
 public:
  using QtControl::QtControl;
};

// ---------------------------------------------------------------- texts

// A label, static text, panel, edit box or group box.
class QtText final : public QtControl, public TextControl {
 public:
  QtText(const ControlDesign& d, QWidget* w) : QtControl(d, w) {}

  std::string Text() const override {
    if (auto* l = qobject_cast<QLabel*>(Widget())) return l->text().toStdString();
    if (auto* e = qobject_cast<QLineEdit*>(Widget())) return e->text().toStdString();
    if (auto* g = qobject_cast<QGroupBox*>(Widget())) return g->title().toStdString();
    return {};
  }

  void SetText(std::string_view text) override {
    const QString q = ToQString(text);
    if (auto* l = qobject_cast<QLabel*>(Widget())) {
      l->setText(q);
      if (WidthFollowsText(Design())) FitWidth();
    } else if (auto* e = qobject_cast<QLineEdit*>(Widget())) {
      e->setText(q);
      e->setCursorPosition(0);
    } else if (auto* g = qobject_cast<QGroupBox*>(Widget())) {
      g->setTitle(q);
    }
  }

  // The width of the text as set, growing to the right: the left edge stays.
  void FitWidth() {
    auto* l = static_cast<QLabel*>(Widget());
    SetWidth(QFontMetrics(l->font()).horizontalAdvance(l->text()));
  }
};

// One tab of a page control: its caption is the tab's text, its place and
// size are the page control's to decide.
class QtTabSheet final : public QtControl, public TextControl {
 public:
  QtTabSheet(const ControlDesign& d, QWidget* page, QTabWidget* tabs) : QtControl(d, page), tabs_(tabs) {}

  std::string Text() const override { return tabs_->tabText(Index()).toStdString(); }
  void SetText(std::string_view text) override { tabs_->setTabText(Index(), ToQString(text)); }

 protected:
  void ApplyGeometry() override {}
  void ApplyVisible() override { tabs_->setTabVisible(Index(), Visible()); }

 private:
  int Index() const { return tabs_->indexOf(Widget()); }
  QTabWidget* tabs_;
};

// ---------------------------------------------------------------- memo

class QtMemo final : public QtControl, public Memo {
 public:
  QtMemo(const ControlDesign& d, QPlainTextEdit* edit) : QtControl(d, edit), edit_(edit), lines_(d.lines) {
    if (!lines_.empty()) {
      QStringList all;
      for (const auto& l : lines_) all << QString::fromStdString(l);
      Write([&] { edit_->setPlainText(all.join('\n')); });
    }
    // The player may type into an editable memo: its lines are then read
    // back from what it shows.
    QObject::connect(edit_, &QPlainTextEdit::textChanged, edit_, [this] {
      if (writing_) return;
      lines_.clear();
      const QString text = edit_->toPlainText();
      if (text.isEmpty() && edit_->document()->blockCount() <= 1) return;
      for (const QString& l : text.split('\n')) lines_.push_back(l.toStdString());
    });
  }

  std::vector<std::string> Lines() const override { return lines_; }

  // The game's own lines cannot be undone, as a line added to a Windows
  // memo cannot: the player's undo starts again after each, and the undo
  // history does not grow game after game with every hit's stamp.
  void Append(std::string_view line) override {
    Write([&] {
      edit_->setUndoRedoEnabled(false);
      if (lines_.empty())
        edit_->setPlainText(ToQString(line));
      else
        edit_->appendPlainText(ToQString(line));
      edit_->setUndoRedoEnabled(true);
    });
    lines_.emplace_back(line);
  }

 private:
  template <class F>
  void Write(F f) {
    writing_ = true;
    f();
    writing_ = false;
  }

  QPlainTextEdit* edit_;
  std::vector<std::string> lines_;
  bool writing_ = false;
};

// ---------------------------------------------------------------- progress bar

class QtBar final : public QtControl, public ProgressBar {
 public:
  QtBar(const ControlDesign& d, QProgressBar* bar) : QtControl(d, bar), bar_(bar) {}
  int Position() const override { return position_; }
  // Shown within the range; a value outside shows at the nearer end.
  void SetPosition(int v) override {
    position_ = v;
    bar_->setValue(std::clamp(v, bar_->minimum(), bar_->maximum()));
  }

 private:
  QProgressBar* bar_;
  int position_ = 0;
};

}  // namespace

// ---------------------------------------------------------------- helpers

QColor ToQColor(Colour c) { return QColor(RedOf(c), GreenOf(c), BlueOf(c)); }

QStringList FontFamilies(const std::string& family) {
  // The Windows sans faces of the designs have metric-compatible stand-ins:
  // Liberation Sans and Arimo set every letter as wide as Arial, which is
  // close to "MS Sans Serif" at these sizes. A desktop that has the face
  // itself keeps it.
  if (family == "MS Sans Serif" || family == "Arial")
    return {QString::fromStdString(family), QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
            QStringLiteral("DejaVu Sans")};
  return {QString::fromStdString(family), QStringLiteral("DejaVu Sans")};
}

QFont ToQFont(const FontDesign& f) {
  QFont q;
  q.setFamilies(FontFamilies(f.family));
  q.setPixelSize(f.pixelHeight > 0 ? f.pixelHeight : 11);
  q.setBold(f.bold);
  return q;
}

// ---------------------------------------------------------------- base

QtControl::QtControl(const ControlDesign& design, QWidget* widget)
    : design_(design),
      widget_(widget),
      left_(design.left),
      top_(design.top),
      width_(design.width),
      height_(design.height),
      visible_(design.visible) {}

QtControl::~QtControl() = default;

void QtControl::SetLeft(int v) {
  left_ = v;
  ApplyGeometry();
}
void QtControl::SetTop(int v) {
  top_ = v;
  ApplyGeometry();
}
void QtControl::SetWidth(int v) {
  width_ = v;
  ApplyGeometry();
}
void QtControl::SetHeight(int v) {
  height_ = v;
  ApplyGeometry();
}
void QtControl::SetVisible(bool v) {
  visible_ = v;
  ApplyVisible();
}

void QtControl::ApplyGeometry() { widget_->setGeometry(left_, top_, std::max(0, width_), std::max(0, height_)); }

void QtControl::ApplyVisible() { widget_->setVisible(visible_); }

// ---------------------------------------------------------------- factory

std::unique_ptr<QtControl> MakeControl(const ControlDesign& d, const ControlContext& ctx) {
  const FontDesign& font = FontOf(d, ctx);
  std::unique_ptr<QtControl> control;
  QWidget* widget = nullptr;

  switch (d.kind) {
    case ControlKind::Picture: {
      auto* w = NewWidget<PictureWidget>(ctx);
      const QPixmap pix = LoadPicture(QString::fromStdString(d.picture));
      if (pix.isNull()) {
        Paint(w, kBlack, kBlack, true);  // a missing picture shows black
      } else {
        w->SetPicture(pix, d.stretch);
      }
      w->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      control = std::make_unique<QtPlain>(d, w);
      widget = w;
      break;
    }
    case ControlKind::Label:
    case ControlKind::StaticText:
    case ControlKind::Panel: {
      auto* w = NewWidget<LabelWidget>(ctx);
      w->setTextFormat(Qt::PlainText);
      w->setFont(ToQFont(font));
      w->setMargin(0);
      w->setIndent(0);
      Paint(w, d.colour, font.colour, !d.transparent);
      if (d.kind == ControlKind::Panel) {
        w->setFrameStyle(QFrame::Panel | QFrame::Raised);
        w->setLineWidth(1);
        w->setAlignment(Qt::AlignCenter);
      } else {
        w->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      }
      w->setText(QString::fromStdString(d.caption));
      auto text = std::make_unique<QtText>(d, w);
      if (WidthFollowsText(d)) text->FitWidth();
      control = std::move(text);
      widget = w;
      break;
    }
    case ControlKind::Edit: {
      auto* w = NewWidget<EditWidget>(ctx);
      w->setFont(ToQFont(font));
      w->setReadOnly(d.readOnly);
      w->setFrame(d.border);
      Paint(w, d.colour, font.colour, false);
      w->setText(QString::fromStdString(d.caption));
      w->setCursorPosition(0);
      control = std::make_unique<QtText>(d, w);
      widget = w;
      break;
    }
    case ControlKind::GroupBox: {
      auto* w = NewWidget<GroupWidget>(ctx);
      w->setFont(ToQFont(font));
      w->setTitle(QString::fromStdString(d.caption));
      Paint(w, d.colour, font.colour, !d.transparent);
      control = std::make_unique<QtText>(d, w);
      widget = w;
      break;
    }
    case ControlKind::Memo: {
      auto* w = NewWidget<MemoWidget>(ctx);
      w->viewport()->setAttribute(Qt::WA_NoMousePropagation);
      w->setFont(ToQFont(font));
      w->setReadOnly(d.readOnly);
      if (!d.border) w->setFrameStyle(QFrame::NoFrame);
      w->setVerticalScrollBarPolicy(d.verticalScrollBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
      Paint(w, d.colour, font.colour, false);
      control = std::make_unique<QtMemo>(d, w);
      widget = w;
      break;
    }
    case ControlKind::ProgressBar: {
      auto* w = NewWidget<BarWidget>(ctx);
      StandardColours(w);
      w->setRange(d.minimum, d.maximum);
      w->setValue(std::clamp(0, d.minimum, d.maximum));
      w->setTextVisible(false);
      control = std::make_unique<QtBar>(d, w);
      widget = w;
      break;
    }
    case ControlKind::PageControl: {
      auto* w = NewWidget<PagesWidget>(ctx);
      w->setFont(ToQFont(font));
      control = std::make_unique<QtPlain>(d, w);
      widget = w;
      break;
    }
    case ControlKind::TabSheet: {
      auto* tabs = ctx.parentControl ? qobject_cast<QTabWidget*>(ctx.parentControl->Widget()) : nullptr;
      if (!tabs) throw PlatformError("Tab sheet " + d.name + " needs a page control as its parent");
      ControlContext pageCtx = ctx;
      pageCtx.parent = nullptr;
      auto* w = NewWidget<PageWidget>(pageCtx);
      w->setFont(ToQFont(font));
      Paint(w, d.colour, font.colour, true);
      tabs->addTab(w, QString::fromStdString(d.caption));
      auto sheet = std::make_unique<QtTabSheet>(d, w, tabs);
      if (!d.visible) tabs->setTabVisible(tabs->indexOf(w), false);
      return sheet;
    }
    case ControlKind::Chart: {
      auto* w = NewWidget<ChartWidget>(ctx, d);
      control = MakeChart(d, w);
      widget = w;
      break;
    }
  }
  widget->setGeometry(d.left, d.top, std::max(0, control->Width()), std::max(0, d.height));
  widget->setVisible(d.visible);
  return control;
}

}  // namespace zintar::qt
