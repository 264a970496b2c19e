/*
 * Gives the elements of an old experiment their names, attribute records and variables, one kind
 * after another in the order of kConvertedKinds. For each used slot the name is made first,
 * because the attribute record and the variables are both filed under it; the optional hook runs
 * between those two steps. DefaultAttributes also serves on its own, and covers nails and pulleys,
 * which the conversion loop leaves alone.
 */
#include "mechanics/files/old_conversion.h"

#include <iterator>
#include <string>
#include <vector>

#include "mechanics/files/element_variables.h"
#include "mechanics/model/model.h"
#include "platform/sys/tr.h"

namespace mech {
namespace {

// Red sits in the lowest byte: Rgb(0, 0, 160) is 0xA00000.
constexpr int32_t Rgb(int r, int g, int b) { return r | (g << 8) | (b << 16); }

struct ConvertedKind {
  int kind;
  const char* word;
  int key_value;  // index of the double whose 0.0 ends the kind
  int style1, style2, style3, density;
  int32_t color1, color2, color3;
};

// In conversion order, which differs from the order of the tables in files.
constexpr ConvertedKind kConvertedKinds[] = {
    {kPointCharge, "点电荷", 2, 1, 1, 0, 10, Rgb(0, 0, 160), Rgb(216, 237, 239), Rgb(0, 0, 160)},
    {kElectricField, "电场", 5, 1, 1, 1, 10, Rgb(160, 160, 250), Rgb(180, 180, 250), Rgb(120, 250, 120)},
    {kMagneticField, "磁场", 5, 1, 1, 1, 10, Rgb(160, 250, 160), Rgb(200, 200, 200), 0},
    {kGravitationCentre, "引力质心", 2, 1, 1, 1, 10, Rgb(128, 64, 64), Rgb(243, 243, 210), Rgb(128, 64, 64)},
    {kDampingMedium, "阻尼介质", 4, 1, 0, 1, 10, Rgb(225, 208, 0), Rgb(128, 128, 128), Rgb(192, 192, 192)},
    {kHangingSpring, "悬挂弹簧", 3, 4, 1, 10, 5, Rgb(160, 160, 250), Rgb(180, 180, 250), 0},
    {kConnectingSpring, "连接弹簧", 3, 0, 1, 10, 5, 0, Rgb(180, 180, 250), 0},
    {kStraightTrack, "直线轨道", 3, 2, 0, 0, 0, Rgb(250, 250, 150), 0, 0},
    {kArcTrack, "圆弧轨道", 4, 2, 0, 0, 0, Rgb(250, 250, 150), 0, 0},
    {kHangingString, "悬挂细绳", 3, 4, 1, 0, 0, Rgb(210, 210, 210), Rgb(210, 210, 210), 0},
    {kConnectingRope, "连接细绳", 3, 0, 1, 0, 0, 0, Rgb(210, 210, 210), 0},
    {kHangingRod, "悬挂刚杆", 3, 4, 2, 0, 0, Rgb(240, 240, 210), Rgb(240, 240, 210), 0},
    {kConnectingRod, "连接刚杆", 3, 0, 2, 0, 0, 0, Rgb(240, 240, 210), 0},
};

// Nails and pulleys are never converted; they are made with these looks.
constexpr ConvertedKind kNailAndPulley[] = {
    {kNail, "钉子", 0, 1, 1, 1, 10, Rgb(0, 0, 160), Rgb(216, 237, 239), Rgb(0, 64, 128)},
    {kPulley, "滑轮", 0, 1, 1, 0, 6, Rgb(245, 242, 180), Rgb(216, 237, 239), 0},
};

// The note font of the main window (MS Sans Serif, 13 px, white, ANSI),
// which new attribute records take.
void SetNoteFont(SUB_STRUCT& a) {
  a.font_charset = 0;
  a.font_color = kWhite;
  a.font_height = -13;
  a.font_pitch = 0;
  a.font_size = 10;
  a.font_style = 0;
  a.font_name = "MS Sans Serif";
}

ConvertElementHook convert_element_hook = nullptr;

}  // namespace

// One hook serves the whole program: a later call replaces the earlier one, and null turns it off.
void SetConvertElementHook(ConvertElementHook hook) { convert_element_hook = hook; }

SUB_STRUCT DefaultAttributes(int element_kind, const std::string& name) {
  SUB_STRUCT a;
  a.kind = element_kind;
  a.enable = 1;
  a.visible = 1;
  std::vector<ConvertedKind> kinds(std::begin(kConvertedKinds), std::end(kConvertedKinds));
  kinds.insert(kinds.end(), std::begin(kNailAndPulley), std::end(kNailAndPulley));
  // A kind found in neither table keeps the styles, density and colours a new SUB_STRUCT starts
  // with, but is still enabled, visible and named.
  for (const ConvertedKind& c : kinds) {
    if (c.kind != element_kind) continue;
    a.style1 = c.style1;
    a.style2 = c.style2;
    a.style3 = c.style3;
    a.density = c.density;
    a.color1 = c.color1;
    a.color2 = c.color2;
    a.color3 = c.color3;
  }
  SetNoteFont(a);
  a.name = name;
  return a;
}

void make_name_in_old_version(Model& m) {
  // Objects behind the first free slot are left as they were read.
  for (int i = 0; i < kMaxMovingObjects && m.objects[i].kind != 0; ++i) {
    m.objects[i].enable = 1;
    m.objects[i].visible = 1;
  }
  for (const ConvertedKind& c : kConvertedKinds) {
    // The pointer is used unchecked, so a kind added to kConvertedKinds must have an element table
    // in the model.
    ElementTableBase& table = *m.ElementTableOf(c.kind);
    int32_t& counter = table.NameCounter();
    // Numbering restarts for each kind, and the counter ends at the last number given: two
    // magnetic fields become 磁场1 and 磁场2 and leave it at 2.
    counter = 0;
    // The first slot whose key value is 0.0 ends the kind, even if later slots hold data.
    for (int slot = 0; slot < kMaxElements && table.Value(slot, c.key_value) != 0.0; ++slot) {
      ++counter;
      const std::string name = std::string(c.word) + std::to_string(counter);
      table.Name(slot) = name;
      // Set before the hook runs, and left afterwards on the last slot converted.
      m.edit.current_element = slot;
      // At most 260 records, into the list that an old file leaves empty.
      m.registry.Add(DefaultAttributes(c.kind, name));
      if (convert_element_hook) convert_element_hook(m, c.kind, slot);
      // Read after the hook, which may have changed the slot's values; the variables registered
      // next depend on the shape. Value 4 is tested for magnetic fields only.
      const bool circular = c.kind == kMagneticField && IsCircularRegion(table.Value(slot, 4));
      RegisterElementVariables(m, c.kind, name, circular);
    }
  }
}

}  // namespace mech
