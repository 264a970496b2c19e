#pragma once
// Base of every window and control: bounds, visibility, enabling, alignment
// inside its parent, hint. Controls are members of their form and are made
// with their parent, so a form's members are declared parents first.
#include <memory>
#include <string>

class QWidget;  // the toolkit's widget, known only inside the UI layer

namespace ui {

// How a control is placed inside its parent, as the windows' designed layouts expect:
// Top and Bottom take the parent's width, Left and Right its remaining
// height, Client fills what is left.
enum class Align { None, Top, Bottom, Left, Right, Client };

class Control {
 public:
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  int Left() const;
  int Top() const;
  int Width() const;
  int Height() const;
  void SetBounds(int left, int top, int width, int height);
  void SetLeft(int left);
  void SetTop(int top);
  void SetWidth(int width);
  void SetHeight(int height);
  // Size of the area children are placed in.
  int ClientWidth() const;
  int ClientHeight() const;

  bool Visible() const;
  virtual void SetVisible(bool visible);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  bool Enabled() const;
  virtual void SetEnabled(bool enabled);

  Align GetAlign() const { return align_; }
  void SetAlign(Align align);

  // Keyboard focus: gives it to the control; whether the control is the one
  // of its window that has it (while the window is active).
  void SetFocus();
  bool Focused() const;

  // A press of `virtual_key` (kKeyEscape, kKeyReturn, kKeyDelete) on this
  // control as the keyboard gives it: what the control does not take goes
  // on to its window.
  void UserKey(int virtual_key);

  void SetHint(const std::string& hint);
  const std::string& Hint() const { return hint_; }

  // For the UI layer: the toolkit widget and the one children go into.
  QWidget* Widget() const;
  virtual QWidget* ChildArea() const { return Widget(); }

 protected:
  // Takes ownership of the widget and puts it into the parent's child area.
  Control(QWidget* widget, Control* parent);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  Align align_ = Align::None;
  std::string hint_;
};

}  // namespace ui
