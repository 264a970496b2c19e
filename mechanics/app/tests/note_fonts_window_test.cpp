// A lesson's notes, text boxes and point labels keep the fonts they store
// when the window opens the lesson: the start-up note font only goes into
// the records that are free, which new ones take their font from.
// Driven through the main window's own buttons, with mouse events.
#include "app_fixture.h"
#include "mechanics/app/tests/mouse_events.h"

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

}  // namespace
