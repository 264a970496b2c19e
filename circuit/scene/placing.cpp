/*
 * Puts components and wires on the board from code, without mouse input. PlaceComponent builds a
 * picture for a model, hands both to the manager and then gives the picture its frames;
 * JoinTerminals links two components that already have models. Both return null, with nothing
 * added, when their input does not fit.
 */
#include "circuit/scene/placing.h"

#include "circuit/catalogue/catalogue.h"
#include "circuit/frames/picture_factory.h"
#include "circuit/engine/twain_joint.h"

namespace circuit {

Graphics_Entity* PlaceComponent(TManager& manager, ComponentType code, Circuit_Impl* model, int x, int y,
                                bool symbol_view) {
  const std::string type_name = ComponentTypeName(code);
  if (type_name.empty() || model == nullptr || manager.bmpInfo == nullptr || manager.frames == nullptr) return nullptr;
  std::string picture_text, symbol_text;
  ComponentBmpInfo(*manager.bmpInfo, type_name, picture_text, symbol_text);
  manager.LoadTypeFrames(code, type_name);
  // The rheostat draws its slider on its own copies of the type's frames.
  const bool rheostat = code == kRheostatType;
  // Held by the smart pointer until AddEntity is about to take it, so an exception while the
  // terminals are parsed frees the picture.
  std::unique_ptr<Graphics_Entity> picture =
      rheostat ? NewRheostatPicture(*manager.frames) : NewComponentPicture(code);
  picture->SetTerminalTexts(picture_text, symbol_text);
  picture->ParseTerminals(symbol_view ? symbol_text : picture_text);
  picture->SetModel(model);
  picture->SetSymbolView(symbol_view);
  picture->SetPosition(x, y);
  Graphics_Entity* placed = picture.release();
  manager.AddEntity(placed, model);
  if (!rheostat) {
    for (const gfx::Bitmap* f : manager.frames->PictureRange(code)) placed->AddPictureFrame(f);
    for (const gfx::Bitmap* f : manager.frames->SymbolRange(code)) placed->AddSymbolFrame(f);
  }
  // PaintScene looks for bells by this code.
  model->SetTypeCode(code);
  // The shown view's frame at zoom 1, also for pictures that never zoom.
  placed->RenderImage();
  return placed;
}

Graphics_Line* JoinTerminals(TManager& manager, Graphics_Entity& from, int from_terminal, Graphics_Entity& to,
                             int to_terminal, const std::vector<gfx::Point>& bends, bool curve) {
  Circuit_Impl* a = from.GetModel();
  Circuit_Impl* b = to.GetModel();
  // Terminals count from 1: on a component with two, 1 and 2 pass while 0 and 3 are refused.
  if (a == nullptr || b == nullptr || from_terminal < 1 || from_terminal > from.TerminalCount() ||
      to_terminal < 1 || to_terminal > to.TerminalCount()) {
    return nullptr;
  }
  Twain_Joint* pa = a->TerminalPart(from_terminal);
  Twain_Joint* pb = b->TerminalPart(to_terminal);
  if (pa == nullptr || pb == nullptr) return nullptr;
  auto* wire = new Wire(pa, pb, a->TerminalId(from_terminal), b->TerminalId(to_terminal), a->IdCounter());
  auto* line = new Graphics_Line(wire);
  const gfx::Point start = from.TerminalPoint(from_terminal);
  const gfx::Point end = to.TerminalPoint(to_terminal);
  // The path runs from start to end, so two bends make four points.
  line->AddPoint(start.x, start.y);
  for (const gfx::Point& p : bends) line->AddPoint(p.x, p.y);
  line->AddPoint(end.x, end.y);
  line->curve = curve;
  manager.AddEntity(line, wire);
  // RemoveEntity finds a component's wires through these lists. A wire with both ends on one
  // component is attached twice, which the removal allows for.
  from.AttachLine(line);
  to.AttachLine(line);
  return line;
}

}  // namespace circuit
