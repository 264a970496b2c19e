#pragma once
// A lesson whose notes, text box and point label store fonts and places no
// dialog makes: what a damaged or hostile lesson holds, and what an open
// keeps as stored. The window and torvane-tool must draw it, and the window
// let it be pointed at, clicked and edited, without overflowing.
#include <cstdint>
#include <limits>

#include "mechanics/model/model.h"

namespace mech::crafted {

inline constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min();
inline constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();
inline constexpr int32_t kFarX = 0x7ffffff0;

// Where the clickable ones stand, for the window's tests.
inline constexpr int kCellNoteX = 40, kCellNoteY = 300;  // the note of cell height 20
inline constexpr int kTextBoxX = 300, kTextBoxY = 40;    // the text box of height -2^31
// The notes of fonts past any screen: each box reaches on past the scene's
// right and bottom edges from here.
inline constexpr int kHugeNoteX = 480, kHugeNoteY = 330;

inline void PutCraftedFonts(Model& m) {
  m.settings.origin_x = 200;
  m.settings.origin_y = 200;
  m.settings.scale = 0.01;  // the point 1 m right and 1 m down of the origin stands at (300, 300)
  const auto note = [&](int i, int frame, int x, int y, const char* text, int32_t height, int32_t size) {
    ZHU_SHI& n = m.notes[i];
    n.frame = frame, n.x = x, n.y = y, n.text = text, n.name = "注释" + std::to_string(i + 1);
    n.font_name = "宋体", n.font_height = height, n.font_size = size;
  };
  note(0, 1, kHugeNoteX, kHugeNoteY, "高度-2^31", kIntMin, 9);
  note(1, 2, kHugeNoteX + 20, kHugeNoteY + 20, "字号2^31-1", 0, kIntMax);
  note(2, 1, kFarX, 200, "远处", -12, 9);
  note(3, 1, kCellNoteX, kCellNoteY, "单元高度", 20, 15);
  m.note_name_counter = 4;
  ZHU_SHI_S& box = m.multi_notes[0];
  box.used = 1, box.x = kTextBoxX, box.y = kTextBoxY, box.width = 60, box.height = 30;
  box.lines = {"一行", "两行"};
  box.font_name = "宋体", box.font_height = kIntMin, box.font_size = 9;
  ZHU_SHI_S& far = m.multi_notes[1];
  far.used = 1, far.x = kFarX, far.y = kIntMin, far.width = kIntMax, far.height = kIntMin;
  far.lines = {"远处"};
  far.font_name = "宋体", far.font_height = -12;
  m.multi_note_name_counter = 2;
  GU_DING_DIAN& p = m.points[0];
  p.used = 1, p.x = 1, p.y = -1, p.name = "点1", p.vector_scale = 1, p.display_text = "P";
  p.x_var = p.y_var = "0";
  p.font_name = "宋体", p.font_height = kIntMin, p.font_size = kIntMax;
  m.point_name_counter = 1;
}

}  // namespace mech::crafted
