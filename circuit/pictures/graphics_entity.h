#pragma once
// The picture of one component on the board. It shows one frame of one of
// its two views (the realistic picture view or the circuit-symbol view), each
// a list of frame bitmaps that the component catalogue's frame cache owns;
// several frames show the states of switches, bulbs and the like. The shown
// frame is scaled by the zoom and turned by quarter turns into the work
// image; a device picture may draw on the work image before the common
// drawing puts it on the board with its terminal leads, labels and marks.
//
// Terminals are short leads from the body outwards, laid out by the view's
// terminal text ("*x1,y1,x2,y2*...*": start on the body, then the tip, one
// segment per terminal, pixels of the unturned frame at zoom 1). A lead's
// free end can be pulled out along the lead (its stretched end) to make room
// for wiring. Wire pictures attached to a terminal follow it whenever the
// picture moves, zooms or turns.
#include <cmath>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "circuit/documents/experiment_text.h"
#include "circuit/pictures/graphics_impl.h"
#include "platform/gfx/bitmap.h"

namespace circuit {

class Graphics_Line;

class Graphics_Entity : public Graphics_Impl {
 public:
  struct Terminal {
    bool mark = false;  // hit by the last hit test
    gfx::Point start;   // where the lead leaves the body
    gfx::Point tip;     // the lead's end as the terminal text lays it out
    gfx::Point end;     // where the lead ends now, on the lead's line
  };
  // One wire end resting on one terminal.
  struct AttachedLine {
    Graphics_Line* wire = nullptr;  // not owned
    int end = 1;                    // 1: the wire's first point, 2: its last
    int terminal = 1;               // 1-based
    int point = 2;                  // 2: at the tip, 1: at the stretched end
  };

  // At (100, 100), zoom 1, no turns, picture view, no labels, no model.
  Graphics_Entity();
  ~Graphics_Entity() override;
  Graphics_Entity(const Graphics_Entity&) = delete;
  Graphics_Entity& operator=(const Graphics_Entity&) = delete;

  // --- frames and views ---
  // Appends a frame (not owned). The first picture frame becomes the shown
  // one and gives the work image its size and pixels; the first symbol frame
  // becomes the symbol view's current frame.
  void AddPictureFrame(const gfx::Bitmap* frame);
  void AddSymbolFrame(const gfx::Bitmap* frame);
  void SetCurrentPicture(const gfx::Bitmap* frame) { current_picture_ = frame; }
  // In the shown view's frame list: the next frame for a step above 0, the
  // previous one otherwise, wrapping at both ends; the image is rendered
  // again at the same zoom and turns.
  virtual void NextFrame(int step);
  // Rebuilds the scaled frames and the work image from the shown frame.
  void RenderImage();

  // --- Graphics_Impl ---
  void Draw(gfx::Canvas& canvas) override;
  bool HitTest(int x, int y) override;
  bool IntersectsRect(int left, int top, int right, int bottom) override;
  void ClickAt(MouseButton button, int x, int y) override;
  void MoveBy(int dx, int dy) override;
  // Ignored when the zoom would leave 0.5 to 4.
  void Zoom(float factor) override;
  void Rotate90() override;
  // Nothing when either view lacks its terminal text.
  void ToggleView() override;
  void SetModel(Circuit_Impl* model) override { model_ = model; }
  Circuit_Impl* GetModel() const override { return model_; }
  Graphics_Impl* Clone() const override;
  std::string GetName() const override { return name_; }
  void SetTerminalTexts(const std::string& picture_text, const std::string& symbol_text) override;
  void ParseTerminals(const std::string& text) override;
  // Flips the name label and the terminal numbers together.
  void ToggleLabels() override;
  void OffsetTerminals(std::span<const int> lengths) override;
  void SetTerminalPoints(std::span<const int> values) override;
  gfx::Point GetPosition() const override { return {x_, y_}; }

  // The component's record: the model's name and type, the picture's place,
  // labels, view, turns, zoom and leads, the model's values of the type and
  // those a device picture keeps itself.
  ComponentRecord Record() const;
  void DumpState(text::StringList* list) const override;

  // The name label: the model's name, then its two label texts as
  // "：t1【t2】" (each part only when there is something to show); a
  // cell's voltage from its + pole to its - pole.
  std::string LabelText() const;

  // --- terminals and wires ---
  // Re-reads the leads from another view's or layout's text, keeping each
  // lead's stretch; terminals beyond the text's segments keep their leads.
  void LoadTerminals(const std::string& text);
  // Zoom without moving the attached wires.
  void ZoomNoFollow(float factor);
  // Puts every attached wire end back on its terminal.
  void FollowTerminals();
  // The 1-based number of the first marked terminal; 0 when none.
  int MarkedTerminal() const;
  void ClearTerminalMarks();
  // Records which terminal each end of the wire rests on (within 4 pixels on
  // both axes); a wire resting on no terminal is not recorded.
  void AttachLine(Graphics_Line* wire);
  // Forgets every record of the wire and unlinks its element from the
  // component's terminal parts.
  void DetachLine(Graphics_Line* wire);
  const std::vector<AttachedLine>& AttachedLines() const { return attached_; }
  // (x1, y1) and (x2, y2) of segment k (1-based) of a terminal text; (0, 0)
  // for a segment the text does not have.
  static gfx::Point TerminalStartPoint(const std::string& text, int k);
  static gfx::Point TerminalEndPoint(const std::string& text, int k);
  // Stretched end minus tip along the lead (0 when they coincide).
  int LeadLength(int k) const;
  // Where terminal k (1-based) ends now, in board pixels.
  gfx::Point TerminalPoint(int k) const;

  // --- state ---
  void SetPosition(int x, int y) {
    x_ = x;
    y_ = y;
  }
  int Width() const { return width_; }
  int Height() const { return height_; }
  double ZoomFactor() const { return zoom_; }
  // The quarter turns made since the picture was last put upright, as
  // counted: a text stores the count, and it is written back as read,
  // whatever its size.
  double QuarterTurns() const { return quarter_turns_; }
  // Where they leave the picture: 0 to 3 quarter turns.
  int Turn() const { return static_cast<int>(std::fmod(quarter_turns_, 4.0)); }
  // A count of `turns` (whole, from 0) read from a text: the picture turned
  // the quarters it leaves over, and the count kept.
  void TurnAsCounted(double turns);
  // A place of the picture (a terminal's end, a corner) on the board, and
  // a board point relative to the picture: held at the ends of the int range
  // for a picture a text puts there.
  gfx::Point OnBoard(const gfx::Point& p) const;
  gfx::Point OnPicture(int x, int y) const;
  bool IsSymbolView() const { return symbol_view_; }
  // The view flag alone (a record restores it before anything is drawn).
  void SetSymbolView(bool symbol) { symbol_view_ = symbol; }
  bool NameLabel() const { return label_flag_; }
  bool NumberLabel() const { return number_flag_; }
  void SetLabels(bool name_label, bool number_label) {
    label_flag_ = name_label;
    number_flag_ = number_label;
  }
  bool Selected() const { return selected_; }
  void SetSelected(bool selected) { selected_ = selected; }
  bool TerminalHit() const { return terminal_hit_; }
  bool ViewChanged() const { return view_changed_; }
  void ClearViewChanged() { view_changed_ = false; }
  const std::string& PictureTerminalText() const { return picture_text_; }
  const std::string& SymbolTerminalText() const { return symbol_text_; }
  const std::vector<Terminal>& Terminals() const { return terminals_; }
  int TerminalCount() const { return static_cast<int>(terminals_.size()); }
  const std::vector<const gfx::Bitmap*>& PictureFrames() const { return picture_frames_; }
  const std::vector<const gfx::Bitmap*>& SymbolFrames() const { return symbol_frames_; }
  const gfx::Bitmap* CurrentPicture() const { return current_picture_; }
  const gfx::Bitmap* CurrentSymbol() const { return current_symbol_; }
  // The shown view's current frame; null when the view has none.
  const gfx::Bitmap* CurrentFrame() const { return symbol_view_ ? current_symbol_ : current_picture_; }
  // The shown view's frames at the present zoom and turns (empty until the
  // first rendering).
  const std::vector<gfx::Bitmap>& RenderedFrames() const {
    return symbol_view_ ? scaled_symbol_ : scaled_picture_;
  }
  // The shown frame scaled and turned (null until first rendered).
  const gfx::Bitmap* RenderedImage() const { return rendered_.get(); }
  // What Draw puts on the board; device pictures draw on it first.
  gfx::Bitmap& WorkImage() { return work_; }
  const gfx::Bitmap& WorkImage() const { return work_; }

 protected:
  // The common part of every copy that keeps its class: model clone,
  // frames, shown frame, position, labels, terminals, zoom, turns, view and
  // leads, in the order that gives the copy the source's layout.
  void CopyInto(Graphics_Entity& copy) const;
  template <class Picture>
  Picture* CopyAs() const {
    auto* copy = new Picture();
    CopyInto(*copy);
    return copy;
  }
  std::string name_ = kComponentPictureName;
  // Device pictures that lay their leads out again: the leads go back to
  // zoom 1 and the common zoom is applied once more, the face left as it is.
  void ReapplyZoom();
  // The symbol view's shown frame (a device that draws its own frames).
  void SetCurrentSymbol(const gfx::Bitmap* frame) { current_symbol_ = frame; }

 private:
  void ScaleTerminals(float factor);
  void TurnTerminals();

  bool number_flag_ = false;
  bool symbol_view_ = false;
  bool label_flag_ = false;
  bool selected_ = false;
  bool terminal_hit_ = false;
  Circuit_Impl* model_ = nullptr;
  const gfx::Bitmap* current_picture_ = nullptr;
  std::vector<const gfx::Bitmap*> picture_frames_;
  std::vector<const gfx::Bitmap*> symbol_frames_;
  std::string picture_text_;
  std::string symbol_text_;
  const gfx::Bitmap* current_symbol_ = nullptr;
  std::vector<AttachedLine> attached_;
  std::vector<gfx::Bitmap> scaled_picture_;
  std::vector<gfx::Bitmap> scaled_symbol_;
  gfx::Bitmap work_;
  std::unique_ptr<gfx::Bitmap> rendered_;
  // Whole, from 0; a double holds any count a text stores.
  double quarter_turns_ = 0;
  double zoom_ = 1.0;
  bool view_changed_ = false;
  std::vector<Terminal> terminals_;
  int x_ = 100;
  int y_ = 100;
  int width_ = 0;
  int height_ = 0;
};

// The cells, batteries and supplies: their + pole is terminal 1.
inline bool IsCellType(ComponentType code) { return code >= 1 && code <= 7; }

// A copy of the bitmap turned q quarter turns clockwise on the screen.
gfx::Bitmap TurnBitmap(const gfx::Bitmap& source, int q);

}  // namespace circuit
