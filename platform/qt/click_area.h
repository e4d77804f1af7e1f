#pragma once
// Mouse clicks as the game knows them, on any widget.

#include <QMouseEvent>
#include <QWidget>
#include <functional>
#include <utility>

namespace zintar::qt {

// A widget that turns presses and releases into the game's clicks: a click
// is a left press and a left release on the same widget with the release
// inside it, and the second press of a double-click (which reaches a
// widget as a double-click event, not as a press) arms nothing, so a quick
// double-click gives one click. Every event is accepted, and every control
// also carries WA_NoMousePropagation, so a control without a click event
// swallows the click instead of handing it to the window beneath.
template <class Base>
class ClickArea : public Base {
 public:
  using Base::Base;

  // What a click runs; empty: the click is swallowed.
  void SetOnClick(std::function<void()> onClick) { onClick_ = std::move(onClick); }

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    Base::mousePressEvent(e);
    if (e->button() == Qt::LeftButton) armed_ = true;
    e->accept();
  }

  void mouseReleaseEvent(QMouseEvent* e) override {
    Base::mouseReleaseEvent(e);
    e->accept();
    if (e->button() != Qt::LeftButton || !armed_) return;
    armed_ = false;
    if (onClick_ && this->rect().contains(e->position().toPoint())) onClick_();
  }

  // QWidget's own handler turns a double-click into a press; whatever the
  // base does, the double-click leaves nothing armed.
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    Base::mouseDoubleClickEvent(e);
    armed_ = false;
    e->accept();
  }

 private:
  bool armed_ = false;
  std::function<void()> onClick_;
};

}  // namespace zintar::qt
