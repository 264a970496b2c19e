#pragma once
// What the board holds: a component picture or a wire picture, bound to its
// circuit element (its model). The scene manager owns the pictures, draws
// them in its list order and routes every editing command to them through
// these operations; a picture class answers the ones that mean something to
// it and leaves the others doing nothing.
#include <span>
#include <string>

#include "circuit/engine/subject.h"
#include "platform/gfx/canvas.h"
#include "platform/gfx/geometry.h"
#include "platform/text/string_list.h"

namespace circuit {

class Circuit_Impl;

enum class MouseButton { Left, Right, Middle };

// Wires and components are told apart by this kind text.
inline constexpr const char* kWirePictureName = "导线";
inline constexpr const char* kComponentPictureName = "元件";

class Graphics_Impl : public Observer {
 public:
  ~Graphics_Impl() override = default;

  void Update(Subject* subject) override { (void)subject; }
  virtual void Draw(gfx::Canvas& canvas) { (void)canvas; }
  virtual bool HitTest(int x, int y) {
    (void)x;
    (void)y;
    return false;
  }
  virtual bool IntersectsRect(int left, int top, int right, int bottom) {
    (void)left, (void)top, (void)right, (void)bottom;
    return false;
  }
  virtual void ClickAt(MouseButton button, int x, int y) { (void)button, (void)x, (void)y; }
  virtual void MoveBy(int dx, int dy) { (void)dx, (void)dy; }
  virtual void Zoom(float factor) { (void)factor; }
  virtual void Rotate90() {}
  virtual void ToggleView() {}
  virtual void SetModel(Circuit_Impl* model) { (void)model; }
  virtual Circuit_Impl* GetModel() const { return nullptr; }
  // A deep copy over a copy of the model (the caller owns both); null for
  // classes that cannot be copied.
  virtual Graphics_Impl* Clone() const { return nullptr; }
  virtual std::string GetName() const { return "0"; }
  virtual void SetTerminalTexts(const std::string& picture_text, const std::string& symbol_text) {
    (void)picture_text, (void)symbol_text;
  }
  virtual void ParseTerminals(const std::string& text) { (void)text; }
  virtual void ToggleLabels() {}
  virtual void OffsetTerminals(std::span<const int> lengths) { (void)lengths; }
  virtual void SetTerminalPoints(std::span<const int> values) { (void)values; }
  virtual gfx::Point GetPosition() const { return {0, 0}; }
  // The experiment text's record of the picture; nothing for a null list.
  virtual void DumpState(text::StringList* list) const { (void)list; }

  // Wire pictures answer "导线"; component pictures never do.
  bool IsWirePicture() const { return GetName() == kWirePictureName; }

  // While set, Draw writes none of the picture's texts (a component's name
  // label, terminal numbers and out-of-order notice, a wire's current): a
  // part inside the closed black box may not give itself away by a text
  // that reaches past the box.
  void SetTextsConcealed(bool concealed) { texts_concealed_ = concealed; }

 protected:
  bool texts_concealed_ = false;
};

}  // namespace circuit
