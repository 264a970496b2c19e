/*
 * Turns the page or the first selected object into rows of key and text, lets a row be edited
 * through a dialog, and writes the rows back on OK. The key strings tie the steps together: the
 * same text names a page row when it is filled and when it is read, and the key also picks a row's
 * editor. Fill comes first, because the button and OK handlers work on the list it leaves.
 */
#include "optics/dialogs/property_dialog.h"

#include "optics/edit/mouse_tools.h"
#include "optics/scene/annotation.h"
#include "optics/scene/optics_scene.h"
#include "platform/sys/interaction.h"
#include "platform/text/number.h"

namespace optics {

void StringEditModel::SetText(const std::string& text) {
  text_ = text;
  memo = text;
}

std::string StringEditModel::GetText() const { return TrimControls(memo); }

void FillPageProperties(const TNewPage& page, PropertyList& list) {
  using L = PropertyList;
  list.Fill({L::YesNo("是否显示坐标轴", page.ShowAxes != 0, true),
             L::YesNo("是否使用高质图画(不推荐)", page.HighQuality != 0, true), L::Int("发出光线的宽度", page.RayWidth),
             L::Int("所有工具线的宽度", ToolLineWidth), L::YesNo("是否画反向延长线", page.DrawExtensionLines != 0, true),
             L::YesNo("是否画法线", page.DrawNormals != 0, true), L::Colour("周围环境颜色", page.BackgroundColor),
             L::Colour("反射延长线的颜色", page.ExtensionColor), L::Colour("法线的颜色", page.NormalColor)});
}

bool ApplyPageProperties(OpticsScene& scene, const PropertyList& list) {
  TNewPage& page = *scene.Page;
  // A background too light for the white handles and labels becomes grey.
  const gfx::Color bg = list.ToColour("周围环境颜色");
  // Light means all three channels are at least 201: 0xC9C9C9 becomes 0xC8C8C8, while 0xC8FFFF
  // stays because one channel is 200.
  const bool light = (bg & 0xFF) >= 201 && ((bg >> 8) & 0xFF) >= 201 && ((bg >> 16) & 0xFF) >= 201;
  page.BackgroundColor = light ? 0xC8C8C8 : bg;
  page.ExtensionColor = list.ToColour("反射延长线的颜色");
  page.NormalColor = list.ToColour("法线的颜色");
  // Both widths are checked before either is applied, in the rows' order: a
  // refused width leaves the widths as they were and the dialog open.
  for (const char* key : {"所有工具线的宽度", "发出光线的宽度"}) {
    const int width = list.ToInt(key);
    if (width < 0 || width > kMaxPenWidth) {
      ShowPropertyMessage(std::string(key) + "应为 0 到 " + std::to_string(kMaxPenWidth) + " 之间的整数。");
      return false;
    }
  }
  ToolLineWidth = list.ToInt("所有工具线的宽度");
  page.RayWidth = list.ToInt("发出光线的宽度");
  page.DrawNormals = list.ToBool("是否画法线");
  page.DrawExtensionLines = list.ToBool("是否画反向延长线");
  HighQualitySwitch = list.ToBool("是否使用高质图画(不推荐)");
  page.HighQuality = HighQualitySwitch;
  page.ShowAxes = list.ToBool("是否显示坐标轴");
  const int axes = scene.FindObjectByClassName("ReferenceFrame");
  // A negative index means the scene has no axes object; the page setting is still stored.
  if (axes >= 0) scene.Objects[static_cast<size_t>(axes)]->Visible = page.ShowAxes != 0;
  // Existing objects take the new width here, replacing whatever width each had.
  for (const ObjectPtr& o : scene.Objects) o->LineWidth = ToolLineWidth;
  return true;
}

PropertyDialog::PropertyDialog(OpticsScene& scene) : scene_(scene) {}

void PropertyDialog::Fill() {
  if (scene_.SelectionList.empty()) {
    FillPageProperties(*scene_.Page, list);
  } else {
    scene_.SelectionList.front()->ShowProperties(list);
  }
}

void PropertyDialog::EditButtonClick(int row) {
  if (row < 0 || row >= static_cast<int>(list.rows.size())) return;
  PropertyRow& r = list.rows[static_cast<size_t>(row)];
  switch (EditorForKey(r.key)) {
    case RowEditor::Colour:
      // Text that is not a number opens the dialog at 0, black.
      ColorDialog.color = static_cast<gfx::Color>(text::StrToIntDef(r.value, 0));
      // The colour goes back as signed decimal text, so 0x123456 becomes "1193046".
      if (ColorDialog.Execute()) r.value = std::to_string(static_cast<int32_t>(ColorDialog.color));
      break;
    case RowEditor::Path:
      if (OpenDialog.Execute()) r.value = OpenDialog.FileName();
      break;
    case RowEditor::Font:
      FontDialog.font = list.font_dialog_font;
      // The chosen font is kept on the list, not in the row, whose text stays as it was.
      if (FontDialog.Execute()) list.font_dialog_font = FontDialog.font;
      break;
    case RowEditor::Text: {
      StringEdit.SetText(r.value);
      StringEdit.font = list.font_dialog_font;
      // With no editor set, the text counts as confirmed but still passes through GetText, which
      // trims it.
      const bool confirmed = run_text_editor ? run_text_editor(StringEdit) : true;
      // Cancelling keeps the text that was there.
      if (confirmed) {
        StringEdit.Button1Click();
        r.value = StringEdit.GetText();
      } else {
        StringEdit.Button2Click();
      }
      break;
    }
    case RowEditor::None:
      break;
  }
}

bool PropertyDialog::BitBtn1Click() {
  bool ok = false;
  // A picture the sheet takes joins the document's other pictures.
  if (!scene_.SelectionList.empty()) list.picture_pixels_left = PicturePixelsLeft(scene_.Objects, scene_.SelectionList.front());
  // Rows are parsed while they are applied, so a bad number surfaces here as an exception.
  try {
    ok = scene_.SelectionList.empty() ? ApplyPageProperties(scene_, list)
                                      : scene_.SelectionList.front()->ApplyProperties(list);
  } catch (const ConversionError& e) {
    ShowPropertyMessage(e.what());
    return false;
  }
  if (ok) {
    // Only an accepted sheet reaches the repaint, and the rays are retraced after it.
    scene_.RedrawScene();
    // A running scene shows its rays again, traced through what changed.
    RetraceIfRunning(scene_);
  }
  return ok;
}

}  // namespace optics
