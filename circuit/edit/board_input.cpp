/*
 * Turns mouse, keyboard and menu input into calls on the board's manager and holds the menu tables
 * whose commands Run carries out. A press either places a pending component, starts a drag or
 * wire, or opens a rubber band; moves continue whichever is active, and the release settles the
 * selection and resets the gesture. The band corners and the last release point outlive the
 * gesture: the next press tests the old band again, and copy and paste measure their offset from
 * the release points.
 */
#include "circuit/edit/board_input.h"

#include <cstdlib>
#include <utility>

#include "platform/gfx/color.h"
#include "platform/sys/interaction.h"
#include "platform/text/number.h"

namespace circuit {

// The table is built on the first call and the reference stays valid afterwards. Paste and delete
// carry the "Here" commands, which Run treats differently from those of the main menu; the "-"
// rows carry None, which Run ignores.
const std::vector<MenuEntry>& PopupMenuEntries() {
  static const std::vector<MenuEntry> entries = {
      {"N42", "显示电流方向", "", "", BoardCommand::CurrentDirection},
      {"N41", "实物图/电学符号图", "", "", BoardCommand::View},
      {"N48", "导线线形切换", "", "", BoardCommand::WireStyle},
      {"N40", "-", "", "", BoardCommand::None},
      {"N33", "复制", "", "", BoardCommand::Copy},
      {"N34", "粘贴", "", "", BoardCommand::PasteHere},
      {"N36", "删除", "", "", BoardCommand::DeleteHere},
      {"N35", "-", "", "", BoardCommand::None},
      {"N44", "放大", "", "", BoardCommand::ZoomIn},
      {"N45", "缩小", "", "", BoardCommand::ZoomOut},
      {"N46", "旋转", "", "", BoardCommand::Rotate},
      {"N37", "-", "", "", BoardCommand::None},
      {"N38", "修复", "", "", BoardCommand::Repair},
      {"N43", "显示标签", "", "", BoardCommand::Labels},
      {"N47", "-", "", "", BoardCommand::None},
      {"N39", "属性", "", "", BoardCommand::Properties},
      {"N52", "-", "", "", BoardCommand::None},
      {"N53", "退出", "", "", BoardCommand::Exit},
  };
  return entries;
}

const std::vector<const char*>& MainMenuTitles() {
  static const std::vector<const char*> titles = {"文件(&F)", "编辑(&E)", "视图(&V)", "帮助(&H)", "网络(&W)"};
  return titles;
}

// The third field must repeat a string of MainMenuTitles exactly, so a renamed title has to change
// in both tables.
const std::vector<MenuEntry>& MainMenuEntries() {
  static const std::vector<MenuEntry> entries = {
      {"N15", "退出", "文件(&F)", "Ctrl+Q", BoardCommand::Exit},
      {"N16", "复制", "编辑(&E)", "Ctrl+C", BoardCommand::Copy},
      {"N17", "粘贴", "编辑(&E)", "Ctrl+V", BoardCommand::Paste},
      {"N19", "删除", "编辑(&E)", "Delete", BoardCommand::Delete},
      {"N26", "放大", "视图(&V)", "F7", BoardCommand::ZoomIn},
      {"N27", "缩小", "视图(&V)", "F8", BoardCommand::ZoomOut},
      {"N30", "关于电学...(&A)", "帮助(&H)", "", BoardCommand::About},
      {"N31", "访问主页", "网络(&W)", "Ctrl+W", BoardCommand::HomePage},
      {"N32", "邮件", "网络(&W)", "Ctrl+N", BoardCommand::Mail},
  };
  return entries;
}

void BoardInput::Repaint() {
  if (repaint) repaint();
}

// With an idle object only a flag is set, so several mouse moves before it is next looked at cost
// one repaint; without one the repaint happens at once.
void BoardInput::RequestRepaint() {
  if (idle_ != nullptr) {
    idle_->repaintRequest = true;
  } else {
    Repaint();
  }
}

void BoardInput::SetMouseHeld(bool held) {
  mouseHeld = held;
  if (idle_ != nullptr) idle_->mouseHeld = held;
}

// Under the Xor pen a second pass over the same outline restores the pixels, so MouseMove erases
// the old band by drawing it again. The current pen is used as it stands.
void BoardInput::DrawBand(int x2, int y2) {
  gfx::Canvas* canvas = manager_.canvas;
  if (canvas == nullptr) return;
  canvas->MoveTo(bandX1, bandY1);
  canvas->LineTo(x2, bandY1);
  canvas->LineTo(x2, y2);
  canvas->LineTo(bandX1, y2);
  canvas->LineTo(bandX1, bandY1);
}

void BoardInput::MouseDown(MouseButton button, unsigned shift, int x, int y) {
  if (pendingType != 0) {
    // Cleared before the callback runs, so one press places at most one component and the next
    // press selects again.
    const ComponentType type = std::exchange(pendingType, 0);
    if (create_at) create_at(type, x, y);
    manager_.PaintScene();
    return;
  }
  auto select = [&] {
    // The corners are still those of the previous gesture: a group caught by a band can be picked
    // up again as a whole. SelectAt runs only when that rectangle catches nothing.
    dragging = manager_.SelectInRect(bandX1, bandY1, bandX2, bandY2) || manager_.SelectAt(x, y);
  };
  // With Shift the wire click comes before this press changes the selection; without it, after.
  if ((shift & kShiftHeld) != 0) {
    manager_.WireClick(button, shift, x, y);
    select();
  } else {
    select();
    manager_.WireClick(button, shift, x, y);
  }
  Repaint();
  // Only now may the old band go, since select() has used it. Equal corners also give a plain drag
  // a band distance of 0 in MouseUp.
  bandX1 = lastMouseX = bandX2 = x;
  bandY1 = lastMouseY = bandY2 = y;
  if (dragging || manager_.wiring) return;
  downButton = button;
  downShift = shift;
  rubberBand = true;
  // The pen changes after the repaint above, and MouseUp puts it back before its own, so neither
  // is called with the Xor pen set.
  if (manager_.canvas != nullptr) {
    manager_.canvas->pen.mode = gfx::PenMode::Xor;
    manager_.canvas->pen.color = gfx::clAqua;
  }
  SetMouseHeld(true);
}

void BoardInput::MouseMove(unsigned shift, int x, int y) {
  (void)shift;
  if (!manager_.suppressPopup && (dragging || manager_.wiring)) {
    manager_.DragSelection(x - lastMouseX, y - lastMouseY);
    lastMouseX = x;
    lastMouseY = y;
    RequestRepaint();
  }
  if (rubberBand) {
    DrawBand(lastMouseX, lastMouseY);
    DrawBand(x, y);
    lastMouseX = x;
    lastMouseY = y;
    if (refresh) refresh();
  }
}

void BoardInput::MouseUp(MouseButton button, unsigned shift, int x, int y) {
  (void)shift;
  lastUpX = x;
  lastUpY = y;
  bool popup = false;
  if (button == MouseButton::Right && !manager_.suppressPopup) {
    popup = true;
    if (open_popup) open_popup();
  } else {
    manager_.suppressPopup = false;
  }
  // Skipped for a popup, so its commands act on the selection the press left.
  if (!manager_.wiring && !popup) manager_.SelectAt(x, y);
  if (rubberBand) {
    rubberBand = false;
    if (manager_.canvas != nullptr) {
      manager_.canvas->pen.mode = gfx::PenMode::Copy;
      manager_.canvas->pen.color = gfx::clBlack;
    }
    bandX2 = x;
    bandY2 = y;
    SetMouseHeld(false);
  }
  // Width and height are added: a band from (10,10) to (40,30) measures 50. If it catches
  // something, halfBandW becomes 15 and halfBandH 10.
  if (std::abs(bandX1 - bandX2) + std::abs(bandY1 - bandY2) > kBandThreshold && !dragging) {
    if (bandX1 > bandX2) std::swap(bandX1, bandX2);
    if (bandY1 > bandY2) std::swap(bandY1, bandY2);
    dragging = manager_.SelectInRect(bandX1, bandY1, bandX2, bandY2);
    if (dragging) {
      halfBandW = text::TruncToInt(std::abs(bandX1 - bandX2) * 0.5);
      halfBandH = text::TruncToInt(std::abs(bandY1 - bandY2) * 0.5);
    }
  }
  // The selection stays, but later moves must not drag it with the button up.
  dragging = false;
  manager_.wireFinished = false;
  Repaint();
  manager_.lastShift = 0;
}

void BoardInput::DoubleClick() {
  manager_.DoubleClick();
  Repaint();
}

void BoardInput::KeyDown(int key) {
  switch (key) {
    case kKeyDelete:
      manager_.DeleteSelection();
      manager_.ComputeCircuit();
      break;
    case kKeyUp:
      manager_.DragSelection(0, -1);
      break;
    case kKeyDown:
      manager_.DragSelection(0, 1);
      break;
    case kKeyLeft:
      manager_.DragSelection(-1, 0);
      break;
    case kKeyRight:
      manager_.DragSelection(1, 0);
      break;
    default:
      return;
  }
  Repaint();
}

void BoardInput::Paste(int dx, int dy) { manager_.Paste(dx, dy); }

void BoardInput::Run(BoardCommand command) {
  switch (command) {
    case BoardCommand::None:
      return;
    case BoardCommand::CurrentDirection:
      manager_.ToggleCurrentDirection();
      break;
    case BoardCommand::View:
      manager_.ToggleView();
      break;
    case BoardCommand::WireStyle:
      manager_.ToggleWireStyle();
      break;
    case BoardCommand::Copy:
      manager_.CopySelection();
      copyX = lastUpX;
      copyY = lastUpY;
      return;
    case BoardCommand::PasteHere:
      // The offset is the way from the release point at copying to the latest one, plus half the
      // last band that caught something. Copied at (100,80), pasted at (160,120) with halves 15
      // and 10, it is (75,50); the plain Paste gives (60,40).
      Paste(lastUpX - copyX + halfBandW, lastUpY - copyY + halfBandH);
      break;
    case BoardCommand::Paste:
      Paste(lastUpX - copyX, lastUpY - copyY);
      break;
    case BoardCommand::DeleteHere:
      manager_.DeleteSelection();
      manager_.dirty = false;
      manager_.ComputeCircuit();
      break;
    case BoardCommand::Delete:
      manager_.DeleteSelection();
      manager_.ComputeCircuit();
      break;
    case BoardCommand::ZoomIn:
      manager_.ZoomSelection(2.0);
      break;
    case BoardCommand::ZoomOut:
      manager_.ZoomSelection(0.5);
      break;
    case BoardCommand::Rotate:
      manager_.RotateSelection();
      break;
    case BoardCommand::Repair:
      manager_.RepairSelection();
      break;
    case BoardCommand::Labels:
      manager_.ToggleLabels();
      break;
    case BoardCommand::Properties:
      if (properties) properties();
      break;
    case BoardCommand::Exit:
      if (close) close();
      return;
    case BoardCommand::About:
      if (show_about) show_about();
      return;
    case BoardCommand::HomePage:
      sys::Ui().ShellOpen(kMakerSite);
      return;
    case BoardCommand::Mail:
      sys::Ui().ShellOpen(kMakerMail);
      return;
    case BoardCommand::Undo:
    case BoardCommand::Redo:
      if (command == BoardCommand::Undo) {
        manager_.Undo();
      } else {
        manager_.Redo();
      }
      manager_.SelectAt(-100, -100);
      manager_.ComputeCircuit();
      break;
  }
  Repaint();
}

}  // namespace circuit
