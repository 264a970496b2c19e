// A lesson's notes, text boxes and point labels keep the fonts they store
// when the window opens the lesson: the start-up note font only goes into
// the records that are free, which new ones take their font from.
// Driven through the main window's own buttons, with mouse events.
#include "app_fixture.h"
#include "mechanics/app/scene_data_dialogs.h"
#include "mechanics/app/tests/mouse_events.h"
#include "mechanics/files/tests/crafted_fonts.h"
#include "mechanics/render/scene_transform.h"
#include "platform/ui/testing/font_dialog_user.h"

namespace {

struct StoredFont {
  const char* name;
  uint8_t charset;
  int32_t color;
  int32_t height;
  int32_t size;
  uint8_t style;
};

// An orange bold 18-point 楷体 note, a green italic 黑体 text box and a cyan
// 仿宋 point label; none of them is the start-up font in any field.
constexpr StoredFont kNoteFont{"楷体", 134, 0x000080FF, -24, 18, gfx::kFontBold};
constexpr StoredFont kTextBoxFont{"黑体", 134, 0x0000C000, -16, 12, gfx::kFontItalic};
constexpr StoredFont kPointFont{"仿宋", 134, 0x00FFFF00, -15, 11, gfx::kFontBold | gfx::kFontUnderline};

template <class R>
void PutFont(R& r, const StoredFont& f) {
  r.font_name = f.name;
  r.font_charset = f.charset;
  r.font_color = f.color;
  r.font_height = f.height;
  r.font_size = f.size;
  r.font_style = f.style;
  r.font_pitch = 2;
}

template <class R>
void ExpectFont(const R& r, const StoredFont& f) {
  EXPECT_EQ(r.font_name, f.name);
  EXPECT_EQ(r.font_charset, f.charset);
  EXPECT_EQ(r.font_color, f.color);
  EXPECT_EQ(r.font_height, f.height);
  EXPECT_EQ(r.font_size, f.size);
  EXPECT_EQ(r.font_style, f.style);
  EXPECT_EQ(r.font_pitch, 2);
}

std::string SaveFontedLesson(const TempFolder& folder) {
  auto m = mech::NewModel();
  m->settings.origin_x = 200;
  m->settings.origin_y = 200;
  mech::ZHU_SHI& note = m->notes[0];
  note.frame = 1, note.x = 20, note.y = 20, note.text = "楷体的注释";
  PutFont(note, kNoteFont);
  m->note_name_counter = 1;
  mech::ZHU_SHI_S& box = m->multi_notes[0];
  box.used = 1, box.x = 20, box.y = 60, box.width = 160, box.height = 50;
  box.lines = {"黑体的", "多行注释"};
  PutFont(box, kTextBoxFont);
  mech::GU_DING_DIAN& p = m->points[0];
  p.used = 1, p.x = 1, p.y = 1, p.name = "点P", p.vector_scale = 1, p.display_text = "P";
  PutFont(p, kPointFont);
  mech::ExperimentMedia media;
  const std::string path = (folder.path / "fonts.exp").string();
  EXPECT_TRUE(mech::SaveExperiment(*m, media, path));
  return path;
}

// Opened with 打开 and saved with 保存, the lesson keeps every font field; a
// note and a point placed afterwards take the start-up font, as ones placed
// in a new lesson do.
TEST(AppNoteFonts, AnOpenedLessonKeepsItsFontsAndNewNotesTakeTheStartUpFont) {
  MainWindowFixture f;
  const std::string path = SaveFontedLesson(f.folder);
  mech::TForm1& w = f.Start();
  f.scripted.file_answers = {path};
  Click(w.SpeedButton4);  // 打开
  ASSERT_EQ(w.file_name, path);
  {
    SCOPED_TRACE("opened");
    ExpectFont(w.model->notes[0], kNoteFont);
    ExpectFont(w.model->multi_notes[0], kTextBoxFont);
    ExpectFont(w.model->points[0], kPointFont);
  }
  Click(w.SpeedButton6);  // 保存
  EXPECT_TRUE(f.scripted.messages.empty()) << f.scripted.messages[0].text;
  std::unique_ptr<mech::Model> saved;
  mech::ExperimentMedia media;
  ASSERT_TRUE(mech::LoadExperiment(path, nullptr, saved, media).Ok());
  {
    SCOPED_TRACE("saved");
    ExpectFont(saved->notes[0], kNoteFont);
    ExpectFont(saved->multi_notes[0], kTextBoxFont);
    ExpectFont(saved->points[0], kPointFont);
  }

  w.dialog_hooks = {};  // placed with their defaults, no dialog to answer
  const int ox = w.model->settings.origin_x, oy = w.model->settings.origin_y;
  Click(w.Form31->SpeedButton(17));  // 注释
  Click(w.Image1, ox + 40, oy + 40);
  Click(w.Form31->SpeedButton(20));  // 辅助点
  Click(w.Image1, ox + 80, oy + 40);
  const gfx::Font& start_up = w.Label3.Font();
  for (const mech::FontFields* made : {static_cast<const mech::FontFields*>(&w.model->notes[1]),
                                       static_cast<const mech::FontFields*>(&w.model->points[1])}) {
    EXPECT_EQ(made->font_charset, start_up.charset);
    EXPECT_EQ(made->font_height, start_up.Height());
    EXPECT_EQ(made->font_style, start_up.style);
  }
  EXPECT_EQ(w.model->notes[1].frame, 1);
  EXPECT_EQ(w.model->notes[1].font_name, start_up.name);
  EXPECT_EQ(w.model->points[1].used, 1);
  EXPECT_EQ(w.model->points[1].font_name, start_up.name);
  EXPECT_EQ(w.model->points[1].font_color, static_cast<int32_t>(start_up.color));
  {
    SCOPED_TRACE("after placing");
    ExpectFont(w.model->notes[0], kNoteFont);
    ExpectFont(w.model->points[0], kPointFont);
  }
}

// A lesson whose notes, text box and point label store fonts and places no
// dialog makes (heights of -2^31 and of a cell, a size of 2^31-1, a place
// near the end of the ints), worked as a user would: the pointer over the
// whole scene, a click on the note of a cell height and 删除, 属性 and 确定 on
// a note and the text box, 选择字体 in the point's dialog (the real font
// dialog, confirmed as it shows the font), 保存. Nothing overflows (the sanitizer build
// says so; each of these stopped it). The cell-height note is found where it
// is drawn; 确定 without another font keeps every font field as stored, the
// text box measured in the font as drawn; the save keeps what was stored.
TEST(AppNoteFonts, FontsAndPlacesNoDialogMakesAreBoundedWhereTheyAreUsed) {
  using namespace mech::crafted;
  MainWindowFixture f;
  auto lesson = mech::NewModel();
  PutCraftedFonts(*lesson);
  mech::ExperimentMedia media;
  const std::string path = (f.folder.path / "crafted.exp").string();
  ASSERT_TRUE(mech::SaveExperiment(*lesson, media, path));
  mech::TForm1& w = f.Start();
  f.scripted.file_answers = {path};
  Click(w.SpeedButton4);  // 打开
  ASSERT_EQ(w.file_name, path);
  QWidget* scene = w.Image1.Widget();
  for (int y = 0; y < w.Image1.Height(); y += 9)
    for (int x = 0; x < w.Image1.Width(); x += 31) SendMouse(scene, QEvent::MouseMove, {x, y}, Qt::NoButton, Qt::NoButton);

  const mech::EditingState& e = w.model->edit;
  const int cell_note_text_height = 20;
  Click(w.Image1, kCellNoteX + 3, kCellNoteY + cell_note_text_height - 3);
  ASSERT_EQ(e.selected_kind, mech::kNote);
  ASSERT_EQ(e.current_element, 3);
  w.N68.Click();  // 删除
  EXPECT_EQ(w.model->notes[3].frame, 0);

  std::vector<std::string> shown;
  w.show_dialog = [&](ui::Form& dialog) {
    shown.push_back(dialog.Caption());
    if (auto* note = dynamic_cast<mech::TForm27*>(&dialog)) return ShowAndDo(*note, [&] { note->BitBtn5.Click(); });
    if (auto* box = dynamic_cast<mech::TF_zhu_shi_s*>(&dialog)) return ShowAndDo(*box, [&] { box->BitBtn2.Click(); });
    auto* point = dynamic_cast<mech::TF_gdd*>(&dialog);
    if (!point) return ui::kMrCancel;
    return ShowAndDo(*point, [&] {
      // The font dialog as the user sees it, confirmed as it opens.
      ui::testing::FontDialogUser user;
      point->Button1.Click();  // 选择字体
      point->BitBtn1.Click();
    });
  };
  const auto properties_of = [&](int x, int y, int kind) {
    Click(w.Image1, x, y);
    ASSERT_EQ(e.selected_kind, kind) << x << "," << y;
    Click(w.SpeedButton19);  // 属性
  };
  properties_of(kHugeNoteX + 3, kHugeNoteY + 3, mech::kNote);
  properties_of(kTextBoxX + 3, kTextBoxY + 3, mech::kMultiLineNote);
  const mech::ExperimentSettings& s = w.model->settings;
  properties_of(mech::ObjX(s, w.model->points[0].x), mech::ObjY(s, w.model->points[0].y), mech::kAuxPoint);
  EXPECT_EQ(shown, (std::vector<std::string>{"注释设置", "多行注释筐", "辅助点设置"}));
  for (int y = 0; y < w.Image1.Height(); y += 9)
    for (int x = 0; x < w.Image1.Width(); x += 31) SendMouse(scene, QEvent::MouseMove, {x, y}, Qt::NoButton, Qt::NoButton);

  const mech::ZHU_SHI_S& box = w.model->multi_notes[0];
  EXPECT_EQ(box.font_height, kIntMin);
  EXPECT_EQ(box.font_size, 9);
  EXPECT_EQ(box.height, gfx::kFar);  // two lines of 2^28 pixels, kept within the range
  EXPECT_EQ(std::tie(w.model->points[0].font_height, w.model->points[0].font_size), std::tie(kIntMin, kIntMax))
      << "the font dialog confirmed without a choice";
  Click(w.SpeedButton6);  // 保存
  EXPECT_TRUE(f.scripted.messages.empty()) << f.scripted.messages[0].text;
  std::unique_ptr<mech::Model> saved;
  ASSERT_TRUE(mech::LoadExperiment(path, nullptr, saved, media).Ok());
  for (int i : {0, 1, 2}) {
    SCOPED_TRACE(i);
    const mech::ZHU_SHI &was = lesson->notes[i], &is = saved->notes[i];
    EXPECT_EQ(std::tie(is.x, is.y, is.text, is.font_height, is.font_size),
              std::tie(was.x, was.y, was.text, was.font_height, was.font_size));
  }
  EXPECT_EQ(saved->notes[3].frame, 0);
  EXPECT_EQ(saved->multi_notes[0].font_height, kIntMin);
  EXPECT_EQ(std::tie(saved->multi_notes[1].x, saved->multi_notes[1].y, saved->multi_notes[1].width,
                     saved->multi_notes[1].height),
            std::tie(lesson->multi_notes[1].x, lesson->multi_notes[1].y, lesson->multi_notes[1].width,
                     lesson->multi_notes[1].height));
}

// Fonts of every kind a lesson stores: a 宋体 note, an MS Sans Serif note (the
// start-up font, whose face is not installed), a bold 楷体 text box, an
// MS Sans Serif point and a 黑体 point whose size field says other than its
// height. Each dialog's 选择字体 confirmed without a choice saves the lesson
// byte for byte as 属性 and 确定 alone save it.
struct FontedNotes {
  static constexpr StoredFont kSongti{"宋体", 134, 0x000000FF, -16, 12, 0};
  static constexpr StoredFont kSansSerif{"MS Sans Serif", 1, 0x00000000, -11, 8, 0};
  static constexpr StoredFont kKaiti{"楷体", 134, 0x00FF0000, -24, 18, gfx::kFontBold | gfx::kFontItalic};
  static constexpr StoredFont kHeiti{"黑体", 134, 0x00008000, -13, 7, gfx::kFontUnderline};

  static std::string Save(const TempFolder& folder, const std::string& name) {
    auto m = mech::NewModel();
    m->settings.origin_x = 300;
    m->settings.origin_y = 300;
    m->settings.scale = 0.01;
    const auto note = [&](int i, int y, const char* text, const StoredFont& font) {
      mech::ZHU_SHI& n = m->notes[i];
      n.frame = 1, n.x = 20, n.y = y, n.text = text, n.name = "注释" + std::to_string(i + 1);
      PutFont(n, font);
    };
    note(0, 20, "宋体的注释", kSongti);
    note(1, 60, "MS Sans Serif note", kSansSerif);
    m->note_name_counter = 2;
    mech::ZHU_SHI_S& box = m->multi_notes[0];
    box.used = 1, box.x = 20, box.y = 120, box.width = 200, box.height = 60;
    box.lines = {"楷体的", "多行注释"};
    PutFont(box, kKaiti);
    m->multi_note_name_counter = 1;
    const auto point = [&](int i, double x, const char* name, const StoredFont& font) {
      mech::GU_DING_DIAN& p = m->points[i];
      p.used = 1, p.x = x, p.y = -1, p.name = name, p.vector_scale = 1, p.display_text = name;
      p.x_var = p.y_var = "0";
      PutFont(p, font);
    };
    point(0, 1, "点1", kSansSerif);
    point(1, 2, "点2", kHeiti);
    m->point_name_counter = 2;
    mech::ExperimentMedia media;
    const std::string path = (folder.path / name).string();
    EXPECT_TRUE(mech::SaveExperiment(*m, media, path));
    return path;
  }
};

TEST(AppNoteFonts, ChoosingNoFontSavesWhatConfirmingTheDialogAloneSaves) {
  MainWindowFixture f;
  mech::TForm1& w = f.Start();
  // Opens the lesson, gives each note, the text box and each point 属性,
  // 选择字体 when asked, and 确定, saves it; the bytes saved.
  const auto edit_each = [&](const std::string& path, bool choose_font) {
    f.scripted.file_answers = {path};
    Click(w.SpeedButton4);  // 打开
    EXPECT_EQ(w.file_name, path);
    w.show_dialog = [&](ui::Form& dialog) {
      if (auto* note = dynamic_cast<mech::TForm27*>(&dialog))
        return ShowAndDo(*note, [&] {
          if (choose_font) note->BitBtn2.Click();
          note->BitBtn5.Click();
        });
      if (auto* box = dynamic_cast<mech::TF_zhu_shi_s*>(&dialog))
        return ShowAndDo(*box, [&] {
          if (choose_font) box->BitBtn1.Click();
          box->BitBtn2.Click();
        });
      if (auto* point = dynamic_cast<mech::TF_gdd*>(&dialog))
        return ShowAndDo(*point, [&] {
          if (choose_font) point->Button1.Click();
          point->BitBtn1.Click();
        });
      return ui::kMrCancel;
    };
    const mech::ExperimentSettings& s = w.model->settings;
    const struct {
      int x, y, kind;
    } items[] = {{23, 23, mech::kNote},
                 {23, 63, mech::kNote},
                 {23, 123, mech::kMultiLineNote},
                 {mech::ObjX(s, 1), mech::ObjY(s, -1), mech::kAuxPoint},
                 {mech::ObjX(s, 2), mech::ObjY(s, -1), mech::kAuxPoint}};
    for (const auto& item : items) {
      Click(w.Image1, item.x, item.y);
      EXPECT_EQ(w.model->edit.selected_kind, item.kind) << item.x << "," << item.y;
      Click(w.SpeedButton19);  // 属性
    }
    Click(w.SpeedButton6);  // 保存
    EXPECT_TRUE(f.scripted.messages.empty()) << f.scripted.messages[0].text;
    return io::ReadFile(path).value_or(std::vector<uint8_t>{});
  };
  const std::vector<uint8_t> confirmed = edit_each(FontedNotes::Save(f.folder, "confirmed.exp"), false);
  ui::testing::FontDialogUser user;
  const std::vector<uint8_t> chose_nothing = edit_each(FontedNotes::Save(f.folder, "chose_nothing.exp"), true);
  EXPECT_EQ(user.Shown().size(), 5u);
  ASSERT_FALSE(confirmed.empty());
  EXPECT_TRUE(confirmed == chose_nothing);
  std::unique_ptr<mech::Model> saved;
  mech::ExperimentMedia media;
  ASSERT_TRUE(mech::LoadExperiment((f.folder.path / "chose_nothing.exp").string(), nullptr, saved, media).Ok());
  ExpectFont(saved->notes[0], FontedNotes::kSongti);
  ExpectFont(saved->notes[1], FontedNotes::kSansSerif);
  ExpectFont(saved->multi_notes[0], FontedNotes::kKaiti);
  ExpectFont(saved->points[0], FontedNotes::kSansSerif);
  ExpectFont(saved->points[1], FontedNotes::kHeiti);
}

// A size chosen for a note in a face that is not installed keeps the face
// and the style; the dialog showed the stored size.
TEST(AppNoteFonts, ASizeChosenKeepsTheStoredFaceAndStyle) {
  MainWindowFixture f;
  mech::TForm1& w = f.Start();
  f.scripted.file_answers = {FontedNotes::Save(f.folder, "size.exp")};
  Click(w.SpeedButton4);  // 打开
  ui::testing::FontDialogAnswer twelve;
  twelve.size = "12";
  ui::testing::FontDialogUser user(twelve);
  w.show_dialog = [&](ui::Form& dialog) {
    auto* note = dynamic_cast<mech::TForm27*>(&dialog);
    if (!note) return ui::kMrCancel;
    return ShowAndDo(*note, [&] {
      note->BitBtn2.Click();  // 选择字体
      note->BitBtn5.Click();
    });
  };
  Click(w.Image1, 23, 63);  // the MS Sans Serif note
  Click(w.SpeedButton19);   // 属性
  ASSERT_EQ(user.Shown().size(), 1u);
  EXPECT_EQ(user.Shown()[0].size, "8");
  EXPECT_EQ(user.Shown()[0].style, "Regular");
  StoredFont want = FontedNotes::kSansSerif;
  want.height = -16;
  want.size = 12;
  ExpectFont(w.model->notes[1], want);
}

}  // namespace
