/*
 * Holds the editable state of a dialog for one auxiliary point and moves it between the dialog
 * fields and the model. FormActivate copies the record at slot_ into the fields, and BitBtn1Click
 * validates those fields, then writes them back. Each coordinate can also be bound to a named
 * variable through a measurement record. re_set finds these records, CheckBinding vets a typed
 * name and ApplyBinding creates, renames or removes the binding. The font takes a separate path:
 * Button1Click stores it at once, without waiting for BitBtn1Click.
 */
#include "mechanics/app/aux_point_dialog_state.h"

#include "mechanics/app/note_dialog_state.h"
#include "mechanics/files/lesson_texts.h"
#include "platform/sys/tr.h"
#include "platform/text/number.h"

namespace mech {

namespace {
// Highest index a new binding's measurement record may take.
constexpr int kLastBindingRecord = 97;

std::string BindingLabel(const std::string& point, int quantity) {
  return point + (quantity == 100 ? " 坐标 x " : " 坐标 y ");
}
}  // namespace

// The scan ends at the first record of kind 0, so used records must stay contiguous. If several
// records match, the last one wins; -1 means the coordinate is unbound.
int AuxPointDialogState::FindBinding(const std::string& point_name, int quantity) const {
  int found = -1;
  for (int i = 0; i < kMaxMeasurements && m_.measurements[i].kind != 0; ++i) {
    const DU_LIANG& d = m_.measurements[i];
    if ((d.kind == 1 || d.kind == -1) && d.ref_type == 2 && d.object1 == point_name && d.quantity == quantity &&
        !d.var_name.empty())
      found = i;
  }
  return found;
}

// x_binding and y_binding are plain indexes into the measurements, so they have to be looked up
// again after anything that may add, remove or move records.
void AuxPointDialogState::re_set() {
  if (slot_ < 0 || slot_ >= kMaxAuxPoints) return;
  x_binding = FindBinding(m_.points[slot_].name, 100);
  y_binding = FindBinding(m_.points[slot_].name, 101);
}

void AuxPointDialogState::FormActivate() {
  if (slot_ < 0 || slot_ >= kMaxAuxPoints) return;
  const GU_DING_DIAN& p = m_.points[slot_];
  name = p.name;
  x_text = text::FormatGeneral(p.x, 15);
  y_text = text::FormatGeneral(p.y, 15);
  display_text = p.display_text;
  color = p.color;
  show_vector = p.vector_shown == 1;
  show_trail = p.trail == 1;
  scale_text = text::FormatGeneral(p.vector_scale, 15);
  // Item 0 stands for no variable, so variable i sits at item i + 1. A lookup that gives -1
  // therefore selects item 0.
  variable_items = {"NULL"};
  for (int i = 0; i < m_.variables.count; ++i) variable_items.push_back(m_.variables[i].name);
  component_item.fill(0);
  page = 0;
  if (show_vector) {
    page = p.vector_form == 1 ? 1 : 0;
    // Each page owns two neighbouring entries of component_item: page 0 uses 0 and 1, page 1 uses
    // 2 and 3.
    const int first = page * 2;
    component_item[first] = m_.variables.find_bl(p.x_var) + 1;
    component_item[first + 1] = m_.variables.find_bl(p.y_var) + 1;
  }
  x_variable.clear();
  y_variable.clear();
  re_set();
  if (x_binding >= 0) x_variable = m_.measurements[x_binding].var_name;
  if (y_binding >= 0) y_variable = m_.measurements[y_binding].var_name;
}

// An empty result means either that the font was stored or that there was nothing to do; a string
// is the refusal to show.
std::optional<std::string> AuxPointDialogState::Button1Click(const gfx::Font& font) {
  if (slot_ < 0 || slot_ >= kMaxAuxPoints) return std::nullopt;
  // The font as it was shown keeps the record's fields as stored, a size
  // that says other than the height included.
  if (font == Font()) return std::nullopt;
  if (auto refusal = UnkeptFontRefusal(font.name)) return refusal;
  StoreRecordFont(font, m_.points[slot_], m_.points[slot_].font_name);
  return std::nullopt;
}

gfx::Font AuxPointDialogState::Font() const {
  if (slot_ < 0 || slot_ >= kMaxAuxPoints) return {};
  return RecordFont(m_.points[slot_], m_.points[slot_].font_name);
}

// Changes nothing in the model. free_records counts the new records already claimed during this
// confirmation, so the second coordinate is checked as if the first had been added.
std::optional<AuxPointRefusal> AuxPointDialogState::CheckBinding(int binding, const std::string& typed,
                                                                 int& free_records) const {
  if (typed.empty()) return std::nullopt;
  const int existing = m_.variables.find_bl(typed);
  const std::string taken = sys::Tr(322, "已经有此名称的变量,请用另外一个名称");
  if (binding < 0) {
    if (existing >= 0) return AuxPointRefusal{taken};
    int first_free = 0;
    while (first_free < kMaxMeasurements && m_.measurements[first_free].kind != 0) ++first_free;
    // With first_free at 97, the first new binding passes (97 + 0), but a second is refused (97 +
    // 1 = 98).
    if (first_free + free_records > kLastBindingRecord) return AuxPointRefusal{sys::Tr(327, "您的变量定义的太多了。")};
    if (m_.variables.count + free_records >= kMaxVariables) return AuxPointRefusal{sys::Tr(43, "变量数量溢出。")};
    ++free_records;
    return std::nullopt;
  }
  const int own = m_.variables.find_bl(m_.measurements[binding].var_name);
  // Keeping the binding's own name is allowed. Swapping the names of the x and y variables is
  // refused, because each typed name still belongs to the other one.
  if (existing >= 0 && existing != own) return AuxPointRefusal{taken};
  return std::nullopt;
}

// Relies on BitBtn1Click having checked slot_ and the typed name. value is used only when a new
// variable is created.
void AuxPointDialogState::ApplyBinding(int binding, const std::string& typed, int quantity, double value) {
  GU_DING_DIAN& p = m_.points[slot_];
  if (binding < 0) {
    if (typed.empty()) return;
    int i = 0;
    while (i < kMaxMeasurements && m_.measurements[i].kind != 0) ++i;
    if (i >= kMaxMeasurements) return;
    DU_LIANG& d = m_.measurements[i];
    d = DU_LIANG{};
    d.kind = -1;
    d.ref_type = 2;
    d.object1 = p.name;
    d.quantity = quantity;
    d.var_name = typed;
    d.description = BindingLabel(p.name, quantity);
    bl v;
    v.name = typed;
    v.description = d.description;
    v.binding = 1;
    v.measure_code = 0;
    v.value = text::FormatGeneral(value, 15);
    m_.variables.Append(v);
    return;
  }
  DU_LIANG& d = m_.measurements[binding];
  if (typed.empty()) {
    if (d.kind == -1) {
      d.kind = 0;
      m_.CompactMeasurements();
    } else {
      m_.variables.delete_bl(m_.variables.find_bl(d.var_name));
    }
    return;
  }
  const int own = m_.variables.find_bl(d.var_name);
  // Renaming in place keeps the variable's position and its other fields.
  if (own >= 0) m_.variables[own].name = typed;
  d.var_name = typed;
}

std::optional<AuxPointRefusal> AuxPointDialogState::BitBtn1Click() {
  if (slot_ < 0 || slot_ >= kMaxAuxPoints) return std::nullopt;
  const std::string not_real = sys::Tr(323, "请输入一个实数。");
  double x = 0, y = 0, scale = 0;
  if (!text::TryStrToFloat(x_text, x)) return AuxPointRefusal{not_real, AuxPointEdit::Edit2};
  if (!text::TryStrToFloat(y_text, y)) return AuxPointRefusal{not_real, AuxPointEdit::Edit3};
  if (name.empty()) return AuxPointRefusal{sys::Tr(324, "请输入辅助点的名称。"), AuxPointEdit::Edit1};
  for (int i = 0; i < kMaxAuxPoints; ++i) {
    // The point's own slot is skipped so that an unchanged name passes, and unused slots may hold
    // leftover names.
    if (i != slot_ && m_.points[i].used != 0 && m_.points[i].name == name)
      return AuxPointRefusal{sys::Tr(325, "已经有同名的辅助点，请输入其它的名称。"), AuxPointEdit::Edit1};
  }
  // What the lesson's file cannot keep of a typed text, before anything is
  // stored.
  const std::pair<const std::string*, AuxPointEdit> typed[] = {
      {&name, AuxPointEdit::Edit1}, {&display_text, AuxPointEdit::Edit5},
      {&x_variable, AuxPointEdit::Edit6}, {&y_variable, AuxPointEdit::Edit7}};
  for (const auto& [text, edit] : typed) {
    const char* what = edit == AuxPointEdit::Edit1 ? "辅助点的名称" : edit == AuxPointEdit::Edit5 ? "动态显示" : "变量名称";
    if (auto refusal = UnkeptTextRefusal(what, *text)) return AuxPointRefusal{*refusal, edit};
  }
  if (show_vector) {
    if (!text::TryStrToFloat(scale_text, scale)) return AuxPointRefusal{not_real, AuxPointEdit::Edit4};
    if (scale == 0) return AuxPointRefusal{sys::Tr(326, "矢量比例不能为零。"), AuxPointEdit::Edit4};
  }
  // The bindings are checked before anything is stored.
  int new_records = 0;
  if (auto refusal = CheckBinding(x_binding, x_variable, new_records)) {
    refusal->focus = AuxPointEdit::Edit6;
    return refusal;
  }
  if (auto refusal = CheckBinding(y_binding, y_variable, new_records)) {
    refusal->focus = AuxPointEdit::Edit7;
    return refusal;
  }
  // Two new, equal names both pass CheckBinding, since neither is in the variable table yet.
  if (!x_variable.empty() && x_variable == y_variable)
    return AuxPointRefusal{sys::Tr(322, "已经有此名称的变量,请用另外一个名称"), AuxPointEdit::Edit7};

  GU_DING_DIAN& p = m_.points[slot_];
  if (show_vector) {
    p.vector_shown = 1;
    p.vector_scale = scale;
    p.vector_form = page;
    // Item 0 or an item outside the list is stored as the text "0" instead of a variable name.
    auto component = [&](int item) { return item > 0 && item < static_cast<int>(variable_items.size()) ? variable_items[item] : std::string("0"); };
    p.x_var = component(component_item[page * 2]);
    p.y_var = component(component_item[page * 2 + 1]);
  } else {
    // Only the flag is cleared; the stored scale, form and component variables stay as they were.
    p.vector_shown = 0;
  }
  p.trail = show_trail ? 1 : 0;
  p.x = x;
  p.y = y;
  // Must run while p.name still holds the old name. FindBinding matches on the point's name, so
  // the re_set below finds the y record only if it carries the new one.
  if (name != p.name) m_.RenameMeasuredObject(p.name, name);
  p.name = name;
  p.used = 1;
  p.color = color;
  p.display_text = display_text;

  ApplyBinding(x_binding, x_variable, 100, x);
  // Applying x may compact the measurements and shift the y record, so y_binding is refreshed
  // before it is used.
  re_set();
  ApplyBinding(y_binding, y_variable, 101, y);
  re_set();
  return std::nullopt;
}

}  // namespace mech
