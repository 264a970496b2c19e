#pragma once
// A panel: a container with a bevel, and optionally a centred caption.
#include <functional>
#include <string>

#include "platform/ui/control.h"

namespace ui {

enum class Bevel { None, Lowered, Raised };

class Panel : public Control {
 public:
  explicit Panel(Control& parent);
  // A panel on a panel (without this the copy constructor would be chosen).
  explicit Panel(Panel& parent) : Panel(static_cast<Control&>(parent)) {}
  void SetBevelOuter(Bevel bevel);
  void SetBevelInner(Bevel bevel);
  void SetCaption(const std::string& caption);
  const std::string& Caption() const { return caption_; }
  std::function<void()> on_resize;

 private:
  void UpdateFrame();
  Bevel outer_ = Bevel::Raised, inner_ = Bevel::None;
  std::string caption_;
};

}  // namespace ui
