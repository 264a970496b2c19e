#pragma once
// The player's board as a user works it: presses, moves and releases of the
// mouse (selection, rubber band, dragging, wiring, the popup menu), the
// double click, the Delete and arrow keys, and the menu commands. Each
// calls the scene manager's editing and repaints through the window's
// hooks; the window only forwards its events here and fills the hooks.
#include <functional>
#include <string>
#include <vector>

#include "circuit/scene/idle.h"
#include "circuit/scene/manager.h"

namespace circuit {

// What a menu item does.
enum class BoardCommand {
  None,  // a separator
  CurrentDirection,
  View,
  WireStyle,
  Copy,
  PasteHere,   // the popup menu's paste: at the band's middle under the release point
  DeleteHere,  // the popup menu's delete: also clears the scene's dirty mark
  ZoomIn,
  ZoomOut,
  Rotate,
  Repair,
  Labels,
  Properties,
  Exit,
  Paste,
  Delete,
  About,
  HomePage,
  Mail,
  // Reached by no item, key or control of the player.
  Undo,
  Redo,
};

struct MenuEntry {
  const char* item;      // the item's name ("N42")
  const char* caption;   // "-" for a separator
  const char* menu;      // the main menu's top item, or "" for the popup menu
  const char* shortcut;  // "" for none
  BoardCommand command;
};

// The popup menu's items in order, then the main menu's items grouped under
// their top items in order.
const std::vector<MenuEntry>& PopupMenuEntries();
const std::vector<MenuEntry>& MainMenuEntries();
// The main menu's top items, in order.
const std::vector<const char*>& MainMenuTitles();

inline constexpr const char* kMakerSite = "http://www.quillmark.cn";
inline constexpr const char* kMakerMail = "mailto:service@quillmark.cn";

// Virtual key codes the board answers.
inline constexpr int kKeyLeft = 37;
inline constexpr int kKeyUp = 38;
inline constexpr int kKeyRight = 39;
inline constexpr int kKeyDown = 40;
inline constexpr int kKeyDelete = 46;

// A band shorter than this (|dx| + |dy|, in pixels) is a click, not a band.
inline constexpr int kBandThreshold = 5;

class BoardInput {
 public:
  BoardInput(TManager& manager, PlayerIdle* idle) : manager_(manager), idle_(idle) {}

  void MouseDown(MouseButton button, unsigned shift, int x, int y);
  void MouseMove(unsigned shift, int x, int y);
  void MouseUp(MouseButton button, unsigned shift, int x, int y);
  void DoubleClick();
  // Delete and the arrow keys; other keys do nothing.
  void KeyDown(int key);
  void Run(BoardCommand command);

  // What the window supplies: its repaint; the popup menu opened at the
  // mouse cursor; closing the window; the about box; the properties
  // command; placing a new object of a type at a board point.
  std::function<void()> repaint;
  // Puts what is drawn on the board on the screen without drawing it anew
  // (the rubber band, drawn straight onto the board as the mouse moves).
  std::function<void()> refresh;
  std::function<void()> open_popup;
  std::function<void()> close;
  std::function<void()> show_about;
  std::function<void()> properties;
  std::function<void(ComponentType, int, int)> create_at;

  // --- the main window's documented state ---
  int bandX1 = 0, bandY1 = 0, bandX2 = 0, bandY2 = 0;
  int lastMouseX = 0, lastMouseY = 0;
  bool rubberBand = false;
  bool mouseHeld = false;
  bool dragging = false;
  MouseButton downButton = MouseButton::Left;
  unsigned downShift = 0;
  ComponentType pendingType = 0;
  int lastUpX = 0, lastUpY = 0;
  int copyX = 0, copyY = 0;
  int halfBandW = 0, halfBandH = 0;

 private:
  void Repaint();
  void RequestRepaint();
  void SetMouseHeld(bool held);
  // The four sides of the band with the XOR pen: drawn twice, it is gone.
  void DrawBand(int x2, int y2);
  void Paste(int dx, int dy);

  TManager& manager_;
  PlayerIdle* idle_;
};

}  // namespace circuit
