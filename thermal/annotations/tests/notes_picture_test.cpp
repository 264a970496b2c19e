#include "thermal/annotations/notes_picture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "platform/gfx/bitmap.h"
#include "thermal/annotations/tests/named_variable.h"
#include "thermal/annotations/tests/notes_afresh.h"
#include "platform/gfx/fonts.h"

namespace thermal {
namespace {

using testing::Named;

gfx::Font FontOf(const std::string& name, int size, unsigned style, gfx::Color colour) {
  gfx::Font f;
  f.name = name;
  f.SetSize(size);
  f.style = style;
  f.color = colour;
  return f;
}

// Something under the notes that must show between their letters.
void Background(gfx::Bitmap& page) {
  page.Fill(gfx::clWhite);
  gfx::Canvas& c = page.Canvas();
  c.brush = {gfx::clSilver, gfx::BrushStyle::Solid};
  c.FillRect({30, 25, 260, 90});
  c.pen = {gfx::clGreen, 1, gfx::PenStyle::Solid, gfx::PenMode::Copy};
  for (int x = 0; x < page.Width(); x += 7) {
    c.MoveTo(x, 0);
    c.LineTo(x + 150, page.Height());
  }
}

// The notes drawn the way every note was drawn before the layer: each one
// afresh, straight onto the page.
void DrawAfresh(const std::vector<std::unique_ptr<BText>>& notes, const std::vector<Variable*>& variables,
                gfx::Bitmap& page) {
  Background(page);
  DrawNotesAfresh(notes, variables, page.Canvas());
}

// The page with the notes as the picture draws them is what drawing each
// note afresh shows.
void ExpectShownAsAfresh(NotesPicture& picture, const std::vector<std::unique_ptr<BText>>& notes,
                         const std::vector<Variable*>& variables, gfx::Bitmap& page, gfx::Bitmap& afresh) {
  Background(page);
  picture.Draw(notes, page.Canvas());
  DrawAfresh(notes, variables, afresh);
  EXPECT_EQ(DifferingRows(page, afresh), 0);
}

// `count` one-line notes over one another, each in its own colour; those
// `shows_value` picks show U, the others their number.
std::vector<std::unique_ptr<BText>> StackedNotes(int count, const std::vector<Variable*>& variables,
                                                 const std::function<bool(int)>& shows_value) {
  std::vector<std::unique_ptr<BText>> notes;
  for (int i = 0; i < count; ++i) {
    notes.push_back(std::make_unique<BText>());
    const gfx::Color colour = gfx::Rgb(i * 7 % 256, i * 13 % 256, i * 29 % 256);
    notes.back()->SetContent({shows_value(i) ? "U = {U}" : "静止 " + std::to_string(i)}, variables,
                             FontOf("宋体", 12, 0, colour));
    notes.back()->MoveBy(10 + i % 7, 10 + i % 5);
  }
  return notes;
}

// Through every kind of change a scene's notes go through, the picture
// shows exactly what drawing each note afresh shows: overlapping notes in
// their order, italic and underlined letters, a note in the layer's own key
// colour, notes partly off the page, a selection frame, values that grow
// and shrink, a moved note, a note gone, lines and font set anew, and a
// page of another size.
TEST(NotesPicture, ShowsWhatDrawingEachNoteAfreshShows) {
  gfx::EnsureGuiApplication();
  Named u("U", 1.5), v("V", -2.25);
  const std::vector<Variable*> vars{&u, &v};
  std::vector<std::unique_ptr<BText>> notes;
  auto add = [&](int x, int y, const gfx::Font& font, std::vector<std::string> lines) {
    notes.push_back(std::make_unique<BText>());
    notes.back()->SetContent(lines, vars, font);
    notes.back()->MoveBy(x, y);
  };
  add(20, 20, FontOf("宋体", 12, 0, gfx::clRed), {"压强 U = {U} 帕", "不显示变量的一行", "{V} 与 {U}"});
  add(40, 32, FontOf("Arial", 14, gfx::kFontItalic | gfx::kFontUnderline | gfx::kFontBold, gfx::clBlue),
      {"Italic {V} over", "fj static line", "{U}"});
  add(300, 120, FontOf("MS Sans Serif", 10, gfx::kFontStrikeOut, gfx::Rgb(1, 254, 3)), {"key colour {U}", "plain"});
  add(-30, 180, FontOf("宋体", 12, 0, gfx::clBlack), {"off the left edge {V}", "", "after an empty line"});
  add(380, 230, FontOf("Arial", 20, 0, gfx::clPurple), {"off the right and bottom {U}", "second"});
  add(100, 150, FontOf("宋体", 12, 0, gfx::clNavy), {});
  NotesPicture picture;
  gfx::Bitmap page(420, 260), afresh(420, 260);
  struct Step {
    const char* what;
    std::function<void()> change;
  };
  const Step steps[] = {
      {"the first drawing", [] {}},
      {"a value", [&] { u.user_value = 123.456; }},
      {"a longer value", [&] { v.user_value = -0.000123456789; }},
      {"a shorter one", [&] { v.user_value = 7; }},
      {"a selection", [&] { notes[1]->selected = true; }},
      {"a value under the selection", [&] { v.user_value = -88888.8; }},
      {"a move", [&] { notes[0]->MoveBy(6, 3); }},
      {"a note cut by the page's edge moved into it", [&] { notes[3]->MoveBy(45, -4); }},
      {"and out over the other edge", [&] { notes[3]->MoveBy(300, 0); }},
      {"the selection gone", [&] { notes[1]->selected = false; }},
      {"a note gone", [&] { notes.erase(notes.begin() + 1); }},
      {"lines and font set anew", [&] {
         notes[1]->SetContent({"now red {V}", "{U}{U}"}, vars, FontOf("Arial", 12, gfx::kFontItalic, gfx::clRed));
       }},
      {"a value past the seventh digit", [&] { u.user_value = 123.4560001; }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    Background(page);
    picture.Draw(notes, page.Canvas());
    DrawAfresh(notes, vars, afresh);
    EXPECT_EQ(DifferingRows(page, afresh), 0);
  }
  // What reads the same draws nothing again.
  const uint64_t drawn = picture.LinesDrawn();
  Background(page);
  picture.Draw(notes, page.Canvas());
  EXPECT_EQ(picture.LinesDrawn(), drawn);
  gfx::Bitmap larger(500, 300), larger_afresh(500, 300);
  Background(larger);
  picture.Draw(notes, larger.Canvas());
  DrawAfresh(notes, vars, larger_afresh);
  EXPECT_EQ(DifferingRows(larger, larger_afresh), 0);
}

// Hundreds of one-line notes over one another, every one showing a value:
// a value that changes under the others is covered by them as before.
TEST(NotesPicture, NotesOverOneAnotherKeepTheirOrder) {
  gfx::EnsureGuiApplication();
  Named u("U", 1);
  const std::vector<Variable*> vars{&u};
  const std::vector<std::unique_ptr<BText>> notes = StackedNotes(300, vars, [](int i) { return i % 3 == 0; });
  NotesPicture picture;
  gfx::Bitmap page(200, 60), afresh(200, 60);
  for (double value : {1.0, 22.0, 333.0, -4.5}) {
    SCOPED_TRACE(value);
    u.user_value = value;
    ExpectShownAsAfresh(picture, notes, vars, page, afresh);
  }
}

// A value that reads differently draws its own line again and nothing
// else, also a line longer than the page is wide.
TEST(NotesPicture, AChangedValueDrawsOnlyItsLine) {
  gfx::EnsureGuiApplication();
  Named u("U", 3);
  const std::vector<Variable*> vars{&u};
  std::vector<std::unique_ptr<BText>> notes(2);
  notes[0] = std::make_unique<BText>();
  notes[0]->SetContent(std::vector<std::string>(12, "静止的文字"), vars, FontOf("宋体", 12, 0, gfx::clBlack));
  notes[1] = std::make_unique<BText>();
  notes[1]->SetContent({"很长的一段文字，值 U = {U} 在中间，" + std::string(300, 'x')}, vars,
                       FontOf("宋体", 12, 0, gfx::clBlue));
  notes[1]->MoveBy(10, 250);
  NotesPicture picture;
  gfx::Bitmap page(300, 300), afresh(300, 300);
  Background(page);
  picture.Draw(notes, page.Canvas());
  for (double value : {4.0, 55.5, -6.25}) {
    SCOPED_TRACE(value);
    const uint64_t drawn = picture.LinesDrawn();
    u.user_value = value;
    Background(page);
    picture.Draw(notes, page.Canvas());
    EXPECT_EQ(picture.LinesDrawn() - drawn, 1u);
    DrawAfresh(notes, vars, afresh);
    EXPECT_EQ(DifferingRows(page, afresh), 0);
  }
}

// A note dragged about the page keeps its letters: they move with it, and
// only its line showing a value is drawn again.
TEST(NotesPicture, ADraggedNoteKeepsItsLetters) {
  gfx::EnsureGuiApplication();
  Named u("U", 3);
  const std::vector<Variable*> vars{&u};
  std::vector<std::unique_ptr<BText>> notes(1);
  notes[0] = std::make_unique<BText>();
  std::vector<std::string> lines(40, "一行不显示变量的文字");
  lines.push_back("U = {U}");
  notes[0]->SetContent(lines, vars, FontOf("宋体", 9, 0, gfx::clBlack));
  notes[0]->MoveBy(20, 10);
  NotesPicture picture;
  gfx::Bitmap page(400, 700), afresh(400, 700);
  Background(page);
  picture.Draw(notes, page.Canvas());
  for (int step = 0; step < 5; ++step) {
    const uint64_t drawn = picture.LinesDrawn();
    notes[0]->MoveBy(7, -3);
    Background(page);
    picture.Draw(notes, page.Canvas());
    // The value's line, in each of the places composed again it reaches.
    EXPECT_LE(picture.LinesDrawn() - drawn, 2u);
  }
  DrawAfresh(notes, vars, afresh);
  EXPECT_EQ(DifferingRows(page, afresh), 0);
}

// A line whose value stands after some words: a new value composes the
// layer again only from the words just before it on, and not at all when
// that part lies beyond the page, as it does for a note in the largest size.
TEST(NotesPicture, AValueComposesOnlyThePartOfItsLineFromTheWordsBeforeIt) {
  gfx::EnsureGuiApplication();
  Named u("U", 3);
  const std::vector<Variable*> vars{&u};
  std::vector<std::unique_ptr<BText>> notes(3);
  notes[0] = std::make_unique<BText>();
  notes[0]->SetContent({"二十个字的一行文字在值的前面写着：U = {U} 帕"}, vars, FontOf("宋体", 12, 0, gfx::clBlue));
  notes[0]->MoveBy(10, 20);
  notes[1] = std::make_unique<BText>();
  notes[1]->SetContent({"很大的字写在值的前面：{U}"}, vars, FontOf("宋体", kMaxNoteFontPoints, 0, gfx::clRed));
  notes[1]->MoveBy(5, 60);
  // Over both, covering them where its letters are.
  notes[2] = std::make_unique<BText>();
  notes[2]->SetContent({"静止的字", "静止的字"}, vars, FontOf("宋体", 40, 0, gfx::clGreen));
  notes[2]->MoveBy(0, 0);
  NotesPicture picture;
  gfx::Bitmap page(500, 300), afresh(500, 300);
  Background(page);
  picture.Draw(notes, page.Canvas());
  const gfx::Rect cell = notes[0]->LineCell(0);
  for (double value : {4.0, 55.5, -6.25, 123456.7}) {
    SCOPED_TRACE(value);
    const uint64_t composed = picture.PixelsComposed(), drawn = picture.LinesDrawn();
    u.user_value = value;
    Background(page);
    picture.Draw(notes, page.Canvas());
    // The small line's part from its value on; the large line, none.
    EXPECT_EQ(picture.LinesDrawn() - drawn, 1u);
    EXPECT_LT(picture.PixelsComposed() - composed, static_cast<uint64_t>(cell.Width() * cell.Height() / 2));
    DrawAfresh(notes, vars, afresh);
    EXPECT_EQ(DifferingRows(page, afresh), 0);
  }
}

// Hundreds of notes without values over one another are kept as one
// stretch of pixels, drawn once, with a line showing a value between them
// and keeping its place in their order. A note moved, selected, set anew or
// deleted among them shows as drawing each note afresh does; a moved note
// is kept apart from the others after, and the line showing a value over it
// is kept too, so that its next move draws nothing again.
TEST(NotesPicture, NotesOverOneAnotherAreKeptAsOneStretch) {
  gfx::EnsureGuiApplication();
  Named u("U", 1);
  const std::vector<Variable*> vars{&u};
  std::vector<std::unique_ptr<BText>> notes = StackedNotes(301, vars, [](int i) { return i == 150; });
  NotesPicture picture;
  gfx::Bitmap page(200, 60), afresh(200, 60);
  auto shows_as_afresh = [&] { ExpectShownAsAfresh(picture, notes, vars, page, afresh); };
  shows_as_afresh();
  EXPECT_EQ(picture.KeptStretches(), 2u);  // before the line showing a value and after it
  uint64_t drawn = picture.LinesDrawn();
  u.user_value = 22;
  shows_as_afresh();
  EXPECT_EQ(picture.LinesDrawn() - drawn, 1u);
  notes[50]->MoveBy(3, 2);
  shows_as_afresh();
  EXPECT_EQ(picture.KeptStretches(), 4u);
  // The line showing a value over it did not change: it was kept the first
  // time, and nothing is drawn again.
  drawn = picture.LinesDrawn();
  notes[50]->MoveBy(-5, 1);
  shows_as_afresh();
  EXPECT_EQ(picture.LinesDrawn(), drawn);
  const struct {
    const char* what;
    std::function<void()> change;
  } steps[] = {
      {"a selection among them", [&] { notes[200]->selected = true; }},
      {"a value under it", [&] { u.user_value = -333.5; }},
      {"a note deleted among them", [&] { notes.erase(notes.begin() + 100); }},
      {"a note set anew among them", [&] {
         notes[250]->SetContent({"新的 {U}", "两行"}, vars, FontOf("Arial", 14, gfx::kFontItalic, gfx::clPurple));
       }},
      {"the selection gone", [&] { notes[200]->selected = false; }},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    shows_as_afresh();
  }
}

// Notes of every kind, many over one another and some past the page's
// edges, through a long run of changes drawn from a fixed seed: values,
// moves of one note or back, selections, notes set anew, deleted and added.
// After each the page shows what drawing every note afresh shows.
TEST(NotesPicture, ThroughManyChangesShowsWhatDrawingAfreshShows) {
  gfx::EnsureGuiApplication();
  Named u("U", 1), v("V", 2);
  const std::vector<Variable*> vars{&u, &v};
  uint32_t seed = 12345;
  auto next = [&seed](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  const char* const faces[] = {"宋体", "Arial"};
  auto make = [&] {
    auto note = std::make_unique<BText>();
    std::vector<std::string> lines;
    for (uint32_t k = 0, n = 1 + next(3); k < n; ++k) {
      const uint32_t kind = next(4);
      lines.push_back(kind == 0 ? "值 {U} 帕" : kind == 1 ? "静止的文字 " + std::to_string(next(100)) : kind == 2 ? "V={V}" : "");
    }
    const unsigned style = next(2) ? static_cast<unsigned>(gfx::kFontItalic) : 0u;
    note->SetContent(lines, vars, FontOf(faces[next(2)], 8 + static_cast<int>(next(30)), style, gfx::Rgb(next(256), next(256), next(256))));
    note->MoveBy(static_cast<int>(next(260)) - 40, static_cast<int>(next(200)) - 30);
    return note;
  };
  std::vector<std::unique_ptr<BText>> notes;
  for (int i = 0; i < 40; ++i) notes.push_back(make());
  NotesPicture picture;
  gfx::Bitmap page(240, 160), afresh(240, 160);
  for (int step = 0; step < 120; ++step) {
    SCOPED_TRACE(step);
    const uint32_t what = next(9);
    BText& some = *notes[next(static_cast<uint32_t>(notes.size()))];
    if (what <= 1) u.user_value = static_cast<double>(next(100000)) / 7;
    if (what == 2) v.user_value = -static_cast<double>(next(1000));
    if (what == 3) some.MoveBy(static_cast<int>(next(21)) - 10, static_cast<int>(next(21)) - 10);
    if (what == 4) some.selected = !some.selected;
    if (what == 5) some.SetContent({"新 {V}", "静止"}, vars, FontOf("宋体", 10 + static_cast<int>(next(20)), 0, gfx::clTeal));
    if (what == 6 && notes.size() > 5) notes.erase(notes.begin() + next(static_cast<uint32_t>(notes.size())));
    if (what == 7) notes.push_back(make());
    Background(page);
    picture.Draw(notes, page.Canvas());
    DrawAfresh(notes, vars, afresh);
    ASSERT_EQ(DifferingRows(page, afresh), 0);
  }
}

}  // namespace
}  // namespace thermal
