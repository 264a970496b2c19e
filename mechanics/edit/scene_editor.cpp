// The scene's mouse handlers: the press (select, origin placement, the
// dispatch of creation presses), the move (hover feedback, coordinate
// read-out, rubber shapes, dragging) and the release.
#include "mechanics/edit/scene_editor.h"

#include <cmath>

#include "mechanics/edit/toolbox.h"
#include "mechanics/model/constraints.h"
#include "mechanics/model/run_control.h"
#include "mechanics/render/scene_transform.h"
#include "platform/sys/interaction.h"
#include "platform/sys/tr.h"
#include "platform/text/number.h"

namespace mech::edit {

// Turns mouse presses, moves and releases into selecting, creating, dragging and committing scene
// elements. MouseDown places the origin, hands a chosen tool to CreatePress or hit-tests through
// SelectPress; MouseMove then draws the rubber shape or calls DragStep, and MouseUp writes the
// dropped place into the model. All three work on the model's editing state, and press_x_,
// press_y_ and dragged_, set by SelectPress, tell a click from a drag. While a run or pause
// stands, editing is skipped and only notes and the popup menu answer. The dialog lookup, the
// scale check and the note font fill are small helpers beside that path.
DialogOutcome DialogHooks::Run(int kind, Model& model, int index) const {
  auto it = dialogs_.find(kind);
  if (it == dialogs_.end() || !it->second) return DialogOutcome::NoDialog;
  it->second(model, index);
  return DialogOutcome::Closed;
}

DialogOutcome DialogHooks::RunHidden(int kind, Model& model, int index) const {
  auto it = hidden_.find(kind);
  // A kind can be registered with an empty function, and calling one would throw, so it counts as
  // no dialog.
  if (it == hidden_.end() || !it->second) return DialogOutcome::NoDialog;
  it->second(model, index);
  return DialogOutcome::Closed;
}

void FillFreeNoteFonts(Model& model, const NoteFont& f) {
  // One-line notes show that they are free by frame, the other two tables by used.
  for (ZHU_SHI& r : model.notes)
    if (r.frame == 0) SetNoteFont(r, f, f.color);
  // The colour of f is ignored here: free multi-line notes get a fixed one.
  for (ZHU_SHI_S& r : model.multi_notes)
    if (r.used == 0) SetNoteFont(r, f, 0x00FF0000);  // blue
  for (GU_DING_DIAN& r : model.points)
    if (r.used == 0) SetNoteFont(r, f, f.color);
}

std::string ApplyScaleText(Model& model, const std::string& distance_text) {
  double v = 0;
  if (!text::TryStrToFloat(distance_text, v)) return distance_text + sys::Tr(228, "  不是一个有效的实数!");
  // The text gives the length of 100 pixels, so a hundredth of it is world units per pixel: "50"
  // gives a scale of 0.5 and, below, a dt of 0.0025.
  const double scale = v * 0.01;
  // A refused scale is never stored: every conversion divides by it.
  if (!(scale > 0) || !std::isfinite(scale)) return distance_text + sys::Tr(284, "  必须大于零!");
  model.settings.scale = scale;
  // The factor drops 500-fold above 1000, so dt is not monotonic: scale 1000 gives 5, scale 2000
  // gives 0.02.
  model.settings.dt = scale <= 1000 ? scale * 0.005 : scale * 0.00001;
  // PlaceOrigin reads this flag after the scale dialog to learn whether a scale was accepted.
  model.edit.scene_ready = 1;
  return {};
}

SceneEditor::SceneEditor(Model& model, RenderSurfaces& surfaces, SceneRenderer& renderer, EditorHost& host,
                         const DialogHooks& dialogs)
    : model_(model), surfaces_(surfaces), renderer_(renderer), host_(host), dialogs_(dialogs) {}

// A pause is a stopped engine with t off zero, so editing opens again only once t is back at
// exactly 0.
bool SceneEditor::RunStands() const { return model_.engine.engine_running != 0 || model_.settings.t != 0; }

void SceneEditor::ChooseTool(int code, int subkind) {
  EditingState& e = E();
  // The mech:: prefix is needed: the bare name would find this member, which takes no
  // EditingState.
  mech::ChooseTool(e, code, subkind);
  // A creation never continues with another tool's anchors or picks: a
  // pick of one kind read as an index of another could reach the wrong table.
  e.creation_step = 0;
  e.anchor1_x = e.anchor1_y = e.anchor2_x = e.anchor2_y = 0;
  for (int i = 0; i < 3; ++i) e.picks[i] = e.pick_kinds[i] = 0;
}

void SceneEditor::PressToolButton(const ToolButton& b) {
  if (b.writes_prompt) host_.SetPrompt(ToolPrompt(b));
  // Read before ChooseTool, which clears the selection; a button that keeps it gets it back from
  // here.
  const int kept = E().selected_kind;
  // Sub-kind 0 on a button means the current sub-kind stays.
  ChooseTool(b.tool, b.subkind != 0 ? b.subkind : E().current_subkind);
  if (!b.clears_selection) E().selected_kind = kept;
}

// ---------------------------------------------------------------------------
// Press
// ---------------------------------------------------------------------------

bool SceneEditor::CommitInPlaceEdit() {
  std::string typed;
  // A hidden editor has nothing to commit and counts as success, so the press goes on.
  if (!host_.InPlaceEditorText(typed)) return true;
  // A refused value leaves the editor open with its text, and MouseDown drops the press.
  if (!StoreInPlaceValue(model_, typed, "")) return false;
  host_.HideInPlaceEditor();
  return true;
}

void SceneEditor::MouseDown(Button button, int X, int Y) {
  EditingState& e = E();
  // Presses and releases each use up one count while moves only look at it, so a count of 2
  // swallows one whole click.
  if (e.skip_mouse_events > 0) {
    --e.skip_mouse_events;
    return;
  }
  if (!CommitInPlaceEdit()) return;
  e.mouse_x = X, e.mouse_y = Y;
  e.grabbed_handle = 0;
  // Clicks on notes during a run are handled in MouseUp, so the press ends here without setting
  // mouse_pressed.
  if (RunStands()) return;
  if (button != Button::Left) return;
  e.mouse_pressed = 1;
  // Tested before scene_ready, because placing the origin is what makes a scene ready.
  if (e.scene_mode == 1) {
    PlaceOrigin();
    return;
  }
  if (e.scene_ready == 0) return;
  if (e.current_tool != 0) {
    e.new_element = 1;
    CreatePress(X, Y);
    return;
  }
  SelectModeReset(e);
  host_.ToolboxActivate();
  host_.SetSceneCursor(SceneCursor::Scene);
  SelectPress(X, Y);
}

void SceneEditor::PlaceOrigin() {
  EditingState& e = E();
  // With scene_mode off before the dialog opens, MouseMove no longer drags the origin; the place
  // was already stored by the last move.
  e.scene_mode = 0;
  // Cleared first so that a 1 after the dialog can only mean that this dialog was accepted.
  e.scene_ready = 0;
  host_.ShowScaleDialog(model_);
  if (e.scene_ready == 1) {
    e.toolbox_shown = 1;
    host_.SceneBecameReady();
    host_.RebuildScene();
  } else {
    e.scene_mode = 0;
    e.scene_ready = 0;
    host_.SceneAbandoned();
  }
}

void SceneEditor::SelectPress(int X, int Y) {
  EditingState& e = E();
  // MouseMove and MouseUp compare against this point: until the pointer leaves it, the press
  // counts as a click.
  press_x_ = X, press_y_ = Y;
  dragged_ = false;
  const Hit h = HitTest(model_, surfaces_, X, Y);
  e.selected_kind = h.kind;
  // A hit on the origin leaves current_element at its former value.
  if (h.kind != kOrigin) e.current_element = h.index;
  e.grabbed_handle = h.handle;
  if (h.sets_drag) e.drag_x = h.drag_x, e.drag_y = h.drag_y;
  // Needs drag_x and drag_y from the line above. A press at X 105 on an element with drag_x 100
  // gives grab_dx 5, and a release at 150 then places it at 145, so it does not jump to the
  // pointer.
  if (h.sets_offset) e.grab_dx = X - e.drag_x, e.grab_dy = Y - e.drag_y;
  // Only a held handle reshapes the object and needs the textures; a slope asks for both. MouseUp
  // drops them again.
  if (h.kind == kMovingObject && h.handle != 0) EnsureWoodTextures(model_.objects[h.index].kind == kSlope);
  if (h.kind == kFunGraph && h.handle >= 1 && h.handle <= 4)
    fun_graph_room_ = host_.FunGraphPixelsAllowed(model_, h.index);
  host_.RebuildScene();
  // Comes after the rebuild, which would otherwise paint over the outline.
  if (h.outline) OutlineSelection(h);
}

void SceneEditor::OutlineSelection(const Hit& h) {
  gfx::Canvas& c = surfaces_.back_buffer.Canvas();
  const gfx::Pen old = c.pen;
  const gfx::Brush old_brush = c.brush;
  c.pen = {gfx::clWhite, 1, gfx::PenStyle::Solid, gfx::PenMode::Xor};
  c.brush.style = gfx::BrushStyle::Clear;
  c.Rectangle(h.outline_l, h.outline_t, h.outline_r, h.outline_b);
  c.pen = old;
  // The mode is forced to Copy even if the saved pen had another, so later drawing on this canvas
  // is not exclusive-or.
  c.pen.mode = gfx::PenMode::Copy;
  c.brush = old_brush;
  host_.SceneDrawn();
}

void SceneEditor::CreatePress(int X, int Y) {
  switch (E().current_tool) {
    case kMovingObject:
      CreateMovingObject(X, Y);
      return;
    case kPointCharge:
    case kGravitationCentre:
      CreateOneClickElement(X, Y);
      return;
    case kElectricField:
    case kMagneticField:
    case kDampingMedium:
      CreateRegion(X, Y);
      return;
    case kStraightTrack:
    case kArcTrack:
      CreateTrack(X, Y);
      return;
    case kHangingSpring:
    case kHangingString:
    case kHangingRod:
      CreateHanging(X, Y);
      return;
    case kConnectingSpring:
    case kConnectingRod:
      CreateConnecting(X, Y);
      return;
    case kConnectingRope:
      CreateRope(X, Y);
      return;
    case kNail:
    case kPulley:
      CreateNailOrPulley(X, Y);
      return;
    case kAuxPoint:
      CreateAuxPoint(X, Y);
      return;
    case kPickOutputObject:
      PickOutputObject(X, Y);
      return;
    case kNote:
      CreateNote(X, Y);
      return;
    case kMultiLineNote:
      CreateMultiLineNote(X, Y);
      return;
    case kFunGraph:
      CreateFunGraph(X, Y);
      return;
    case kMeasureObject:
    case kMeasureAuxPoint:
      MeasureOne(X, Y);
      return;
    case kMeasureDistance:
    case kMeasureAngle:
      MeasureMany(X, Y);
      return;
    default:
      break;
  }
  // Reached only for a tool with no creator above, as each listed case returns.
  host_.RebuildScene();
}

// ---------------------------------------------------------------------------
// Move
// ---------------------------------------------------------------------------

void SceneEditor::MouseMove(int X, int Y) {
  EditingState& e = E();
  if (e.skip_mouse_events != 0) return;
  e.mouse_x = X, e.mouse_y = Y;
  SceneCursor cursor = SceneCursor::Scene;
  // Notes take clicks during a run too: their programs run on release.
  if (NoteAt(model_, X, Y) >= 0) cursor = SceneCursor::Hand;
  // During a run or pause the move gives cursor feedback only; nothing below may touch the
  // design-time scene.
  if (RunStands()) {
    host_.SetSceneCursor(cursor);
    return;
  }
  if (e.scene_mode == 1) {
    host_.SetWindowCursor(SceneCursor::None);
    // Exclusive-or drawing: this call erases the cross at the old origin and the second draws it
    // at the new one, so the origin must change exactly between the two.
    host_.DrawOriginCross();
    model_.settings.origin_x = X;
    model_.settings.origin_y = Y;
    host_.DrawOriginCross();
    host_.SetSceneCursor(SceneCursor::Scene);
    return;
  }
  if (e.scene_ready == 1) {
    host_.SetCoordinates(sys::Tr(332, "坐标") +
                         text::CFormat(":(%.3f,%.3f)", WorldXOf(S(), X), WorldYOf(S(), Y)));
    // In select mode this answer replaces the note test above; with a tool chosen, the note's hand
    // stays.
    if (e.current_tool == 0) cursor = HoverHit(model_, surfaces_, X, Y) ? SceneCursor::Hand : SceneCursor::Scene;
  }
  host_.SetSceneCursor(cursor);
  if (e.scene_ready == 1 && e.current_tool != 0 && e.selected_kind == 0 && RubberListed()) {
    DrawRubber(X, Y);
    host_.SceneDrawn();
  }
  // A move reported where the press was is no drag yet.
  const bool drags = dragged_ || X != press_x_ || Y != press_y_;
  if (e.mouse_pressed == 1 && e.scene_ready == 1 && e.current_tool == 0 && e.selected_kind != 0 && drags) {
    DragStep(X, Y);
    // Once set, coming back to the press pixel still counts as dragging, so the element can be
    // dropped where it started.
    dragged_ = true;
    e.redraw_pending = 1;
  }
}

// ---------------------------------------------------------------------------
// Release
// ---------------------------------------------------------------------------

void SceneEditor::MouseUp(Button button, int X, int Y) {
  EditingState& e = E();
  // The wood textures a reshape loaded are given back at every release.
  surfaces_.wood_bitmap1.reset();
  surfaces_.wood_bitmap2.reset();
  if (e.skip_mouse_events > 0) {
    --e.skip_mouse_events;
    return;
  }
  e.mouse_x = X, e.mouse_y = Y;
  if (RunStands()) {
    e.mouse_pressed = 0;
    // The button is not tested: a release of either kind over a note runs its program.
    if (const int note = NoteAt(model_, X, Y); note >= 0) {
      // The note is the selection while its program runs; on success the selection is cleared
      // again.
      e.current_element = note;
      e.selected_kind = kNote;
      // False means the run was ended from the program editor, so nothing is written back or
      // repainted.
      if (!RunNoteProgram(note, true)) return;
      e.selected_kind = 0;
      host_.WriteBack(model_);
      // At t 0 the design-time scene is shown and has to be rebuilt; otherwise the frame of the
      // standing run is drawn again.
      if (model_.settings.t == 0) {
        host_.UpdateCycle(model_);
        host_.RebuildScene();
      } else {
        host_.RunFrameRepaint();
      }
    } else if (button == Button::Right && model_.engine.engine_running == 0) {
      host_.OpenPopupMenu();
    }
    return;
  }
  e.mouse_pressed = 0;
  // The middle button takes this branch too.
  if (button != Button::Left) {
    host_.SetPrompt("");
    if (e.scene_ready == 0) return;
    RightReleaseReset(e);
    host_.ToolboxActivate();
    host_.SetSceneCursor(SceneCursor::Scene);
    // Hit-tested after the reset so that the element found here stays selected for the menu.
    const Hit h = PopupHit(model_, surfaces_, X, Y);
    if (h.kind != 0) e.selected_kind = h.kind, e.current_element = h.index;
    host_.RebuildScene();
    host_.OpenPopupMenu();
    host_.AfterRelease(model_);
    return;
  }
  // Creation is done by the presses, so with a tool chosen the release has no place to commit.
  if (e.selected_kind == 0 || e.current_tool != 0) {
    host_.AfterRelease(model_);
    return;
  }
  // A click that moved nothing leaves the experiment as it was: placing the
  // selection again would round it to the pixel, and the link lengths would
  // be derived anew from geometry a file may state otherwise.
  if (!dragged_ && X == press_x_ && Y == press_y_) {
    host_.RebuildScene();
    host_.AfterRelease(model_);
    host_.UpdateCycle(model_);
    return;
  }
  const ExperimentSettings& s = S();
  const int gx = X - e.grab_dx, gy = Y - e.grab_dy;
  const double wx = WorldXOf(s, gx), wy = WorldYOf(s, gy);
  const int i = e.current_element;
  // Columns 0 and 1 of these tables hold the world x and y; an index outside the table writes
  // nothing.
  auto place = [&](ElementTableBase& t) {
    if (i >= 0 && i < kMaxElements) t.Value(i, 0) = wx, t.Value(i, 1) = wy;
  };
  switch (e.selected_kind) {
    case kOrigin:
      // For the origin, drag_x and drag_y are themselves the pixel offset from origin to pointer,
      // so the grab offsets are not used.
      model_.settings.origin_x = X - e.drag_x;
      model_.settings.origin_y = Y - e.drag_y;
      break;
    case kMovingObject:
      // The dropped point wx, wy is not used: seating starts from the x0, y0 the object already
      // holds and returns at once for anything but a ball.
      SeatOnTracks(i);
      break;
    case kPointCharge:
    case kGravitationCentre:
    case kHangingSpring:
    case kArcTrack:
    case kHangingString:
    case kHangingRod:
      place(*model_.ElementTableOf(e.selected_kind));
      break;
    case kStraightTrack:
      if (i >= 0 && i < kMaxElements) model_.UpdateTrackLine(i);
      break;
    case kNail:
      if (i >= 0 && i < kMaxNails) model_.nails[i].x = wx, model_.nails[i].y = wy;
      break;
    case kPulley:
      if (i >= 0 && i < kMaxPulleys) model_.pulleys[i].x = wx, model_.pulleys[i].y = wy;
      break;
    case kAuxPoint:
      if (i >= 0 && i < kMaxAuxPoints) model_.points[i].x = wx, model_.points[i].y = wy;
      break;
    case kNote:
      // Notes and measurement labels are kept in screen pixels, so they take gx, gy and not the
      // world point.
      if (i >= 0 && i < kMaxNotes) model_.notes[i].x = gx, model_.notes[i].y = gy;
      break;
    case kMeasureObject:
      if (i >= 0 && i < kMaxMeasurements) model_.measurements[i].label_x = gx, model_.measurements[i].label_y = gy;
      break;
    case kMultiLineNote:
      if (i >= 0 && i < kMaxMultiLineNotes) model_.multi_notes[i].x = gx, model_.multi_notes[i].y = gy;
      break;
    default:
      break;
  }
  // Ropes over pulleys measure the committed places, not the ones of the
  // last rebuild.
  PutObjectsAtInitialState(model_);
  model_.RefreshHangingLengths();
  host_.RebuildScene();
  host_.AfterRelease(model_);
  host_.UpdateCycle(model_);
}

void SceneEditor::CancelTool() {
  EditingState& e = E();
  // With no tool chosen nothing happens, so an existing selection survives Escape.
  if (RunStands() || e.scene_ready == 0 || e.current_tool == 0) return;
  host_.SetPrompt("");
  RightReleaseReset(e);
  host_.ToolboxActivate();
  host_.SetSceneCursor(SceneCursor::Scene);
  // The rebuild takes the rubber shape of a half-made element away.
  host_.RebuildScene();
}

bool SceneEditor::RunNoteProgram(int note, bool during_run) {
  EngineHost* h = host_.Engine();
  // A host without an engine runs no program and reports success, so the caller carries on.
  if (!h) return true;
  EngineGlobals& eng = model_.engine;
  h->jisuan_du_liang();
  ProgramError error;
  // Programs are numbered one above the notes: note 0 runs program 1. A nonzero result is success.
  if (h->exec_cx(note + 1, error) != 0) return true;
  // The engine is halted before the editor opens, so the run does not advance behind it.
  eng.engine_running = 0;
  // True from the editor ends the run, and the false returned here tells the caller to stop its
  // follow-up.
  if (h->ShowProgramEditor(error.program, error.line, ProgramErrorNotice(error))) {
    SpeedButton2Click(model_, *h);
    return false;
  }
  // Otherwise the run resumes, but only for a call made during a run with a snapshot held.
  if (during_run && eng.snapshot_held == 1) {
    eng.engine_running = 1;
    h->RunStateChanged();
  }
  return true;
}

}  // namespace mech::edit
