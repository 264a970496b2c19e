#pragma once
// The circuit player's scene: the one object that owns every element model
// (through the engine's scene), every picture, curve and text annotation of
// the open experiment, lists its variables, and holds the editing state
// (selection, copy buffer, the wire being drawn, the black box). It paints
// the board after every solved computation and whenever the window asks.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "circuit/frames/frame_cache.h"
#include "circuit/engine/circuit_scene.h"
#include "circuit/pictures/graphics_entity.h"
#include "circuit/pictures/graphics_impl.h"
#include "circuit/pictures/graphics_line.h"
#include "circuit/scene/annotations.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/canvas.h"
#include "platform/text/string_list.h"

namespace circuit {

class TClock;
class Variable;
class Wire;

// The part of the board the scene clears and paints, whatever the window's size.
inline constexpr int kBoardWidth = 1200;
inline constexpr int kBoardHeight = 800;
// Points a wire being drawn can have.
inline constexpr int kMaxWirePoints = 100;
// What a closed black box shows.
inline constexpr gfx::Color kBlackBoxColor = gfx::clBlack;
// Shown when a command would change what the closed black box holds.
inline constexpr const char* kMsgBlackBoxNoChange = "黑箱没有打开，其中的内容不能改动。";
// The bell's component type.
inline constexpr ComponentType kBellType = 25;
// The Shift key in the shift state of a board click (the platform's bit).
inline constexpr unsigned kShiftHeld = 1;

class TManager : public CircuitScene {
 public:
  TManager();
  // Frees the time and user variables, the models (whose own variables go
  // with them), the pictures, curves and texts, in that order.
  ~TManager() override;

  void SetMatrix(Matrix* m) { matrix = m; }
  void SetHistory(CommandHistoryManager* h) { history = h; }
  void SetCanvas(gfx::Canvas* c) { canvas = c; }

  // Clears the board to white (1200 x 800), then draws the texts, the
  // curves and the pictures in list order, silences the bells when none
  // rings, draws the wire being drawn and the closed black box: filled
  // over everything it holds, the texts of the pictures it meets left out,
  // marked in red while it is selected.
  void PaintScene() override;

  // Whether a command on the selection would reach into the closed box: the
  // box is selected as a whole, or a selected object meets it. Such a
  // command changes nothing (zoom, turn, view, labels, wire style, arrows,
  // repair, delete) and says why; a drag moves nothing unless the box goes
  // with it.
  bool SelectionReachesClosedBox() const;
  // Says that the closed box's content can't be changed; true when it did,
  // i.e. the selection reaches into the box.
  bool RefuseInClosedBox();

  // The time one computation stands for: the shortest time step of the
  // capacitors and coils on the board, in seconds; 0 when there is none.
  double StepSeconds() const;

  // Appends the picture and its model (both owned from now on) and, for a
  // component, the potential and current variables of each terminal; a
  // user formula that names one of them (the whole name) binds it, at once
  // or when the batch open now ends.
  void AddEntity(Graphics_Impl* picture, Circuit_Impl* model);
  // Held while several objects come onto the board at once (a paste, an
  // undo or a redo): the formulas that name what they bring are bound once,
  // when the last batch held ends, not once for every component.
  class FormulaBatch {
   public:
    explicit FormulaBatch(TManager& manager) : manager_(manager) { ++manager_.formula_batches_; }
    ~FormulaBatch();
    FormulaBatch(const FormulaBatch&) = delete;
    FormulaBatch& operator=(const FormulaBatch&) = delete;

   private:
    TManager& manager_;
  };
  // Removes and frees the picture and its model with everything that hangs
  // on them: a component's wires, the variables of its terminals in every
  // text and curve, and any mention in the selection, the copy buffer and
  // the wiring state. An object that is not listed is left alone. The user
  // formulas that read the component stay, their names bound to what is
  // left (a name nobody bears reads 0), and they are worked out again.
  void RemoveEntity(Graphics_Impl* picture, Circuit_Impl* model);
  void AddText(BText* t);
  void AddCurve(Curve* c);
  void AddVariable(Variable* v);
  void RemoveText(BText* t);
  void RemoveCurve(Curve* c);
  Variable* FindVariable(const std::string& name) const;
  std::vector<Variable*>& GetVariables() { return variables; }
  int SelectionCount() const;
  int CopyBufferCount() const;
  void Undo();
  void Redo();

  // Appends a point to the wire being drawn; false (and nothing kept) once
  // it has kMaxWirePoints.
  bool AddWirePoint(int x, int y);

  // The type's frames in the shared frame cache, read the first time the
  // type is asked for (FrameLoadError when a frame cannot be read).
  void LoadTypeFrames(ComponentType code, const std::string& type_name);

  // --- editing the board ---
  // Defined by the editing library (circuit/edit), which every program that
  // edits links; the scene itself never calls them.
  //
  // Selection: a rubber band (true when it met something; refused while it
  // touches the closed black box), a click (true when the selection may be
  // dragged from the point; it also records the ends of a wire being
  // drawn), and the one current element of the properties command.
  bool SelectInRect(int left, int top, int right, int bottom);
  bool SelectAt(int x, int y);
  void PickCurrentObject();
  // Moves the selection (and the live point of a wire being drawn).
  void DragSelection(int dx, int dy);
  // One step of drawing a wire for a board press: bend points, the finished
  // wire (recorded for undo and computed), or the wire abandoned.
  void WireClick(MouseButton button, unsigned shift, int x, int y);
  // Forgets the wire being drawn: no points, no ends, not wiring.
  void ResetWireDrawing();
  // Links a wire element again to the parts its end names name and puts its
  // picture's ends on their terminals; false (and nothing linked) when a
  // part is not on the board.
  bool ReconnectWire(Graphics_Line* picture, Wire* wire);
  // The copy buffer from the selection; pasting copies of it, renamed and
  // rewired, `dx`, `dy` away; deleting the selection (with undo).
  void CopySelection();
  void Paste(int dx, int dy);
  void DeleteSelection();
  // Commands on every selected picture.
  void ZoomSelection(double factor);
  void RotateSelection();
  void ToggleView();
  void ToggleLabels();
  void ToggleWireStyle();
  void ToggleCurrentDirection();
  void RepairSelection();
  // Works the selected picture under the last press (a switch toggles, a
  // dial turns), restarting the experiment's time; else resets a curve's
  // scales; else picks the current object.
  void DoubleClick();
  // Whether the object lies in the closed black box (false while it is open).
  bool InClosedBlackBox(const Graphics_Impl& picture) const;
  // The variables the variable lists may show: none of an element whose
  // picture lies in the closed black box.
  std::vector<Variable*> ListedVariables() const;

  // The dialogs of a curve and of a text, for the object picked as current;
  // they are given ListedVariables(). Unset, nothing opens.
  std::function<void(Curve&, const std::vector<Variable*>&)> showCurveDialog;
  std::function<void(BText&, const std::vector<Variable*>&)> showTextDialog;

  // --- documented state ---
  MouseButton lastButton = MouseButton::Left;
  int lastClickX = 0;
  int lastClickY = 0;
  bool wiring = false;
  bool wireFinished = false;
  unsigned lastShift = 0;
  bool suppressPopup = false;
  Circuit_Impl* currentModel = nullptr;
  Graphics_Impl* currentEntity = nullptr;
  TClock* clock = nullptr;                   // the main window's
  const text::StringList* dataInfo = nullptr;  // DATA_IMFO lines, the main window's
  const text::StringList* bmpInfo = nullptr;   // BMP_IMFO lines, the main window's
  FrameCache* frames = nullptr;              // the main window's
  FrameSource frameSource;                   // where the frames are read from
  std::unique_ptr<gfx::Bitmap> blackBoxPicture;
  gfx::Rect blackBoxRect;
  std::string blackBoxPassword;
  bool blackBoxClosed = false;
  bool blackBoxHit = false;
  CommandHistoryManager* history = nullptr;  // the main window's
  gfx::Canvas* canvas = nullptr;
  std::vector<Graphics_Impl*> entities;  // owning; painted in this order
  std::vector<Curve*> curves;            // owning
  std::vector<BText*> texts;             // owning
  std::vector<Variable*> variables;      // the time and user variables owned; element variables go with their element
  gfx::Rect selectRect;
  std::vector<Graphics_Impl*> selectedEntities;
  std::vector<Curve*> selectedCurves;
  std::vector<BText*> selectedTexts;
  std::vector<Graphics_Impl*> copiedEntities;
  std::vector<Curve*> copiedCurves;
  std::vector<BText*> copiedTexts;
  Circuit_Impl* wireStartModel = nullptr;
  Graphics_Impl* wireStartEntity = nullptr;
  int wireStartTerminal = 0;
  Circuit_Impl* wireEndModel = nullptr;
  Graphics_Impl* wireEndEntity = nullptr;
  int wireEndTerminal = 0;
  std::array<gfx::Point, kMaxWirePoints> wirePoints{};
  int wirePointCount = 0;

 protected:
  // The user formulas the computation's elements notified, each once.
  void EvaluateDependents() override;
  void PlotCurves() override;

 private:
  void PaintClosedBox(gfx::Canvas& c) const;
  void ForgetVariablesOf(Circuit_Impl* model);
  // Binds the user formulas' names against the list as it is now; each is
  // worked out again at the next computation.
  void PlaceFormulas();
  void Forget(Graphics_Impl* picture, Circuit_Impl* model);
  void FreeWire(Graphics_Line* wire, Graphics_Entity* keep);

  int formula_batches_ = 0;
  // The names of the variables brought while a batch is held.
  std::vector<std::string> held_names_;
};

}  // namespace circuit
