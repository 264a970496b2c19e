#include "platform/ui/font_dialog.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <ostream>
#include <string>

#include "platform/ui/font_choice.h"
#include "platform/ui/testing/font_dialog_user.h"

namespace gfx {
void PrintTo(const Font& f, std::ostream* os) {
  *os << "{" << f.name << ", height " << f.Height() << ", style " << f.style << ", colour " << f.color
      << ", charset " << f.charset << ", pitch " << f.pitch << "}";
}
}  // namespace gfx

namespace {

gfx::Font StoredFont(const char* name, int height, unsigned style) {
  gfx::Font f;
  f.name = name;
  f.SetHeight(height);
  f.style = style;
  f.color = 0x000080FF;
  f.charset = 134;
  f.pitch = 2;
  return f;
}

constexpr unsigned kBold = gfx::kFontBold, kItalic = gfx::kFontItalic, kUnderline = gfx::kFontUnderline,
                   kStrikeOut = gfx::kFontStrikeOut;

TEST(FontPick, TheDialogShowsTheStoredSizeInWholePoints) {
  struct Case {
    int height, points;
  };
  // A cell height is drawn at four fifths of it; past what the dialog takes
  // it shows its largest.
  for (const Case& k :
       {Case{-11, 8}, Case{-13, 10}, Case{-16, 12}, Case{-24, 18}, Case{20, 12}, Case{-1, 1}, Case{0, 1},
        Case{-700, ui::kMostDialogPoints}, Case{std::numeric_limits<int>::min(), ui::kMostDialogPoints}}) {
    SCOPED_TRACE(k.height);
    EXPECT_EQ(ui::DialogPointsOf(StoredFont("宋体", k.height, 0)), k.points);
  }
}

// What the dialog showed is no choice: only what the user changed from it
// reaches the stored font.
TEST(FontPick, OnlyWhatTheUserChangedFromWhatWasShownIsTaken) {
  const gfx::Font kaiti = StoredFont("楷体", -13, kBold | kUnderline);  // 9.75 points
  // Shown as the installed face has it: its only style, the size rounded.
  const ui::FontPick shown{"WenQuanYi Micro Hei", 10, kUnderline};
  struct Case {
    const char* what;
    ui::FontPick chosen;
    std::string name;
    int height;
    unsigned style;
  };
  const Case cases[] = {
      {"nothing", shown, "楷体", -13, kBold | kUnderline},
      {"a size", {shown.family, 12, kUnderline}, "楷体", -16, kBold | kUnderline},
      {"a face", {"Liberation Serif", 10, kUnderline}, "Liberation Serif", -13, kBold | kUnderline},
      {"italic", {shown.family, 10, kUnderline | kItalic}, "楷体", -13, kBold | kUnderline | kItalic},
      {"underline off", {shown.family, 10, 0}, "楷体", -13, kBold},
      {"strike-out on, underline off", {shown.family, 10, kStrikeOut}, "楷体", -13, kBold | kStrikeOut},
      {"all", {"DejaVu Sans", 24, kItalic}, "DejaVu Sans", -32, kBold | kItalic},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    gfx::Font want = kaiti;
    want.name = k.name;
    want.SetHeight(k.height);
    want.style = k.style;
    EXPECT_EQ(ui::ApplyFontPick(kaiti, shown, k.chosen), want);
  }
  // A dialog that preselected bold for a plain face (the first style of a
  // face it found in place of one not installed) adds no bold.
  const gfx::Font plain = StoredFont("MS Sans Serif", -11, 0);
  const ui::FontPick bold_shown{"Liberation Sans", 8, kBold};
  EXPECT_EQ(ui::ApplyFontPick(plain, bold_shown, bold_shown), plain);
  // A height no dialog shows is kept unless a size is chosen.
  const gfx::Font far = StoredFont("宋体", std::numeric_limits<int>::min(), 0);
  EXPECT_EQ(
      ui::ApplyFontPick(far, {"WenQuanYi Micro Hei", 512, 0}, {"WenQuanYi Micro Hei", 512, kItalic}).Height(),
      -gfx::kFar);
}

// The toolkit's own dialog, answered as a user answers it.
class RealFontDialog : public ::testing::Test {
 protected:
  void SetUp() override { ui::FontDialog::SetScript(nullptr); }

  // Runs the dialog on `stored`; what it left, and whether it was confirmed.
  static std::pair<bool, gfx::Font> Run(const gfx::Font& stored) {
    ui::FontDialog dialog;
    dialog.font = stored;
    const bool ok = dialog.Execute();
    return {ok, dialog.font};
  }
};

TEST_F(RealFontDialog, ConfirmedWithoutAChoiceChangesNothing) {
  const gfx::Font fonts[] = {
      StoredFont("宋体", -16, 0),
      StoredFont("MS Sans Serif", -11, 0),
      StoredFont("楷体", -24, kBold),
      StoredFont("黑体", -13, kItalic | kUnderline | kStrikeOut),
      StoredFont("Arial", 20, kBold | kItalic),
      StoredFont("仿宋", std::numeric_limits<int>::min(), kBold),
  };
  ui::testing::FontDialogUser user;
  for (const gfx::Font& stored : fonts) {
    SCOPED_TRACE(stored.name + " " + std::to_string(stored.Height()));
    const auto [ok, left] = Run(stored);
    EXPECT_TRUE(ok);
    EXPECT_EQ(left, stored);
  }
  ASSERT_EQ(user.Shown().size(), std::size(fonts));
  // Each shown at its stored size and, where the face it is drawn in has
  // them, its stored styles.
  for (size_t i = 0; i < std::size(fonts); ++i)
    EXPECT_EQ(user.Shown()[i].size, std::to_string(ui::DialogPointsOf(fonts[i]))) << i;
  EXPECT_EQ(user.Shown()[1].family, "Liberation Sans");
  EXPECT_EQ(user.Shown()[1].style, "Regular");
  EXPECT_EQ(user.Shown()[4].style, "Bold Italic");
  EXPECT_TRUE(user.Shown()[3].underline);
  EXPECT_TRUE(user.Shown()[3].strikeout);
}

TEST_F(RealFontDialog, AChoiceChangesOnlyWhatWasChosen) {
  const auto answer = [](std::string size, std::string style, std::optional<bool> underline, bool confirm) {
    ui::testing::FontDialogAnswer a;
    a.size = std::move(size);
    a.style = std::move(style);
    a.underline = underline;
    a.confirm = confirm;
    return a;
  };
  const gfx::Font songti = StoredFont("宋体", -13, kBold);
  {
    ui::testing::FontDialogUser user(answer("12", "", std::nullopt, true));
    gfx::Font want = songti;
    want.SetHeight(-16);
    EXPECT_EQ(Run(songti), std::pair(true, want));
  }
  {
    ui::testing::FontDialogUser user(answer("", "", true, true));
    gfx::Font want = songti;
    want.style = kBold | kUnderline;
    EXPECT_EQ(Run(songti), std::pair(true, want));
  }
  {
    const gfx::Font arial = StoredFont("Arial", -11, 0);
    ui::testing::FontDialogUser user(answer("", "Bold Italic", std::nullopt, true));
    gfx::Font want = arial;
    want.style = kBold | kItalic;
    EXPECT_EQ(Run(arial), std::pair(true, want));
  }
  ui::testing::FontDialogUser user(answer("30", "", std::nullopt, false));
  EXPECT_EQ(Run(songti), std::pair(false, songti));
}

}  // namespace
