#include <gtest/gtest.h>

#include "optics/dialogs/property_dialog.h"
#include "optics/scene/annotation.h"
#include "optics/scene/factory.h"
#include "optics/scene/flat_mirror.h"
#include "optics/scene/optics_scene.h"
#include "optics/scene/point_lamp_house.h"
#include "optics/scene/reference_frame.h"
#include "optics/scene/tests/sheet_fixture.h"
#include "platform/gfx/picture.h"
#include "platform/gfx/tests/jpeg_fixture.h"
#include "platform/io/files.h"
#include "platform/sys/interaction.h"
#include "platform/ui/testing/font_dialog_user.h"

namespace optics {
namespace {

class PageAndDialog : public SheetFixture {
 protected:
  PageAndDialog() : SheetFixture(200) {}
  void TearDown() override {
    ui::ColorDialog::SetScript(nullptr);
    ui::FontDialog::SetScript(nullptr);
    ToolLineWidth = 2;
    HighQualitySwitch = false;
  }
  PropertyDialog dialog_{scene_};
};

TEST_F(PageAndDialog, PageSheetRowsTopToBottom) {
  dialog_.Fill();  // nothing selected: the page
  std::vector<std::string> keys, values;
  for (const PropertyRow& r : dialog_.list.rows) {
    keys.push_back(r.key);
    values.push_back(r.value);
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"是否显示坐标轴", "是否使用高质图画(不推荐)", "发出光线的宽度",
                                            "所有工具线的宽度", "是否画反向延长线", "是否画法线", "周围环境颜色",
                                            "反射延长线的颜色", "法线的颜色"}));
  EXPECT_EQ(values, (std::vector<std::string>{"否", "否", "2", "2", "是", "是", "0", "255", "13290186"}));
}

TEST_F(PageAndDialog, BackgroundsTooLightBecomeGrey) {
  struct Case {
    gfx::Color in, stored;
  } cases[] = {{0xFFFFFF, 0xC8C8C8}, {0xC8FFFF, 0xC8FFFF}, {0xFFC8FF, 0xFFC8FF}, {0xFFFFC8, 0xFFFFC8},
               {0xC9C9C9, 0xC8C8C8}, {0x000000, 0x000000}, {0x808080, 0x808080}};
  for (const Case& c : cases) {
    FillPageProperties(*scene_.Page, dialog_.list);
    dialog_.list.SetValue("周围环境颜色", std::to_string(c.in));
    ASSERT_TRUE(ApplyPageProperties(scene_, dialog_.list));
    EXPECT_EQ(scene_.Page->BackgroundColor, c.stored) << std::hex << c.in;
  }
}

TEST_F(PageAndDialog, PageSheetSetsWidthsSwitchesAndTheAxesVisibility) {
  auto& axes = Make<ReferenceFrame>("ReferenceFrame");
  auto& mirror = Make<FlatMirror>("FlatMirror");
  FillPageProperties(*scene_.Page, dialog_.list);
  dialog_.list.SetValue("所有工具线的宽度", "5");
  dialog_.list.SetValue("发出光线的宽度", "3");
  dialog_.list.SetValue("是否显示坐标轴", "是");
  dialog_.list.SetValue("是否使用高质图画(不推荐)", "是");
  dialog_.list.SetValue("是否画法线", "否");
  dialog_.list.SetValue("反射延长线的颜色", "65280");
  ASSERT_TRUE(ApplyPageProperties(scene_, dialog_.list));
  EXPECT_EQ(ToolLineWidth, 5);
  EXPECT_EQ(mirror.LineWidth, 5);
  EXPECT_EQ(axes.LineWidth, 5);
  EXPECT_EQ(scene_.Page->RayWidth, 3);
  EXPECT_TRUE(axes.Visible);
  EXPECT_EQ(scene_.Page->ShowAxes, 1);
  EXPECT_TRUE(HighQualitySwitch);
  EXPECT_EQ(scene_.Page->HighQuality, 1);
  EXPECT_EQ(scene_.Page->DrawNormals, 0);
  EXPECT_EQ(scene_.Page->DrawExtensionLines, 1);
  EXPECT_EQ(scene_.Page->ExtensionColor, 0x00FF00u);
  // A new object takes the tool line width.
  EXPECT_EQ(CreateObjectByClassName(scene_, "FlatMirror")->LineWidth, 5);
}

TEST_F(PageAndDialog, ANonNumberIsShownAndKeepsTheDialogOpenWithTheEarlierRowsApplied) {
  dialog_.Fill();
  dialog_.list.SetValue("法线的颜色", "255");
  dialog_.list.SetValue("所有工具线的宽度", "wide");
  dialog_.list.SetValue("发出光线的宽度", "9");
  EXPECT_FALSE(dialog_.BitBtn1Click());
  EXPECT_EQ(Messages(), std::vector<std::string>{"'wide' 不是有效的整数值"});
  EXPECT_EQ(scene_.Page->NormalColor, 255u);
  EXPECT_EQ(scene_.Page->RayWidth, 2);
}

// A width a picture could never need is refused with the row named; the
// widths stay as they were and the dialog open.
TEST_F(PageAndDialog, WidthsBeyondWhatAPictureNeedsAreRefused) {
  const struct {
    const char* key;
    const char* value;
    bool taken;
  } cases[] = {
      {"发出光线的宽度", "0", true},          {"发出光线的宽度", "64", true},
      {"发出光线的宽度", "65", false},        {"发出光线的宽度", "1000000", false},
      {"发出光线的宽度", "-1", false},        {"所有工具线的宽度", "64", true},
      {"所有工具线的宽度", "65", false},      {"所有工具线的宽度", "-3", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + c.value);
    scene_.Page->RayWidth = 2;
    ToolLineWidth = 2;
    ui_.messages.clear();
    dialog_.Fill();
    dialog_.list.SetValue(c.key, c.value);
    EXPECT_EQ(dialog_.BitBtn1Click(), c.taken);
    if (c.taken) {
      EXPECT_TRUE(Messages().empty());
      continue;
    }
    EXPECT_EQ(Messages(), std::vector<std::string>{std::string(c.key) + "应为 0 到 64 之间的整数。"});
    EXPECT_EQ(scene_.Page->RayWidth, 2);
    EXPECT_EQ(ToolLineWidth, 2);
  }
}

TEST_F(PageAndDialog, OkAppliesToTheFirstSelectedObjectAndRepaints) {
  auto& mirror = Make<FlatMirror>("FlatMirror");
  scene_.SelectionList = {&mirror};
  dialog_.Fill();
  EXPECT_EQ(dialog_.list.rows[0].key, "X1");
  dialog_.list.SetValue("X1", "x");
  EXPECT_FALSE(dialog_.BitBtn1Click());
  EXPECT_EQ(Messages(), std::vector<std::string>{"x1,不是有用的整数,请输入一个整数."});
  scene_.Page->BackgroundColor = 0x0000FF;
  dialog_.list.SetValue("X1", "80");
  EXPECT_TRUE(dialog_.BitBtn1Click());
  EXPECT_EQ(mirror.Points[0].x, 100);
  EXPECT_EQ(scene_.drawing.Pixel(190, 190), 0x0000FFu);  // repainted
}

TEST_F(PageAndDialog, EllipsisButtonsOpenTheEditorTheKeyNames) {
  auto& source = Make<PointLampHouse>("PointLampHouse");
  scene_.SelectionList = {&source};
  dialog_.Fill();
  // "颜色": the colour dialog starts at the row's colour.
  gfx::Color seen = 0;
  ui::ColorDialog::SetScript([&](gfx::Color& c) {
    seen = c;
    c = 0x123456;
    return true;
  });
  dialog_.EditButtonClick(dialog_.list.IndexOf("颜色"));
  EXPECT_EQ(seen, source.Color);
  EXPECT_EQ(dialog_.list.Value("颜色"), std::to_string(0x123456));
  ui::ColorDialog::SetScript([](gfx::Color& c) {
    c = 1;
    return false;
  });
  dialog_.EditButtonClick(dialog_.list.IndexOf("发光颜色"));
  EXPECT_EQ(dialog_.list.Value("发光颜色"), std::to_string(source.RayTemplate.color));  // cancelled
  // "名称": the text editor; its text comes back trimmed, a cancel keeps the row.
  std::string given;
  bool confirm = true;
  dialog_.run_text_editor = [&](StringEditModel& m) {
    given = m.memo;
    m.memo = "  P\r\n";
    return confirm;
  };
  dialog_.EditButtonClick(dialog_.list.IndexOf("物体名称"));
  EXPECT_EQ(given, "S");
  EXPECT_EQ(dialog_.list.Value("物体名称"), "P");
  confirm = false;
  dialog_.EditButtonClick(dialog_.list.IndexOf("物体名称"));
  EXPECT_EQ(dialog_.list.Value("物体名称"), "P");
  // A row with no editor does nothing.
  dialog_.EditButtonClick(dialog_.list.IndexOf("折射率倍"));
  EXPECT_EQ(dialog_.list.Value("折射率倍"), "1");
}

TEST_F(PageAndDialog, PathAndFontRows) {
  dialog_.list.Fill({PropertyList::Ellipsis("图片路径", "无图片"), PropertyList::Ellipsis("设置字体", "大小:8"),
                     PropertyList::Ellipsis("路径颜色", "0")});
  ui_.file_answers = {"/tmp/a.bmp", ""};
  dialog_.EditButtonClick(0);
  EXPECT_EQ(dialog_.list.Value("图片路径"), "/tmp/a.bmp");
  EXPECT_EQ(ui_.file_requests.at(0).filter, kPictureFilter);
  dialog_.EditButtonClick(0);  // cancelled
  EXPECT_EQ(dialog_.list.Value("图片路径"), "/tmp/a.bmp");
  ui::FontDialog::SetScript([](gfx::Font& f) {
    f.name = "黑体";
    return true;
  });
  dialog_.EditButtonClick(1);
  EXPECT_EQ(dialog_.list.font_dialog_font.name, "黑体");
  EXPECT_EQ(dialog_.list.Value("设置字体"), "大小:8");  // the row itself stays
  // A key with both "颜色" and "路径" gets the colour dialog.
  ui::ColorDialog::SetScript([](gfx::Color& c) {
    c = 7;
    return true;
  });
  dialog_.EditButtonClick(2);
  EXPECT_EQ(dialog_.list.Value("路径颜色"), "7");
  EXPECT_EQ(ui_.file_requests.size(), 2u);
}

// A text box's 设置字体 confirmed without a choice (the toolkit's own dialog)
// saves the box as 确定 alone saves it; a size chosen keeps the face.
TEST_F(PageAndDialog, TextBoxFontDialogConfirmedWithoutAChoiceChangesNothing) {
  const auto saved = [](const DrawString& box) {
    io::Writer w;
    box.Save(w);
    return w.Bytes();
  };
  // The font row's button, then 确定; the box as it saves.
  const auto edit = [&](DrawString& box, bool choose_font) {
    scene_.SelectionList = {&box};
    dialog_.Fill();
    if (choose_font) dialog_.EditButtonClick(dialog_.list.IndexOf("设置字体"));
    EXPECT_TRUE(dialog_.BitBtn1Click());
    return saved(box);
  };
  for (const auto& [name, size] : {std::pair("宋体", 12), std::pair("MS Sans Serif", 8), std::pair("Arial", 9)}) {
    SCOPED_TRACE(name);
    auto& confirmed = Make<DrawString>("DrawString");
    auto& chose_nothing = Make<DrawString>("DrawString");
    for (DrawString* box : {&confirmed, &chose_nothing}) {
      box->OwnFont.name = name;
      box->OwnFont.size = size;
      box->OwnFont.color = 0x0080FF;
    }
    const std::vector<uint8_t> alone = edit(confirmed, false);
    ui::testing::FontDialogUser user;
    EXPECT_EQ(edit(chose_nothing, true), alone);
    EXPECT_EQ(chose_nothing.OwnFont.name, name);
    ASSERT_EQ(user.Shown().size(), 1u);
    EXPECT_EQ(user.Shown()[0].size, std::to_string(size));
  }
  auto& box = Make<DrawString>("DrawString");
  box.OwnFont.name = "宋体";
  box.OwnFont.size = 12;
  ui::testing::FontDialogAnswer larger;
  larger.size = "20";
  ui::testing::FontDialogUser user(larger);
  edit(box, true);
  EXPECT_EQ(box.OwnFont.name, "宋体");
  EXPECT_EQ(box.OwnFont.size, 20);
}

// The picture box through its sheet as a user fills it: the picture path's
// button opens the picture dialog, OK applies. Teachers' photos are taken;
// a picture the document's pictures or a decode cannot hold is refused,
// saying which file and why, and the box keeps its picture and the sheet
// stays open. A photo is weighed by its headers before it is decoded, so a
// small file whose frame header claims a photo's size stands for the
// photo where only the weighing is tried.
class PictureSheet : public PageAndDialog {
 protected:
  // A picture box already holding a w x h picture, selected when `select`.
  DrawImage& Box(int w, int h, bool select) {
    auto& image = Make<DrawImage>("DrawImage");
    auto picture = std::make_shared<BoxPicture>();
    image.Picture = picture;
    picture->bitmap.SetPixelFormat(24);
    picture->bitmap.SetSize(w, h);
    image.HasPicture = 1;
    if (select) scene_.SelectionList = {&image};
    return image;
  }
  // Picks `file` with the sheet's picture button and presses OK.
  bool Choose(const std::string& file) {
    dialog_.Fill();
    ui_.file_answers = {file};
    dialog_.EditButtonClick(dialog_.list.IndexOf("图片路径"));
    return dialog_.BitBtn1Click();
  }
  std::string Jpeg(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = io::JoinPath(io::TempFolder(), name);
    EXPECT_TRUE(io::WriteFileAtomic(path, bytes));
    return path;
  }
  // A small progressive file claiming w x h, as long as a photo of it is.
  std::string Claiming(const std::string& name, int w, int h, bool full_chroma) {
    std::vector<uint8_t> j = gfx::TestJpeg({64, 48, gfx::JpegScans::kProgressive, false, full_chroma});
    gfx::SetJpegFrameSize(j, w, h);
    gfx::PadJpeg(j, static_cast<size_t>(w) * static_cast<size_t>(h) / 100);
    return Jpeg(name, j);
  }
};

TEST_F(PictureSheet, TakesAPhotoEditorsAndAPhonesProgressivePhotos) {
  const struct {
    const char* what;
    gfx::JpegShape shape;
  } photos[] = {
      {"3264 x 2448, progressive 4:4:4", {3264, 2448, gfx::JpegScans::kProgressive, false, true}},
      {"4032 x 3024, progressive 4:2:0", {4032, 3024, gfx::JpegScans::kProgressive, false, false}},
  };
  // Another box holds an A4 page scanned at 300 dpi.
  Box(2480, 3508, false);
  DrawImage& image = Box(6, 4, true);
  for (const auto& p : photos) {
    SCOPED_TRACE(p.what);
    ASSERT_TRUE(Choose(Jpeg("photo.jpg", gfx::TestJpeg(p.shape))));
    EXPECT_TRUE(Messages().empty()) << Messages()[0];
    EXPECT_EQ(image.Picture->bitmap.Width(), p.shape.width);
    EXPECT_EQ(image.Picture->bitmap.Height(), p.shape.height);
  }
  // A 20-megapixel camera's photo beside a phone's.
  scene_.Objects.clear();
  Box(4032, 3024, false);
  DrawImage& camera = Box(6, 4, true);
  ASSERT_TRUE(Choose(Claiming("camera.jpg", 5472, 3648, false)));
  EXPECT_TRUE(Messages().empty()) << Messages()[0];
  EXPECT_EQ(camera.Picture->bitmap.Width(), 5472);
  // A 24-megapixel camera's photo saved progressive in full colour, an A4
  // page scanned at 600 dpi saved progressive: their decodes hold the
  // larger of their pixels and their coefficients.
  const struct {
    int w, h;
    bool full_colour;
  } large_photos[] = {{6000, 4000, true}, {4960, 7016, false}};
  for (const auto& p : large_photos) {
    SCOPED_TRACE(std::to_string(p.w) + " x " + std::to_string(p.h));
    scene_.Objects.clear();
    DrawImage& large = Box(6, 4, true);
    ASSERT_TRUE(Choose(Claiming("large.jpg", p.w, p.h, p.full_colour)));
    EXPECT_TRUE(Messages().empty()) << Messages()[0];
    EXPECT_EQ(large.Picture->bitmap.Width(), p.w);
  }
  // A phone's portrait photo, its rows stored sideways as its Exif block
  // says: taken upright, and so stored as the box's bitmap.
  std::vector<uint8_t> portrait = gfx::TestJpeg({64, 48});
  gfx::InsertSegment(portrait, 0xE1, gfx::ExifOrientationBlock(6));
  scene_.Objects.clear();
  DrawImage& phone = Box(6, 4, true);
  ASSERT_TRUE(Choose(Jpeg("portrait.jpg", portrait)));
  EXPECT_EQ(phone.Picture->bitmap.Width(), 48);
  EXPECT_EQ(phone.Picture->bitmap.Height(), 64);
}

TEST_F(PictureSheet, RefusesWhatTheDocumentOrADecodeCannotHoldSayingWhy) {
  // Three boxes of phone photos; the selected one's own picture is
  // replaced, so it does not count against the one it takes.
  Box(4032, 3024, false);
  Box(4032, 3024, false);
  Box(4032, 3024, true);
  const std::string photo = Claiming("photo.jpg", 4032, 3024, false);
  ASSERT_TRUE(Choose(photo));
  EXPECT_TRUE(Messages().empty()) << Messages()[0];
  std::vector<uint8_t> scans = gfx::TestJpeg({64, 48, gfx::JpegScans::kProgressive});
  gfx::AppendEmptyScans(scans, gfx::kMaxJpegScans + 1 - gfx::JpegScanCount(scans), true);
  const struct {
    const char* what;
    std::string file;
    bool others;  // beside the three photos, or alone
    std::string why;
  } cases[] = {
      {"a fourth phone photo", photo, true,
       "文档的图片太大：合计超过 4000 万像素（这张图片 1219.3 万像素，其他图片已有 3657.9 万像素）"},
      {"a progressive 4:4:4 picture whose coefficients pass what a decode may hold",
       Claiming("large.jpg", 7000, 5000, true), false,
       "图片解码要用的内存太大：一张图片解码至多用 6710.8 万像素（这张图片解码时要用 7144.5 万像素）"},
      {"a picture of more scans than are decoded", Jpeg("scans.jpg", scans), true,
       "它的扫描超过 100 次，是损坏的 JPEG 图片"},
      {"a picture whose empty scans make a restart at every block",
       Jpeg("restarts.jpg", gfx::EmptyScansJpeg(1600, 1600, 20, 1)), true,
       "它的扫描要把整张图片解码超过 10 遍，是损坏的 JPEG 图片"},
      {"a file that is no picture", Jpeg("text.jpg", {'h', 'e', 'l', 'l', 'o'}), true,
       "它不是能读取的 JPEG 图片，文件已经损坏"},
      {"a bitmap file that is no bitmap", Jpeg("text.bmp", {'B', 'M', 'l', 'l', 'o'}), true,
       "它不是能读取的 BMP 图片"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.others) scene_.Objects.clear();
    DrawImage& image = Box(6, 4, true);
    ui_.messages.clear();
    EXPECT_FALSE(Choose(c.file));
    EXPECT_EQ(Messages(), std::vector<std::string>{"不能使用这个图片文件：" + c.file + "\n" + c.why + "。"});
    EXPECT_EQ(image.Picture->bitmap.Width(), 6);
    // The other rows were applied; the path row still names the file.
    EXPECT_EQ(dialog_.list.Value("图片路径"), c.file);
  }
}

TEST(StringEditModel, GetTextTrimsAndCancelPutsTheGivenTextBack) {
  StringEditModel m;
  m.SetText("abc");
  EXPECT_EQ(m.memo, "abc");
  m.memo = "\r\n x y \t";
  EXPECT_EQ(m.GetText(), "x y");
  m.Button2Click();
  EXPECT_EQ(m.memo, "abc");
}

}  // namespace
}  // namespace optics
