#pragma once
// Scene editing with the mouse: the select-mode hit-test, the hover
// feedback, the creation of every element kind by presses, the rubber
// shapes between presses, dragging and reshaping, and the release. The
// editor acts on a model, its editing state and the render surfaces from
// plain mouse events; whatever needs a window (the status bar, the cursor,
// dialogs, the component box) goes through EditorHost, which a window
// implements and a test scripts.
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "mechanics/model/model.h"
#include "mechanics/model/tick.h"
#include "mechanics/render/scene_transform.h"
#include "mechanics/render/scene_view.h"

namespace mech::edit {

struct ToolButton;

enum class Button { Left, Right, Middle };
// The answer of the track-position dialog: leave the ball where it was
// dropped, seat it against the track, or thread it on the track.
enum class TrackSeat { Custom, Against, Threaded };
enum class SceneCursor { Scene, Hand, None };

// What an element's property dialog did with a new or existing element.
enum class DialogOutcome { NoDialog, Closed };

// The property dialogs of the element kinds, plugged in as they exist. A
// dialog edits record `index` of its kind (Model::edit.current_element) and
// tells by the record whether it was confirmed, as the element dialogs do
// (an empty name, a used flag left 0, a moving object's kind set to 0).
class DialogHooks {
 public:
  using Dialog = std::function<void(Model& model, int index)>;
  void Set(int kind, Dialog dialog) { dialogs_[kind] = std::move(dialog); }
  bool Has(int kind) const { return dialogs_.count(kind) != 0; }
  // Runs the dialog of `kind`; NoDialog when none is plugged in.
  DialogOutcome Run(int kind, Model& model, int index) const;
  // The same dialog driven unshown (load, then OK), as paste does.
  void SetHidden(int kind, Dialog dialog) { hidden_[kind] = std::move(dialog); }
  DialogOutcome RunHidden(int kind, Model& model, int index) const;

 private:
  std::map<int, Dialog> dialogs_;
  std::map<int, Dialog> hidden_;
};

// The window side of the editor. Every call has a harmless default, so a
// test or a headless tool needs to override only what it watches.
class EditorHost {
 public:
  virtual ~EditorHost() = default;
  // Rebuild of the design-time scene (prepar_obj) and its repaint.
  virtual void RebuildScene() {}
  // The scene picture changed outside a rebuild (rubber shapes, outlines).
  virtual void SceneDrawn() {}
  // The prompt panel of the status bar (the second panel).
  virtual void SetPrompt(const std::string&) {}
  virtual std::string Prompt() const { return {}; }
  // The coordinate read-out (the first panel).
  virtual void SetCoordinates(const std::string&) {}
  virtual void SetSceneCursor(SceneCursor) {}
  // The window's own cursor (hidden while the origin follows the pointer).
  virtual void SetWindowCursor(SceneCursor) {}
  // The component box shows the current tool's button.
  virtual void ToolboxActivate() {}
  // The coordinate-scale dialog, shown modally; it sets scene_ready on OK.
  virtual void ShowScaleDialog(Model&) {}
  // A scene came into being after the scale dialog (menus, component box).
  virtual void SceneBecameReady() {}
  // The scale dialog was cancelled: the experiment has no file any more.
  virtual void SceneAbandoned() {}
  // The origin cross in drag style (exclusive-or), Draw_Cross(1).
  virtual void DrawOriginCross() {}
  // Where the wood textures are read from.
  virtual std::string ProgramFolder() const { return {}; }
  // The update cycle after an edit: measurements, program 0, write-back.
  virtual void UpdateCycle(Model&) {}
  // Write-back of the element-bound variables into the scene.
  virtual void WriteBack(Model&) {}
  // The in-place value editor: its text while it is shown (false when hidden).
  virtual bool InPlaceEditorText(std::string&) { return false; }
  virtual void HideInPlaceEditor() {}
  // The end of a select-mode release, after the rebuild (a dragged point
  // charge takes its equipotential and field lines with it).
  virtual void AfterRelease(Model&) {}
  // The engine's view of the window, for note programs; none in a bare host.
  virtual EngineHost* Engine() { return nullptr; }
  // The run frame drawn again where the run stands.
  virtual void RunFrameRepaint() {}
  virtual void OpenPopupMenu() {}
  // The track-position dialog; screen point (-1, -1): where it last stood.
  virtual TrackSeat AskTrackSeat(int /*x*/, int /*y*/) { return TrackSeat::Custom; }
  // Shows the in-place value editor over a note.
  virtual void OpenInPlaceEditor(int /*left*/, int /*top*/, int /*width*/, const std::string& /*value*/,
                                 const gfx::Font& /*font*/) {}
  // The most pixels function object `slot`'s plot may have before the
  // experiment's pictures are more than its file may hold.
  virtual uint64_t FunGraphPixelsAllowed(const Model&, int /*slot*/) { return UINT64_MAX; }
};

// Whether a name may name an element: not empty, no ".", ",", blank or
// braces (they would break variable ownership and note references).
bool ValidElementName(const std::string& name);
// Records of moving objects, auxiliary points and attribute entries that
// bear `name`.
int ElementNameUsers(const Model& model, const std::string& name);
// Deletes the variables owned by `owner` (the part before the first ".").
void DeleteVariablesOf(Model& model, const std::string& owner);
// The close-up of the element table of `kind`.
void CompactElementTable(Model& model, int kind);

// Screen point of a world point, unrounded.
inline double ScreenXOf(const ExperimentSettings& s, double x) { return s.origin_x + x / s.scale; }
inline double ScreenYOf(const ExperimentSettings& s, double y) { return s.origin_y - y / s.scale; }
inline double WorldXOf(const ExperimentSettings& s, int X) { return WorldX(s, X); }
inline double WorldYOf(const ExperimentSettings& s, int Y) { return WorldY(s, Y); }

// What a select-mode press takes.
struct Hit {
  int kind = 0;    // selected_kind
  int index = 0;   // current_element
  int handle = 0;  // grabbed_handle
  bool sets_drag = false;
  int drag_x = 0, drag_y = 0;
  bool sets_offset = false;
  // Rows whose element is outlined after the rebuild: the outline box.
  bool outline = false;
  int outline_l = 0, outline_t = 0, outline_r = 0, outline_b = 0;
};

// The select-mode hit-test: the first row of the fixed order that the
// point hits (the origin when none does).
Hit HitTest(Model& model, const RenderSurfaces& surfaces, int X, int Y);
// The element under the point for the popup menu (kind 0 when none).
Hit PopupHit(Model& model, const RenderSurfaces& surfaces, int X, int Y);
// Whether a press at the point in select mode would take an element or a
// handle (the hover feedback's hand cursor).
bool HoverHit(Model& model, const RenderSurfaces& surfaces, int X, int Y);
// Whether the one-line note's text box, as drawn, holds the point; the
// index of the first note whose box does, or -1.
bool InNote(const ZHU_SHI& note, int X, int Y);
int NoteAt(const Model& model, int X, int Y);
// Ball-like object or slider under the point for the attached kinds (pick
// offsets as stored), skipping `skip`; -1 when none.
int AttachObjectAt(const Model& model, int X, int Y, int skip = -1);
// Whether the point lies inside slope o's triangle.
bool InSlope(const S_OBJ& o, int X, int Y);
// Whether the point lies in o's pixel box (balls, sliders and plates follow
// the zoom).
bool InPixelBox(const S_OBJ& o, double zoom, int X, int Y);
// Whether the point lies on o's picture as stored (no zoom), and inside the
// triangle for a slope.
bool OnObjectPicture(const S_OBJ& o, int X, int Y);
// Screen tip of auxiliary point i's vector.
void VectorTip(const Model& model, int i, double& tx, double& ty);

// Default name of a new element of `kind` (N1 to N3): the name word, the
// raised counter, raised again while the name is taken.
std::string DefaultName(Model& model, int kind, int subkind, int slot);

// The coordinate-scale dialog's check: the scale from the distance the
// 100-pixel bar stands for. Empty when accepted (scale, time step and
// scene_ready set); otherwise the message to show, and nothing is stored.
std::string ApplyScaleText(Model& model, const std::string& distance_text);

// The start-up note font (the main window's hidden label 注释字体).
struct NoteFont {
  std::string name;
  uint8_t charset = 0;
  int32_t color = 0;
  int32_t height = 0;
  uint8_t pitch = 0;
  int32_t size = 0;
  uint8_t style = 0;
};
// The note font into the free records of the notes, multi-line notes and
// auxiliary points, which a new one takes its font from; a held record
// keeps the font its lesson stores.
void FillFreeNoteFonts(Model& model, const NoteFont& font);
// A record's font fields and font name from the note font, in `color`.
template <class R>
void SetNoteFont(R& r, const NoteFont& f, int32_t color) {
  r.font_charset = f.charset;
  r.font_color = color;
  r.font_height = f.height;
  r.font_pitch = f.pitch;
  r.font_size = f.size;
  r.font_style = f.style;
  r.font_name = f.name;
}

class SceneEditor {
 public:
  SceneEditor(Model& model, RenderSurfaces& surfaces, SceneRenderer& renderer, EditorHost& host,
              const DialogHooks& dialogs);

  // Image1's events.
  void MouseDown(Button button, int X, int Y);
  void MouseMove(int X, int Y);
  void MouseUp(Button button, int X, int Y);

  // Chooses a tool as the create menu does: the selection is cleared and
  // any creation in progress is abandoned.
  void ChooseTool(int code, int subkind = 0);
  // A component-box button: its prompt, its tool and sub-kind, and the
  // selection cleared unless the button keeps it.
  void PressToolButton(const ToolButton& button);

  // Image1's double-click.
  void DblClick();
  // Escape over the scene: the chosen tool and any creation half made are
  // given up, as a right-button release gives them up.
  void CancelTool();

  // The editing commands on the selection (selected_kind, current_element).
  void Copy();
  bool Cut();
  bool Paste();
  bool Delete();
  void Properties();
  // Whether the properties command has a dialog for `kind`.
  bool HasProperties(int kind) const;
  // Seats dropped ball i on plates, slopes and tracks.
  void SeatOnTracks(int i);

  // Whether a run or a pause stands (no editing then).
  bool RunStands() const;

  // The note font new notes get.
  NoteFont note_font;

  // The wood textures of plates, slopes and sliders, loaded once (the
  // files, or a grain when they cannot be read); the object dialog cuts
  // its pictures from the same ones.
  void LoadWoodTextures() { EnsureWoodTextures(true); }

 private:
  friend struct EditorTestAccess;
  EditingState& E() { return model_.edit; }
  const ExperimentSettings& S() const { return model_.settings; }

  // mouse-down parts
  void PlaceOrigin();
  void SelectPress(int X, int Y);
  void CreatePress(int X, int Y);
  bool CommitInPlaceEdit();
  // creation
  void CreateMovingObject(int X, int Y);
  void CreateOneClickElement(int X, int Y);
  void CreateRegion(int X, int Y);
  void CreateTrack(int X, int Y);
  void PickFirstObject(int X, int Y, const std::string& next_prompt);
  void CreateHanging(int X, int Y);
  void CreateConnecting(int X, int Y);
  void CreateRope(int X, int Y);
  void CreateNailOrPulley(int X, int Y);
  void CreateAuxPoint(int X, int Y);
  void CreateNote(int X, int Y);
  void CreateMultiLineNote(int X, int Y);
  void CreateFunGraph(int X, int Y);
  void PickOutputObject(int X, int Y);
  void MeasureOne(int X, int Y);
  void MeasureMany(int X, int Y);
  // The completion C1..C12 of a table kind; `write` fills the record.
  // Returns false when refused.
  bool CompleteElement(const std::function<void(int slot)>& write);
  int FreeSlot(int kind) const;
  void AddAttributes(int kind, const std::string& name);
  void RefusalMessage(const std::string& text);
  void PlainMessage(const std::string& text);
  // The rubber shape of the current creation to (X, Y), in exclusive-or.
  void DrawRubber(int X, int Y);
  bool RubberListed() const;
  // One drawing of the rubber shape to (X, Y) with the tool's pen.
  void RubberShape(int X, int Y);
  // The rope's fixed line through the pulleys chosen so far, in copy mode.
  void RopePolyline();
  void RubberAfterPress(int X, int Y);
  // dragging
  void DragStep(int X, int Y);
  void DragRegion(ElementTableBase& table, int slot, int dx, int dy, bool circular);
  void ResizePlate(S_OBJ& o, int X, int Y);
  void ResizeSlope(S_OBJ& o, int X, int Y);
  void SlopeFollowUp(int slope);
  void ResizeFunGraph(int X, int Y);
  void DragVectorTip(int Dx, int Dy);
  // pictures
  void EnsureWoodTextures(bool both);
  void BuildObjectPicture(int i);
  void BuildPlatePicture(S_OBJ& o, gfx::Bitmap& b);
  void BuildSlopePicture(S_OBJ& o, gfx::Bitmap& b);
  void BuildSliderPicture(int i);
  // hover
  void Hover(int X, int Y);
  void OutlineSelection(const Hit& hit);

  Model& model_;
  RenderSurfaces& surfaces_;
  SceneRenderer& renderer_;
  EditorHost& host_;
  const DialogHooks& dialogs_;
  // What the model's copy buffer has no slot for: a moving object's
  // picture with its animation and the frame it shows, a nail, a pulley.
  gfx::Bitmap copy_bitmap_;
  std::unique_ptr<gfx::GifImage> copy_gif_;
  int copy_gif_frame_ = 0;
  uint32_t copy_gif_clock_ = 0;
  DING_ZI copy_nail_;
  HUA_LUN copy_pulley_;

  // Where the last select press was and whether a drag step followed it: a
  // click that moved nothing commits nothing.
  int press_x_ = 0, press_y_ = 0;
  bool dragged_ = false;
  // What the function object whose corner is held may grow to, asked once
  // when it is grabbed: the rest of the experiment stands still meanwhile.
  uint64_t fun_graph_room_ = UINT64_MAX;

  // A note's program from a click; false when the run was stopped.
  bool RunNoteProgram(int note, bool during_run);
};

}  // namespace mech::edit
