// Dragging the selection, drawing a wire from terminal to terminal through
// bend points, and linking a wire element again to the parts it names.
#include "circuit/edit/commands.h"
#include "circuit/engine/multi_joint.h"
#include "circuit/engine/names.h"
#include "circuit/engine/twain_joint.h"
#include "circuit/pictures/drawing.h"
#include "circuit/scene/board_geometry.h"
#include "circuit/scene/manager.h"

namespace circuit {

// Returns to the state in which no wire is begun, which WireClick recognises by a null
// wireStartModel. The terminal numbers are left, since WireClick reads them only once both models
// are set; wireFinished is left for the caller to set.
void TManager::ResetWireDrawing() {
  wirePoints.fill({0, 0});
  wirePointCount = 0;
  wireStartModel = nullptr;
  wireStartEntity = nullptr;
  wireEndModel = nullptr;
  wireEndEntity = nullptr;
  wiring = false;
}

void TManager::DragSelection(int dx, int dy) {
  // With a start but no end yet, the last point is the live one that follows the pointer. It moves
  // before the closed box is checked, so a refused selection does not hold up the drawing.
  if (wireStartModel != nullptr && wireEndModel == nullptr && wirePointCount > 0 &&
      wirePointCount <= kMaxWirePoints) {
    gfx::Point& live = wirePoints[static_cast<size_t>(wirePointCount - 1)];
    live.x += dx;
    live.y += dy;
  }
  // What the closed box holds moves only with the box.
  if (!blackBoxHit && SelectionReachesClosedBox()) return;
  if (blackBoxHit) {
    blackBoxRect = Shifted(blackBoxRect, dx, dy);
  }
  for (Graphics_Impl* p : selectedEntities) p->MoveBy(dx, dy);
  for (Curve* c : selectedCurves) c->MoveBy(dx, dy);
  for (BText* t : selectedTexts) t->MoveBy(dx, dy);
}

// Takes one click of the drawing: a right click abandons it, a click without an end terminal adds
// a bend, and a click with both ends set builds the wire. The click is stored first in every case,
// because DoubleClick works from the stored position and button.
void TManager::WireClick(MouseButton button, unsigned shift, int x, int y) {
  lastShift = shift;
  lastButton = button;
  lastClickX = x;
  lastClickY = y;
  if (button == MouseButton::Right) {
    if (wirePointCount > 0) suppressPopup = true;
    ResetWireDrawing();
    return;
  }
  if (wireStartModel == nullptr) return;
  if (wireEndModel == nullptr) {
    // A bend is refused rather than the whole wire dropped once the points
    // are all but full: the last place stays for the end terminal.
    if (wirePointCount < kMaxWirePoints - 1) AddWirePoint(x, y);
    return;
  }
  Circuit_Impl* from = wireStartModel;
  Circuit_Impl* to = wireEndModel;
  Twain_Joint* first = from->TerminalPart(wireStartTerminal);
  Twain_Joint* second = to->TerminalPart(wireEndTerminal);
  const int first_id = from->TerminalId(wireStartTerminal);
  const int second_id = to->TerminalId(wireEndTerminal);
  auto* start_picture = dynamic_cast<Graphics_Entity*>(wireStartEntity);
  auto* end_picture = dynamic_cast<Graphics_Entity*>(wireEndEntity);
  // Back on the start terminal (or ends that cannot be joined): abandoned.
  if ((from == to && first_id == second_id) || first == nullptr || second == nullptr ||
      start_picture == nullptr || end_picture == nullptr) {
    ResetWireDrawing();
    wireFinished = true;
    return;
  }
  auto* wire = new Wire(first, second, first_id, second_id, from->IdCounter());
  wire->SetResistance(ClosedResistance);
  wire->NumberUnknowns(columnCounter);
  auto* line = new Graphics_Line(wire);
  line->name = std::string(kWirePictureName) + std::to_string(NextPasteNumber());
  // The last point is the live one at the end terminal and is no bend: with a count of 3, points 0
  // and 1 are added; with 1, none.
  for (int i = 0; i + 1 < wirePointCount && i < kMaxWirePoints; ++i) {
    line->AddPoint(wirePoints[static_cast<size_t>(i)].x, wirePoints[static_cast<size_t>(i)].y);
  }
  start_picture->AttachLine(line);
  end_picture->AttachLine(line);
  line->curve = false;
  if (history != nullptr) history->AddCommand(new CreateGiCommand(this, line, wire));
  // Cleared before the computation, which may show a message box with a nested loop; by then no
  // half-drawn wire is left to act on.
  ResetWireDrawing();
  wireFinished = true;
  AddEntity(line, wire);
  ComputeCircuit();
}

// Finds the parts at both ends by the names stored in the wire, then renews ids, links and picture
// ends. When either name is not found it returns false with the wire unlinked and the picture
// untouched.
bool TManager::ReconnectWire(Graphics_Line* picture, Wire* wire) {
  if (picture == nullptr || wire == nullptr) return false;
  wire->ClearLinks();
  struct End {
    Twain_Joint* part = nullptr;
    Graphics_Entity* picture = nullptr;
    int index = 0;
  };
  End a, b;
  for (Graphics_Impl* p : entities) {
    // Wire pictures are passed over, so a wire is joined only to components.
    auto* component = p->IsWirePicture() ? nullptr : dynamic_cast<Graphics_Entity*>(p);
    Circuit_Impl* model = component != nullptr ? component->GetModel() : nullptr;
    if (model == nullptr) continue;
    const auto* multi = dynamic_cast<const Multi_Joint*>(model);
    for (int k = 1; k <= model->TerminalCount(); ++k) {
      Twain_Joint* part = model->TerminalPart(k);
      if (part == nullptr) continue;
      // The search does not stop at a match: if two parts share the name, the last one in entities
      // wins.
      if (part->GetName() == wire->End1Name()) {
        a = {part, component,
             model->TerminalCount() > 2 ? Multi_Joint::TerminalIndexOf(multi, part, wire->End1Side()) : 0};
      }
      if (part->GetName() == wire->End2Name()) {
        b = {part, component,
             model->TerminalCount() > 2 ? Multi_Joint::TerminalIndexOf(multi, part, wire->End2Side()) : 0};
      }
    }
  }
  if (a.part == nullptr || b.part == nullptr) return false;
  // A side other than 1 counts as 2.
  const int end_a = wire->End1Side() == 1 ? 1 : 2;
  const int end_b = wire->End2Side() == 1 ? 1 : 2;
  // Ids are read from the part as it is now, not kept from the wire's earlier life: side 2 of a
  // part with ids 7 and 8 gives 8.
  const int id1 = end_a == 1 ? a.part->Terminal1Id() : a.part->Terminal2Id();
  const int id2 = end_b == 1 ? b.part->Terminal1Id() : b.part->Terminal2Id();
  wire->SetTerminal1Id(id1);
  wire->SetTerminal2Id(id2);
  wire->ClearLinks();
  wire->AttachAtTerminal(id1, a.part);
  wire->AttachAtTerminal(id2, b.part);
  // Links are kept in both directions, because the computation also walks from a part to its wires
  // through the part's own link lists.
  a.part->AttachAtTerminal(id1, wire);
  b.part->AttachAtTerminal(id2, wire);
  // Only the two ends move to the terminals' present places; the bends between them stay.
  const gfx::Point first = LaidOutTerminalPoint(*a.picture, end_a, a.index);
  const gfx::Point last = LaidOutTerminalPoint(*b.picture, end_b, b.index);
  picture->SetFirstPoint(first.x, first.y);
  picture->SetLastPoint(last.x, last.y);
  a.picture->AttachLine(picture);
  b.picture->AttachLine(picture);
  return true;
}

}  // namespace circuit
