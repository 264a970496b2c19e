#pragma once
// The undo commands of the board. A command refers to the scene's own
// objects while they are on the board and holds private copies while they
// are off it: an undone creation, a deletion not undone.
//
// A creation and a later deletion of the same objects share their slots:
// whichever of them puts copies in the place of the objects, the other
// deals with those copies from then on.
#include <memory>
#include <string>
#include <vector>

#include "circuit/pictures/graphics_impl.h"
#include "circuit/scene/history.h"
#include "platform/text/string_list.h"

namespace circuit {

class BText;
class Curve;
class Graphics_Entity;
class Graphics_Line;
class TManager;

// The kinds of command the history tells apart.
inline constexpr const char* kCreateCommand = "创建";
inline constexpr const char* kDeleteCommand = "删除";
inline constexpr const char* kCreateTextCommand = "创建文本";
inline constexpr const char* kDeleteTextCommand = "删除文本";
inline constexpr const char* kCreateCurveCommand = "创建曲线";
inline constexpr const char* kDeleteCurveCommand = "删除曲线";

// What a redo or an undo shows when it cannot put a wire back because a
// component the wire joins is no longer on the board; the wire is dropped.
inline constexpr const char* kMsgWireNotRestored = "导线所连接的器件已不在电路中，该导线未能恢复。";

// One picture with its element.
struct HeldPicture {
  Graphics_Impl* picture = nullptr;
  Circuit_Impl* model = nullptr;
};
using PictureSlot = std::shared_ptr<HeldPicture>;

class DeleteGiCommand;

// Components and wires made on the board (a wire drawn, a paste, a
// component created at a point).
class CreateGiCommand : public Command {
 public:
  // After the objects were added to the scene.
  CreateGiCommand(TManager* manager, Graphics_Impl* picture, Circuit_Impl* model);
  CreateGiCommand(TManager* manager, const std::vector<Graphics_Impl*>& pictures,
                  const std::vector<Circuit_Impl*>& models);
  // Frees the copies it holds while undone.
  ~CreateGiCommand() override;

  // Puts the held copies on the board (a lone wire linked again first).
  void Execute() override;
  // Takes the objects off the board, keeping copies; several objects keep
  // the wires that join two of them, rebuilt between the copies.
  void Unexecute() override;
  void NoteLater(Command& later) override;
  void Forget(const Command* gone) override;

  std::vector<Graphics_Impl*> pictures() const;
  std::vector<Circuit_Impl*> models() const;

  TManager* manager;
  std::vector<PictureSlot> slots;  // the objects, as `pictures` and `models`
  bool undone = false;
  bool redone = false;
  DeleteGiCommand* laterDelete = nullptr;
};

// Components and wires deleted from the board.
class DeleteGiCommand : public Command {
 public:
  // Before the objects are removed from the scene (the caller removes them).
  DeleteGiCommand(TManager* manager, Graphics_Impl* picture, Circuit_Impl* model);
  DeleteGiCommand(TManager* manager, const std::vector<Graphics_Impl*>& pictures,
                  const std::vector<Circuit_Impl*>& models);
  // Frees the copies it holds while the deletion stands.
  ~DeleteGiCommand() override;

  // Deletes the objects again, keeping fresh copies.
  void Execute() override;
  // Puts the copies back: components first, then the wires linked to them.
  void Unexecute() override;
  void Forget(const Command* gone) override;

  TManager* manager;
  std::vector<PictureSlot> copies;  // the copies, as `copies` and `copyModels`
  bool deleted = false;
  bool restored = false;
  // What was deleted, kept only to be compared with later.
  std::vector<Graphics_Impl*> deletedPictures;
  std::vector<Circuit_Impl*> deletedModels;
  std::vector<CreateGiCommand*> creates;  // creations whose objects this deleted
};

// A change of an element's parameters in its properties dialog: the values
// before and after, found again by the element's name.
class ChangeGiCommand : public Command {
 public:
  // Before the new parameters are applied.
  ChangeGiCommand(TManager* manager, Graphics_Impl* picture, Circuit_Impl* model);

  void Execute() override;
  void Unexecute() override;

  // Line 0 the element's name, line 1 the label of its type, then its values.
  static void SaveParameters(text::StringList& list, Circuit_Impl* model, Graphics_Impl* picture);
  // Applies the values by the label on line 1; an unknown label changes nothing.
  static void RestoreParameters(const text::StringList& list, Circuit_Impl* model, Graphics_Impl* picture);

  text::StringList before;
  text::StringList after;
  TManager* manager;

 private:
  // The element of the name on line 0 and its picture; false when gone.
  bool Find(const text::StringList& list, Circuit_Impl*& model, Graphics_Impl*& picture) const;
};

class DeleteBtCommand;
class DeleteCuCommand;

// A text made on the board (pasted or created at a point).
class CreateBtCommand : public Command {
 public:
  CreateBtCommand(TManager* manager, BText* text);
  ~CreateBtCommand() override;
  void Execute() override;
  void Unexecute() override;
  void NoteLater(Command& later) override;
  void Forget(const Command* gone) override;
  BText* text() const { return *slot; }

  TManager* manager;
  std::shared_ptr<BText*> slot;
  bool undone = false;
  bool redone = false;
  DeleteBtCommand* laterDelete = nullptr;
};

class DeleteBtCommand : public Command {
 public:
  DeleteBtCommand(TManager* manager, BText* text);
  ~DeleteBtCommand() override;
  void Execute() override;
  void Unexecute() override;
  void Forget(const Command* gone) override;
  BText* copy() const { return *slot; }

  TManager* manager;
  std::shared_ptr<BText*> slot;  // the copy while deleted, the text on the board while restored
  bool restored = false;
  bool deleted = false;
  BText* deletedObject;  // compared only
  std::vector<CreateBtCommand*> creates;
};

// A curve made on the board.
class CreateCuCommand : public Command {
 public:
  CreateCuCommand(TManager* manager, Curve* curve);
  ~CreateCuCommand() override;
  void Execute() override;
  void Unexecute() override;
  void NoteLater(Command& later) override;
  void Forget(const Command* gone) override;
  Curve* curve() const { return *slot; }

  TManager* manager;
  std::shared_ptr<Curve*> slot;
  bool undone = false;
  bool redone = false;
  DeleteCuCommand* laterDelete = nullptr;
};

class DeleteCuCommand : public Command {
 public:
  DeleteCuCommand(TManager* manager, Curve* curve);
  ~DeleteCuCommand() override;
  void Execute() override;
  void Unexecute() override;
  void Forget(const Command* gone) override;
  Curve* copy() const { return *slot; }

  TManager* manager;
  std::shared_ptr<Curve*> slot;
  bool restored = false;
  bool deleted = false;
  Curve* deletedObject;  // compared only
  std::vector<CreateCuCommand*> creates;
};

// Hands a command whose edit was just carried out to the manager's history
// (or frees it when there is none).
void RecordCommand(TManager& manager, Command* command);

// A byte's value in decimal.
std::string ByteToText(unsigned char value);

// Where the two ends of a wire element lie among the given components
// (null entries are skipped): the component's index and its terminal
// number, {-1, 0} for an end on none of them. Later matches win.
struct WireEnd {
  int component = -1;
  int terminal = 0;
};
void FindWireEnds(const Circuit_Impl& wire, const std::vector<Circuit_Impl*>& components, WireEnd& end1,
                  WireEnd& end2);

// A copy of the wire picture joining terminal `ka` of `a` and terminal `kb`
// of `b` with a new wire element (on b's id counter); the copy rests on both.
Graphics_Line* RebuildWire(const Graphics_Line& source, Graphics_Entity& a, int ka, Graphics_Entity& b,
                           int kb);

// A copy of the picture with a copy of its element; a wire's copy is linked
// to nothing (it is linked again by name when it returns to the board).
HeldPicture CopyOf(const Graphics_Impl& picture);
// Takes the objects off the board and frees them, the wires first: a
// component takes its own wires along when it goes.
void RemoveFromBoard(TManager& manager, const std::vector<HeldPicture>& objects);
// Frees a picture that is not on the board, with its element.
void FreeHeld(HeldPicture& held);

}  // namespace circuit
