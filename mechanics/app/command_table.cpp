// Which menu items and toolbar buttons each command has, the handlers of
// the commands this window carries out, and the availability applied to all
// of them.
#include "mechanics/app/main_form.h"

namespace mech {

namespace {
// The controls one command governs. The pointers refer to controls of the form and own nothing;
// either list may be empty.
struct Controls {
  std::vector<ui::MenuItem*> items;
  std::vector<ui::SpeedButton*> buttons;
};
}  // namespace

// The order of the tests matters. The scene flag comes first, so NoScene is answered without
// reading the model. Running comes before Paused because a moving run holds its snapshot too: with
// engine_running and snapshot_held both 1, testing the snapshot first would report Paused.
WindowPhase TForm1::Phase() const {
  if (!scene_commands_on_) return WindowPhase::NoScene;
  if (model->engine.engine_running == 1) return WindowPhase::Running;
  if (model->engine.snapshot_held == 1) return WindowPhase::Paused;
  return WindowPhase::Design;
}

// Every handler captures the form by its this pointer, so none of them may fire after the form is
// gone. Some controls in the table of ApplyCommandAvailability, N6 and N45 for example, get no
// handler here.
void TForm1::BindCommands() {
  N2.on_click = [this] { N2Click(); };
  N3.on_click = [this] { N3Click(); };
  N10.on_click = [this] { N10Click(); };
  N4.on_click = [this] { N4Click(); };
  N5.on_click = [this] { N5Click(); };
  N86.on_click = [this] { N86Click(); };
  N46.on_click = [this] { N46Click(); };
  N28.on_click = [this] { N28Click(); };
  N88.on_click = [this] { N88Click(); };
  N89.on_click = [this] { N89Click(); };
  N8.on_click = [this] { N8Click(); };
  N80.on_click = [this] { N80Click(); };
  N31.on_click = [this] { N31Click(); };
  N32.on_click = [this] { N32Click(); };
  N71.on_click = [this] { N71Click(); };
  N72.on_click = [this] { N72Click(); };
  N73.on_click = [this] { N73Click(); };
  N79.on_click = [this] { N79Click(); };
  N37.on_click = [this] { N37Click(); };
  N77.on_click = [this] { N77Click(); };
  N78.on_click = [this] { N78Click(); };
  N23.on_click = [this] { N23Click(); };
  N39.on_click = [this] { N39Click(); };
  // Toolbar buttons call the handler of the matching menu item, so both ways in behave alike:
  // SpeedButton7 and N2 both end in N2Click. Their availability is still decided separately,
  // through commands such as ButtonNew and New.
  SpeedButton7.on_click = [this] { N2Click(); };
  SpeedButton4.on_click = [this] { N3Click(); };
  SpeedButton6.on_click = [this] { N4Click(); };
  SpeedButton9.on_click = [this] { N89Click(); };
  SpeedButton8.on_click = [this] { N8Click(); };
  SaveDialog2.settings.initial_dir = ".";
  SaveDialog3.settings.initial_dir = ".";
}

// Refreshes the controls of all commands in one pass. The context is built once before the loop,
// so every command is judged on the same state. The model is read whatever the phase, so it has to
// exist even for NoScene.
void TForm1::ApplyCommandAvailability(WindowPhase phase) {
  const int kind = model->edit.selected_kind;
  // The last member is selection_has_dialog. With nothing selected it is true, which opens nothing
  // because Available asks for a selection as well. With kind 12 selected it is true only if an
  // editor exists and reports properties for that kind; a missing editor gives false and turns the
  // properties items off.
  const CommandContext context{phase, kind, model->copy_buffer.kind,
                               kind == 0 || (editor_ && editor_->HasProperties(kind))};
  // Maps a command to its controls: the first brace list holds menu items, the second toolbar
  // buttons. A new command needs a case here as well as a rule in Available.
  auto controls = [this](Command c) -> Controls {
    switch (c) {
      case Command::New: return {{&N2}, {}};
      case Command::Open: return {{&N3}, {}};
      case Command::BrowseOpen: return {{&N10}, {}};
      case Command::Save: return {{&N4}, {}};
      case Command::SaveAs: return {{&N5}, {}};
      case Command::SavePicture: return {{&N86}, {}};
      case Command::ExportAnimation: return {{&N11}, {}};
      case Command::Compile: return {{&N46}, {}};
      case Command::Courseware: return {{&N28}, {}};
      case Command::PrintSetup: return {{&N88}, {}};
      case Command::Print: return {{&N89}, {}};
      case Command::Exit: return {{&N6}, {}};
      case Command::EditMenu: return {{&N7}, {}};
      case Command::Settings: return {{&N8}, {}};
      // All these items follow one rule, so they share one command; a further creation item needs
      // only its pointer added to this list.
      case Command::Create:
        return {{&N12, &N42, &N83, &N84, &N21, &N22, &N14, &N15, &N16, &N18, &N36, &N40, &N41, &N24, &N25, &N26,
                 &N27, &N82, &N58, &N75},
                {}};
      case Command::AdjustParameters: return {{&N29}, {}};
      case Command::Copy: return {{&N65}, {}};
      case Command::Cut: return {{&N66}, {}};
      case Command::Paste: return {{&N67}, {}};
      case Command::Delete: return {{&N68}, {}};
      case Command::Properties: return {{&N69}, {}};
      case Command::BackColor: return {{&N80}, {}};
      case Command::PlacePicture: return {{&N31}, {}};
      case Command::ClearPicture: return {{&N32}, {}};
      case Command::Equipotential: return {{&N98}, {}};
      case Command::FieldLines: return {{&N99}, {}};
      case Command::DrawingBoard: return {{&N97}, {}};
      case Command::PopupCopy: return {{&N50}, {}};
      case Command::PopupCut: return {{&N53}, {}};
      case Command::PopupPaste: return {{&N51}, {}};
      case Command::PopupDelete: return {{&N62}, {}};
      case Command::PopupProperties: return {{&N63}, {}};
      case Command::PopupDrawingBoard: return {{&NPal}, {}};
      case Command::MeasureMenu: return {{&N70}, {}};
      case Command::Measure: return {{&N71, &N72, &N73, &N79}, {}};
      case Command::ProgramMenu: return {{&N76}, {}};
      case Command::VariableEditor: return {{&N77}, {}};
      case Command::ProgramEditor: return {{&N78}, {}};
      case Command::RunMenu: return {{&N34}, {}};
      case Command::RunItem: return {{&N45}, {}};
      case Command::StopItem: return {{&N43}, {}};
      case Command::PauseItem: return {{&N44}, {}};
      case Command::RealTimeOutput: return {{&N37}, {}};
      case Command::CurveWindow: return {{&N39}, {}};
      case Command::StrobeData: return {{&N23}, {}};
      case Command::ViewMenu: return {{&N92}, {}};
      case Command::ViewToolbar: return {{&N93}, {}};
      case Command::ViewToolbox: return {{&N94}, {}};
      case Command::ViewStatusBar: return {{&N49}, {}};
      case Command::ViewHints: return {{&N96}, {}};
      case Command::Help: return {{&N54}, {}};
      case Command::About: return {{&N56}, {}};
      case Command::ButtonNew: return {{}, {&SpeedButton7}};
      case Command::ButtonOpen: return {{}, {&SpeedButton4}};
      case Command::ButtonSave: return {{}, {&SpeedButton6}};
      case Command::ButtonPrint: return {{}, {&SpeedButton9}};
      case Command::ButtonUndo: return {{}, {&SpeedButton15}};
      case Command::ButtonRedo: return {{}, {&SpeedButton14}};
      case Command::ButtonCopy: return {{}, {&SpeedButton16}};
      case Command::ButtonPaste: return {{}, {&SpeedButton17}};
      case Command::ButtonDelete: return {{}, {&SpeedButton18}};
      case Command::ButtonProperties: return {{}, {&SpeedButton19}};
      case Command::ButtonSettings: return {{}, {&SpeedButton8}};
      case Command::ButtonRun: return {{}, {&SpeedButton1}};
      case Command::ButtonStop: return {{}, {&SpeedButton2}};
      case Command::ButtonPause: return {{}, {&SpeedButton3}};
      case Command::ZoomIn: return {{}, {&SpeedButton10}};
      case Command::ZoomOut: return {{}, {&SpeedButton5}};
      case Command::ButtonHelp: return {{}, {&SpeedButton13}};
      case Command::kCount: break;
    }
    // A command without a case gets two empty lists, so the loop below touches nothing for it and
    // its control keeps whatever enabled state it had.
    return {};
  };
  // Counts on the enumerators running from 0 without gaps and on kCount standing last. An
  // enumerator placed after kCount would not be visited.
  for (int i = 0; i < kCommandCount; ++i) {
    const Command c = static_cast<Command>(i);
    const bool available = Available(c, context);
    const Controls found = controls(c);
    for (ui::MenuItem* item : found.items) {
      // A menu title opens its menu; a leaf needs work to do.
      if (item->Count() > 0) {
        // The number of children is asked for on each pass, so an item whose submenu has been
        // filled or emptied since takes the other branch next time.
        item->SetEnabled(available);
      } else {
        Allow(*item, available);
      }
    }
    // Buttons have no submenu, so they go through Allow just as leaf items do.
    for (ui::SpeedButton* b : found.buttons) Allow(*b, available);
  }
}

}  // namespace mech
