/*
 * Answers from a snapshot of the window's state whether one command may be used. Available reduces
 * the context to a few flags (a scene exists, a run is held, something is selected, the selection
 * can be copied), and a switch then picks the flag or combination that governs the command.
 * Nothing is stored here, so the answer depends on the arguments alone and the caller has to ask
 * again after a state change.
 */
#include "mechanics/app/command_availability.h"

namespace mech {

namespace {
// Refused by the popup's copy, cut and properties only; the Copy, Cut and Properties commands do
// not test for it.
constexpr int kMovingObjectMeasurement = 101;
}

// Kind 0 also gives true, since only the listed kinds are refused; Available therefore tests for a
// selection before it asks.
bool CopyableKind(int kind) {
  switch (kind) {
    case 12: case 13: case 16: case 17: case 18: case 19:
      return false;
    default:
      return true;
  }
}

bool Available(Command command, const CommandContext& c) {
  const bool scene = c.phase != WindowPhase::NoScene;
  const bool run = c.phase == WindowPhase::Running || c.phase == WindowPhase::Paused;
  // True for the Design phase alone: Paused has a scene too, but run is set there and turns this
  // off.
  const bool design = scene && !run;
  const bool selected = c.selected_kind != 0;
  const bool copyable = selected && CopyableKind(c.selected_kind);
  switch (command) {
    case Command::New:
    case Command::Open:
    case Command::BrowseOpen:
    case Command::ButtonNew:
    case Command::ButtonOpen:
      // Does not ask for a scene: without one these must stay usable, or there would be no way to
      // get the first.
      return !run;
    // What a run would write is not the experiment: saving, compiling and
    // the courseware wait for Stop.
    case Command::Save:
    case Command::SaveAs:
    case Command::Compile:
    case Command::Courseware:
    case Command::ExportAnimation:
    case Command::ButtonSave:
      return design;
    case Command::SavePicture:
    case Command::PrintSetup:
    case Command::Print:
    case Command::ButtonPrint:
      return scene;
    case Command::Exit:
    case Command::Help:
    case Command::About:
    case Command::ButtonHelp:
    case Command::PopupDrawingBoard:
    case Command::ButtonCopy:
    case Command::ButtonPaste:
    case Command::ButtonDelete:
    case Command::ButtonProperties:
      return true;
    case Command::ViewHints:
    case Command::ButtonUndo:
    case Command::ButtonRedo:
      return false;  // hidden items and buttons without an action
    case Command::EditMenu:
    case Command::Settings:
    case Command::ButtonSettings:
    case Command::Create:
    case Command::AdjustParameters:
    case Command::BackColor:
    case Command::PlacePicture:
    case Command::ClearPicture:
    case Command::Equipotential:
    case Command::FieldLines:
    case Command::DrawingBoard:
    case Command::MeasureMenu:
    case Command::Measure:
    case Command::ProgramMenu:
    case Command::VariableEditor:
    case Command::ProgramEditor:
    case Command::ViewMenu:
    case Command::ViewToolbar:
    case Command::ViewToolbox:
    case Command::ViewStatusBar:
    case Command::ZoomIn:
    case Command::ZoomOut:
      return design;
    case Command::RunMenu:
    case Command::RunItem:
    case Command::StopItem:
    case Command::PauseItem:
    case Command::RealTimeOutput:
    case Command::StrobeData:
    case Command::CurveWindow:
    case Command::ButtonRun:
      return scene;
    case Command::ButtonStop:
    case Command::ButtonPause:
      return run;
    case Command::Paste:
    case Command::PopupPaste:
      // Depends on the copy buffer and not on the selection, so pasting works with nothing
      // selected.
      return design && c.copy_kind != 0;
    case Command::Copy:
    case Command::Cut:
      return design && copyable;
    case Command::Delete:
    case Command::PopupDelete:
      return design && selected;
    case Command::Properties:
      return design && selected && c.selection_has_dialog;
    case Command::PopupCopy:
    case Command::PopupCut:
      return design && copyable && c.selected_kind != kMovingObjectMeasurement;
    case Command::PopupProperties:
      return design && selected && c.selection_has_dialog && c.selected_kind != kMovingObjectMeasurement;
    case Command::kCount:
      // The switch has no default, so a compiler that warns about unhandled enumerators can point
      // at a command added without a rule. A value that gets past the switch counts as
      // unavailable.
      break;
  }
  return false;
}

}  // namespace mech
