// The unsaved-changes check against what it stands for: whether the file a
// save writes now differs from the one it wrote (or would have written)
// when the experiment was opened or saved, for every kind of change, and
// at the cost of the tables, never of decoding the pictures.
#include "mechanics/files/unsaved_changes.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "mechanics/files/experiment_file.h"
#include "mechanics/files/tests/rich_experiment.h"
#include "mechanics/model/model.h"
#include "platform/base/byte_digest.h"
#include "platform/base/testing/forged_digest.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/picture.h"

namespace mech {
namespace {

// A small picture of one colour as a bitmap file or a JPEG file, both of
// which decode.
gfx::Bitmap Plain(gfx::Color colour, int w = 6, int h = 4) {
  gfx::Bitmap b(w, h);
  b.Fill(colour);
  return b;
}
std::vector<uint8_t> Bmp(gfx::Color colour) { return Plain(colour).ToBmpBytes(); }
std::vector<uint8_t> Jpeg(gfx::Color colour) { return gfx::EncodeJpeg(Plain(colour)); }

// The rich experiment with pictures of every way a save stores them: object
// 0 a bitmap and a GIF kept as they are, object 1 a photo stored as the
// bitmap it decodes to, object 2 none, and a bitmap background stored as JPEG.
void BuildLesson(Model& m, ExperimentMedia& media) {
  testing::BuildRichExperiment(m, media);
  m.objects[1].picture_file = "照片.jpg";
  media.objects[1].bitmap = Jpeg(gfx::clRed);
  media.background_mode = kBackgroundTopLeft;
  media.background = Bmp(gfx::clBlue);
  m.edit.scene_ready = 1;
  m.edit.scene_mode = 0;
}

using Change = std::function<void(Model&, ExperimentMedia&)>;

TEST(UnsavedChanges, EveryChangeASaveWouldKeepAndNothingElse) {
  struct Case {
    std::string what;
    Change before;  // how the lesson is when it is marked saved
    Change change;
    bool changed;
  };
  std::vector<Case> cases = {
      {"nothing", {}, [](Model&, ExperimentMedia&) {}, false},
      {"the settings", {}, [](Model& m, ExperimentMedia&) { m.settings.g = 1.5; }, true},
      {"the display digits", {}, [](Model& m, ExperimentMedia&) { m.settings.digits = 5; }, true},
      {"a hanging string's winding", {}, [](Model& m, ExperimentMedia&) { m.string_wraps[0].angle += 1; }, true},
      {"a measurement", {}, [](Model& m, ExperimentMedia&) { m.measurements[0].value_text = "2"; }, true},
      {"a line of a note", {}, [](Model& m, ExperimentMedia&) { m.multi_notes[1].lines[0] = "改"; }, true},
      {"a moving object", {}, [](Model& m, ExperimentMedia&) { m.objects[0].vx0 = 3; }, true},
      {"a moving object's name", {}, [](Model& m, ExperimentMedia&) { m.objects[1].name = "木块"; }, true},
      {"an auxiliary point", {}, [](Model& m, ExperimentMedia&) { m.points[0].x += 1; }, true},
      {"a one-line note", {}, [](Model& m, ExperimentMedia&) { m.notes[0].text = "改"; }, true},
      {"a variable", {}, [](Model& m, ExperimentMedia&) { m.variables[1].initial = "7"; }, true},
      {"a program line", {}, [](Model& m, ExperimentMedia&) { m.programs[0].MutableLine(1) = "a=1"; }, true},
      {"the curve window", {}, [](Model& m, ExperimentMedia&) { m.graph_set.t_end = 20; }, true},
      {"a function object", {}, [](Model& m, ExperimentMedia&) { m.fun_graphs[0].center_x += 1; }, true},
      {"a function graph's bitmap", {}, [](Model&, ExperimentMedia& p) { p.fun_graph_sizes[0].width += 10; }, true},
      {"a nail", {}, [](Model& m, ExperimentMedia&) { m.nails[0].x += 1; }, true},
      {"a pulley", {}, [](Model& m, ExperimentMedia&) { m.pulleys[1].caption = "动滑轮"; }, true},
      {"an attribute record", {}, [](Model& m, ExperimentMedia&) { m.registry.Edit(0).color1 = 7; }, true},
      {"the reserved block", {}, [](Model& m, ExperimentMedia&) { m.reserved_block[0] ^= 1; }, true},
      {"a GIF's frame setting", {}, [](Model& m, ExperimentMedia&) { m.objects[0].gif_mode = 2; }, true},
      // Pictures on moving objects.
      {"a picture set on an object",
       {},
       [](Model& m, ExperimentMedia& p) {
         m.objects[2].has_picture = 1;
         p.objects[2].bitmap = Bmp(gfx::clGreen);
       },
       true},
      {"an object's bitmap changed", {}, [](Model&, ExperimentMedia& p) { p.objects[0].bitmap = Bmp(gfx::clGreen); },
       true},
      {"an object's photo changed", {}, [](Model&, ExperimentMedia& p) { p.objects[1].bitmap = Jpeg(gfx::clGreen); },
       true},
      {"an object's photo replaced by a bitmap of other pixels", {},
       [](Model&, ExperimentMedia& p) { p.objects[1].bitmap = Bmp(gfx::clGreen); }, true},
      {"an object's picture removed", {}, [](Model& m, ExperimentMedia&) { m.objects[1].has_picture = 0; }, true},
      {"an object's GIF changed", {},
       [](Model&, ExperimentMedia& p) {
         std::vector<uint8_t> gif(p.objects[0].gif.begin(), p.objects[0].gif.end());
         gif.back() ^= 1;
         p.objects[0].gif = std::move(gif);
       },
       true},
      {"a picture the object does not show", {},
       [](Model&, ExperimentMedia& p) { p.objects[2].bitmap = Bmp(gfx::clGreen); }, false},
      {"a GIF beside a picture that is no GIF", {},
       [](Model&, ExperimentMedia& p) { p.objects[1].gif = testing::FakeGif(); }, false},
      {"a photo picked again where a save stored the bitmap it decodes to",
       [](Model&, ExperimentMedia& p) { p.objects[1].bitmap = StoredPicture({PictureBlock::kObjectBitmap, 0, Jpeg(gfx::clRed)}); },
       [](Model&, ExperimentMedia& p) { p.objects[1].bitmap = Jpeg(gfx::clRed); }, false},
      {"the bitmap a save stored given back for the photo",
       {},
       [](Model&, ExperimentMedia& p) { p.objects[1].bitmap = StoredPicture({PictureBlock::kObjectBitmap, 0, p.objects[1].bitmap}); },
       false},
      // The background.
      {"a background set",
       [](Model&, ExperimentMedia& p) {
         p.background_mode = kNoBackground;
         p.background.clear();
       },
       [](Model&, ExperimentMedia& p) {
         p.background_mode = kBackgroundStretched;
         p.background = Bmp(gfx::clGreen);
       },
       true},
      {"the background changed", {}, [](Model&, ExperimentMedia& p) { p.background = Bmp(gfx::clGreen); }, true},
      {"the background placed otherwise", {},
       [](Model&, ExperimentMedia& p) { p.background_mode = kBackgroundCentred; }, true},
      {"the background removed", {}, [](Model&, ExperimentMedia& p) { p.background_mode = kNoBackground; }, true},
      {"a background that is not shown changed",
       [](Model&, ExperimentMedia& p) { p.background_mode = kNoBackground; },
       [](Model&, ExperimentMedia& p) { p.background = Bmp(gfx::clGreen); }, false},
      {"the JPEG a save makes of the background given for its bitmap", {},
       [](Model&, ExperimentMedia& p) { p.background = StoredPicture({PictureBlock::kBackground, 1, p.background}); },
       false},
      {"a background nothing here draws, which a save keeps as it is, placed otherwise",
       [](Model&, ExperimentMedia& p) { p.background = {'n', 'o'}; },
       [](Model&, ExperimentMedia& p) { p.background_mode = kBackgroundStretched; }, true},
      {"a background nothing here draws changed",
       [](Model&, ExperimentMedia& p) { p.background = {'n', 'o'}; },
       [](Model&, ExperimentMedia& p) { p.background = {'n', 'o', 'p', 'e'}; }, true},
      {"a background nothing here draws replaced by a picture",
       [](Model&, ExperimentMedia& p) { p.background = {'n', 'o'}; },
       [](Model&, ExperimentMedia& p) { p.background = Jpeg(gfx::clGreen); }, true},
  };
  for (int t = 0; t < 13; ++t) {
    cases.push_back({"element table " + std::to_string(t), {},
                     [t](Model& m, ExperimentMedia&) { m.ElementTablesInFileOrder()[t]->Value(0, 0) += 1; }, true});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto m = NewModel();
    ExperimentMedia media;
    BuildLesson(*m, media);
    if (c.before) c.before(*m, media);
    UnsavedChanges check;
    check.MarkSaved(*m, media);
    const std::vector<uint8_t> saved = WriteExperiment(*m, media);
    c.change(*m, media);
    ASSERT_EQ(WriteExperiment(*m, media) != saved, c.changed) << "the case is what it says";
    EXPECT_EQ(check.Modified(*m, media), c.changed);
    // Asked again, and after the change was saved.
    EXPECT_EQ(check.Modified(*m, media), c.changed);
    check.MarkSaved(*m, media);
    EXPECT_FALSE(check.Modified(*m, media));
  }
}

// The origin of a new experiment follows the mouse until a click places it,
// and without a scale there is no experiment: neither is a change.
TEST(UnsavedChanges, AnOriginFollowingTheMouseOrAnExperimentWithoutAScaleIsNoChange) {
  auto m = NewModel();
  ExperimentMedia media;
  BuildLesson(*m, media);
  UnsavedChanges check;
  EXPECT_FALSE(check.Modified(*m, media)) << "nothing marked saved yet";
  m->edit.scene_mode = 1;
  check.MarkSaved(*m, media);
  m->settings.origin_x += 40;
  EXPECT_FALSE(check.Modified(*m, media));
  EXPECT_EQ(m->settings.origin_x, 360) << "the origin shown stays where the mouse is";
  m->edit.scene_mode = 0;
  EXPECT_TRUE(check.Modified(*m, media)) << "a placed origin moved";
  m->edit.scene_ready = 0;
  EXPECT_FALSE(check.Modified(*m, media));
}

// Opened, saved and opened again, a lesson whose pictures a save converts is
// checked without one conversion; a picture changed since is converted once
// however often it is asked about.
TEST(UnsavedChanges, ACheckNeverConvertsAPictureThatDidNotChange) {
  auto m = NewModel();
  ExperimentMedia media;
  BuildLesson(*m, media);
  // Pictures no other test converts, so none is known beforehand.
  media.objects[1].bitmap = gfx::EncodeJpeg(Plain(gfx::Rgb(1, 2, 3), 33, 17));
  media.background = Plain(gfx::Rgb(4, 5, 6), 35, 19).ToBmpBytes();
  UnsavedChanges check;

  const uint64_t opened = PictureConversions();
  check.MarkSaved(*m, media);  // as the file holds them
  EXPECT_FALSE(check.Modified(*m, media));
  EXPECT_EQ(PictureConversions(), opened) << "opened and asked";

  const std::vector<uint8_t> file = WriteExperiment(*m, media);
  const uint64_t saved = PictureConversions();
  ASSERT_EQ(saved, opened + 2) << "the save converts both";
  check.MarkSaved(*m, media);
  EXPECT_FALSE(check.Modified(*m, media));
  EXPECT_EQ(PictureConversions(), saved) << "saved and asked";

  auto back = NewModel();
  ExperimentMedia back_media;
  ReadExperiment5(file, *back, back_media);
  back->edit.scene_ready = 1;
  check.MarkSaved(*back, back_media);
  EXPECT_FALSE(check.Modified(*back, back_media));
  EXPECT_EQ(PictureConversions(), saved) << "opened again and asked";

  back_media.objects[1].bitmap = gfx::EncodeJpeg(Plain(gfx::Rgb(7, 8, 9), 31, 13));
  for (int ask = 0; ask < 3; ++ask) EXPECT_TRUE(check.Modified(*back, back_media));
  EXPECT_EQ(PictureConversions(), saved + 1);
}

// A lesson whose pictures are the very bytes it was read with (a window
// closing on a lesson left as it opened) is asked about without weighing
// them again: bytes changed behind their holder's back, which no holder
// does, stand here for bytes not looked at. Bytes the media took anew are
// weighed, equal ones being no change.
TEST(UnsavedChanges, PicturesLeftAsTheyWereReadAreNotWeighedAgain) {
  auto m = NewModel();
  ExperimentMedia media;
  BuildLesson(*m, media);
  auto file = std::make_shared<std::vector<uint8_t>>(Jpeg(gfx::clGreen));
  const std::vector<uint8_t> as_read = *file;
  media.background = io::SharedBytes(file, *file);
  UnsavedChanges check;
  check.MarkSaved(*m, media);
  (*file)[file->size() / 2] ^= 0x5A;
  EXPECT_FALSE(check.Modified(*m, media)) << "the bytes read were weighed again";
  (*file)[file->size() / 2] ^= 0x5A;
  media.background = as_read;
  EXPECT_FALSE(check.Modified(*m, media)) << "equal bytes taken anew";
  std::vector<uint8_t> other = as_read;
  other[other.size() / 2] ^= 0x5A;
  media.background = other;
  EXPECT_TRUE(check.Modified(*m, media)) << "other bytes taken anew";
  // Once the media let go of the bytes read, bytes at their place are
  // others, whatever their address.
  media.background = io::SharedBytes(file, *file);
  check.MarkSaved(*m, media);
  std::vector<uint8_t>* at = file.get();
  media.background.clear();
  file.reset();
  auto again = std::make_shared<std::vector<uint8_t>>(other);
  media.background = io::SharedBytes(again, *again);
  EXPECT_TRUE(check.Modified(*m, media)) << (again.get() == at ? "at the same address" : "elsewhere");
}

// A picture made to share its length and base::ByteDigest (whose rounds can
// be undone) with the one saved is another picture all the same: a save
// would store other bytes, so the check finds a change, for a picture
// stored as it is and for one a save converts (whose conversion is
// remembered by what it was made from).
TEST(UnsavedChanges, APictureMadeToShareAWeakDigestIsAChange) {
  using Picture = io::SharedBytes& (*)(ExperimentMedia&);
  struct Case {
    const char* what;
    Picture picture;
  } cases[] = {
      {"a JPEG background, stored as it is", [](ExperimentMedia& m) -> io::SharedBytes& { return m.background; }},
      {"an object's bitmap, stored as it is",
       [](ExperimentMedia& m) -> io::SharedBytes& { return m.objects[0].bitmap; }},
      {"an object's photo, stored as the bitmap it decodes to",
       [](ExperimentMedia& m) -> io::SharedBytes& { return m.objects[1].bitmap; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto m = NewModel();
    ExperimentMedia media;
    BuildLesson(*m, media);
    media.background = Jpeg(gfx::clBlue);
    media.objects[0].bitmap = Bmp(gfx::clYellow);
    const std::vector<uint8_t> file = WriteExperiment(*m, media);  // saved: its conversions known
    UnsavedChanges check;
    check.MarkSaved(*m, media);
    io::SharedBytes& picture = c.picture(media);
    // Its own bytes with one changed in the first stripe (a JPEG's
    // first quantiser, a bitmap's header), the last whole stripe made up.
    std::vector<uint8_t> other(picture.begin(), picture.end());
    ASSERT_GT(other.size(), 96u);
    other[25] ^= 0x0F;
    const std::vector<uint8_t> forged = base::testing::ForgeDigest(picture, other);
    ASSERT_NE(forged, std::vector<uint8_t>(picture.begin(), picture.end()));
    ASSERT_EQ(base::DigestOf(forged), base::DigestOf(picture));
    picture = forged;
    ASSERT_NE(WriteExperiment(*m, media), file) << "a save stores the forged picture";
    EXPECT_TRUE(check.Modified(*m, media));
  }
}

// Once the process is ending, nothing is weighed and nothing is a change:
// a window asked to close by a signal asks no question nobody can answer,
// and a mark or a check gives its pictures' hashes up (PictureKeyUnless)
// rather than hold the window past its grace.
bool Ending() { return true; }
bool NotEnding() { return false; }

TEST(UnsavedChanges, NothingIsWeighedOnceTheProcessIsEnding) {
  Model m;
  ExperimentMedia media;
  BuildLesson(m, media);
  UnsavedChanges saved;
  saved.StopWhen(NotEnding);
  saved.MarkSaved(m, media);
  media.background = Bmp(gfx::clRed);
  ASSERT_TRUE(saved.Modified(m, media));
  saved.StopWhen(Ending);
  EXPECT_FALSE(saved.Modified(m, media)) << "a check once ending";

  // The mark given up leaves none, and so no change to ask about.
  UnsavedChanges cut;
  cut.StopWhen(Ending);
  cut.MarkSaved(m, media);
  cut.StopWhen(NotEnding);
  m.settings.g = 1.5;
  EXPECT_FALSE(cut.Modified(m, media)) << "a mark given up";
}

}  // namespace
}  // namespace mech
