#pragma once
// A scene as the player's window sets it up, with its undo history and the
// board's input, driven by plain mouse and key events.
#include <memory>

#include "circuit/edit/board_input.h"
#include "circuit/engine/names.h"
#include "circuit/scene/tests/scene_fixture.h"

namespace circuit::testing {

class EditTest : public SceneTest {
 protected:
  EditTest() : input_(*manager_, nullptr) {
    manager_->SetHistory(&history_);
    SetPasteCounterForTests(0);
  }
  ~EditTest() override {
    // The commands hold copies of what the scene owns; they go first, as
    // the window lets them go.
    manager_->SetHistory(nullptr);
  }

  // A press and a release at the point, with the moves a user's mouse
  // makes on the way there.
  void MoveTo(gfx::Point p) { input_.MouseMove(0, p.x, p.y); }
  void Click(gfx::Point p, MouseButton button = MouseButton::Left, unsigned shift = 0) {
    MoveTo(p);
    input_.MouseDown(button, shift, p.x, p.y);
    input_.MouseUp(button, shift, p.x, p.y);
  }
  void Drag(gfx::Point from, gfx::Point to) {
    MoveTo(from);
    input_.MouseDown(MouseButton::Left, 0, from.x, from.y);
    input_.MouseMove(0, to.x, to.y);
    input_.MouseUp(MouseButton::Left, 0, to.x, to.y);
  }
  // A wire drawn as a user draws it: a press on each terminal and at each bend.
  Graphics_Line* DrawWire(Graphics_Entity& from, int from_terminal, Graphics_Entity& to, int to_terminal,
                          std::vector<gfx::Point> bends = {}) {
    const size_t before = manager_->entities.size();
    Click(from.TerminalPoint(from_terminal));
    for (gfx::Point b : bends) Click(b);
    Click(to.TerminalPoint(to_terminal));
    if (manager_->entities.size() != before + 1) return nullptr;
    return dynamic_cast<Graphics_Line*>(manager_->entities.back());
  }

  CommandHistoryManager history_;
  BoardInput input_;
};

}  // namespace circuit::testing
