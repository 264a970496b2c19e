#pragma once
// Selection and tool state of scene editing. The engine, the reset and the
// drawing read it; scene editing owns its changes.
#include <array>
#include <cstdint>
#include <string>

namespace mech {

struct EditingState {
  // ElementKind of the selection: 0 nothing, -1 the coordinate origin grabbed.
  int selected_kind = 0;
  // 0-based slot, within its table, of the selected element.
  int current_element = 0;
  // ElementKind of the tool in use; 0 = select.
  int current_tool = 0;
  // 1 = the next click on the scene places the origin.
  uint8_t scene_mode = 0;
  // 1 while the cut command deletes what it has just copied: delete without asking.
  int cut_in_progress = 0;
  // 1 while the element being edited was created by the current tool press.
  uint8_t new_element = 0;

  // MovingObjectKind chosen with tool 1 (1 object, 2 slider, 3 plate, 4 slope).
  int current_subkind = 0;
  // Which part of the selection the press took: 0 the whole element, 1.. a
  // corner, an end, or (function objects) 5 the axis origin.
  int grabbed_handle = 0;
  // Drag point and the pointer's offset from it, screen pixels.
  int drag_x = 0, drag_y = 0;
  int grab_dx = 0, grab_dy = 0;

  // A creation that takes several clicks: clicks taken so far, the world
  // points clicked (metres, y up), the elements picked in click order and,
  // for measurement references, 1 moving object / 2 auxiliary point.
  uint8_t creation_step = 0;
  double anchor1_x = 0, anchor1_y = 0, anchor2_x = 0, anchor2_y = 0;
  std::array<int, 100> picks{};
  std::array<int, 100> pick_kinds{};
  // Where the rubber line of a distance or angle measurement starts.
  int rubber_start_x = 0, rubber_start_y = 0;

  // Press and scene flags. The origin-placement flag is scene_mode above.
  uint8_t mouse_pressed = 0;
  uint8_t scene_ready = 0;
  uint8_t toolbox_shown = 0;

  // Pointer position of the last press or move over the scene (paste goes there).
  int mouse_x = 0, mouse_y = 0;
  // Scene presses and releases still to be ignored after a double click.
  int skip_mouse_events = 0;
  // 1 asks the idle handler to rebuild the design frame once.
  int redraw_pending = 0;
  // Program variable edited in place on the scene (empty when none).
  std::string edit_bl_name;
  // Moving object or auxiliary point a parameter measurement is about.
  int measured_object = 0;
};

// True for the codes a tool button or menu item can choose.
bool IsToolCode(int code);
// Choosing a tool always starts from no selection.
void ChooseTool(EditingState& edit, int code, int subkind = 0);
// The reset at the start of every select-mode press.
void SelectModeReset(EditingState& edit);
// The reset of a right-button release: as the select-mode reset, but the
// measurement reference kinds and the third pick are kept.
void RightReleaseReset(EditingState& edit);

}  // namespace mech
