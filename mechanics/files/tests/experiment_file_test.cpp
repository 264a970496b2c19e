// The current file format against its documented byte layout.
#include "mechanics/files/experiment_file.h"

#include <gtest/gtest.h>

#include <cstring>

#include "mechanics/files/file_limits.h"
#include "mechanics/files/record_images.h"
#include "mechanics/files/tests/fixture_bytes.h"
#include "mechanics/files/tests/rich_experiment.h"
#include "mechanics/model/model.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/picture.h"
#include "platform/gfx/tests/bmp_fixture.h"
#include "platform/gfx/tests/gif_fixture.h"
#include "platform/gfx/tests/jpeg_fixture.h"

namespace mech {
namespace {

using testing::Float64At;
using testing::Int32At;

// The file of a new, empty experiment, spelled out item by item; the
// description of the variable t may be given as stored bytes.
std::vector<uint8_t> EmptyExperimentFile(std::string_view t_description = "Time") {
  testing::FileBytes f;
  f.Str("       5.0");
  f.I32(100).I32(200).F64(0.1).F64(0.0005).I32(150);         // substeps, origin x, scale, dt, origin y
  f.U8(1).U8(1).U8(0);                                       // axes, grid, fine grid
  f.I32(0xFFFFFF).I32(1).I32(0);                             // axis colour, line width, background
  f.F64(10).F64(10).I32(0xFFFFFF).I32(0xFF).F64(10);         // v scale, a scale, v colour, a colour, f scale
  for (int i = 0; i < 11; ++i) f.I32(0xFFFF);                // force colours
  f.F64(0).F64(9.8).F64(6.672e-11).F64(9e9).F64(3e8);        // pause, g, G, k, c
  f.Zeros(5).I32(-1);                                        // switches, output object
  for (int t = 0; t < 13; ++t) f.I32(0).I32(0);              // element tables: count, name counter
  f.I32(0);                                                  // measurements
  f.I32(0).I32(0);                                           // multi-line notes, counter
  f.I32(0).I32(0);                                           // moving objects, counter
  f.I32(0).I32(0);                                           // auxiliary points, counter
  f.I32(0).I32(0);                                           // one-line notes, counter
  f.Zeros(50);                                               // reserved block
  f.I32(1).Zeros(40);                                        // the variable t
  f.I32(1).I32(0).I32(3).I32(0).I32(0);                      // program 0
  f.F64(0).F64(10).U8(0).F64(0).F64(1).U8(1).F64(0).F64(1);  // curve settings
  f.I32(0);                                                  // function objects
  f.Text("t");                                               // name
  f.I32(static_cast<int32_t>(t_description.size())).Str(t_description).U8(0);  // description
  f.Text("0").Texts(3);                                                        // initial, further texts
  f.Texts(500);                                                                // program 0's lines
  f.Zeros(4 * 9).I32(0).Zeros(4 * 4);  // names of kinds 1-9, notes, names of kinds 10-13
  f.I32(0).I32(0).I32(0).I32(0);       // nails, counter, pulleys, counter
  f.I32(0);                            // attribute records
  f.U8(0);                             // no background
  f.I32(3);                            // display digits
  return f.b;
}

TEST(ExperimentFile, EmptyExperimentIsTheDocumentedBytes) {
  auto model = NewModel();
  ExperimentMedia media;
  const std::vector<uint8_t> bytes = WriteExperiment(*model, media);
  EXPECT_EQ(bytes, EmptyExperimentFile());
  // Spot checks at the fixed positions of the settings block.
  EXPECT_EQ(Int32At(bytes, 10), 100);
  EXPECT_EQ(Float64At(bytes, 137), 9.8);
  EXPECT_EQ(Int32At(bytes, 174), -1);
  EXPECT_EQ(Int32At(bytes, 178), 0);

  auto back = NewModel();
  ExperimentMedia back_media;
  ReadExperiment5(bytes, *back, back_media);
  EXPECT_EQ(back->settings.substeps, 100);
  EXPECT_EQ(back->settings.scale, 0.1);
  EXPECT_EQ(back->variables.count, 1);
  EXPECT_EQ(back->variables[0].name, "t");
  EXPECT_EQ(back->variables[0].value, "0");
  EXPECT_EQ(back->programs.count, 1);
}

TEST(ExperimentFile, RichExperimentRoundTripsByteForByte) {
  auto model = NewModel();
  ExperimentMedia media;
  testing::BuildRichExperiment(*model, media);
  const std::vector<uint8_t> first = WriteExperiment(*model, media);

  auto back = NewModel();
  ExperimentMedia back_media;
  ReadExperiment5(first, *back, back_media);
  EXPECT_EQ(WriteExperiment(*back, back_media), first);

  // What came back, beyond the bytes.
  EXPECT_EQ(back->objects[0].name, "小球");
  EXPECT_EQ(back->objects[2].name, model->objects[2].name);
  EXPECT_EQ(back->objects[1].spare, model->objects[1].spare);
  EXPECT_EQ(back->objects[1].legacy_word, 8);
  EXPECT_EQ(back->point_charges.Name(1), "元件3_2");
  EXPECT_EQ(back->string_wraps[0].depth, 3);
  EXPECT_EQ(back->rope_pulleys[1].pulleys[0], 1);
  EXPECT_EQ(back->multi_notes[1].lines, (std::vector<std::string>{"第一行", "", "third line"}));
  EXPECT_EQ(back->variables[2].value, "1.5");  // current value = initial value
  EXPECT_EQ(back->variables[1].reserved_texts[1], "备用");
  EXPECT_EQ(back->programs.count, 3);  // one-line notes + 1
  EXPECT_EQ(back->programs[1].Line(0), "播放声音( bell.wav )");
  EXPECT_EQ(back->registry.Count(), 4);
  EXPECT_EQ(back->registry[3].lines, (std::vector<std::string>{"行一", "行二"}));
  EXPECT_EQ(back_media.objects[0].gif, testing::FakeGif());
  EXPECT_TRUE(back_media.objects[1].gif.empty());
  EXPECT_EQ(back_media.background, testing::FakeJpeg());
  EXPECT_EQ(back_media.background_mode, kBackgroundCentred);
  EXPECT_EQ(back_media.fun_graph_sizes[0].width, 300);
  EXPECT_EQ(back_media.fun_graph_sizes[1].height, 50);
  EXPECT_EQ(back->settings.digits, -2);
}

// Tables whose last slot is used have no free record to end them.
TEST(ExperimentFile, FullCapacityRoundTrips) {
  auto model = NewModel();
  ExperimentMedia media;
  testing::BuildFullExperiment(*model, media);
  const std::vector<uint8_t> first = WriteExperiment(*model, media);
  auto back = NewModel();
  ExperimentMedia back_media;
  ReadExperiment5(first, *back, back_media);
  EXPECT_EQ(WriteExperiment(*back, back_media), first);
  EXPECT_EQ(back->MovingObjectCount(), kMaxMovingObjects);
  EXPECT_EQ(back->arc_tracks.Count(), kMaxElements);
  EXPECT_EQ(back->variables.count, kMaxVariables);
  EXPECT_EQ(back->programs.count, kMaxPrograms);
  EXPECT_EQ(back->programs[100].Line(499), std::string(90, 'x'));
  EXPECT_EQ(back->registry.Count(), kMaxRegistry);
  EXPECT_EQ(back->pulleys[kMaxPulleys - 1].name, "轮19");
}

TEST(ExperimentFile, WriterStoresTheScaleAtZoomOneAndReaderResetsZoom) {
  auto model = NewModel();
  ExperimentMedia media;
  model->settings.scale = 0.05;
  model->settings.zoom = 0.5;  // zoomed in: 0.1 m per pixel at zoom 1
  const auto bytes = WriteExperiment(*model, media);
  EXPECT_EQ(Float64At(bytes, 18), 0.1);
  auto back = NewModel();
  ReadExperiment5(bytes, *back, media);
  EXPECT_EQ(back->settings.scale, 0.1);
  EXPECT_EQ(back->settings.zoom, 1.0);
}

// Tables end at their first free record, whatever follows it.
TEST(ExperimentFile, OnlyLeadingRecordsAreStored) {
  auto model = NewModel();
  ExperimentMedia media;
  for (int i : {0, 1, 2, 4}) {
    model->point_charges.rec[i] = {1.0 * i, 0, 1e-6};
    model->point_charges.Name(i) = "q" + std::to_string(i);
    model->notes[i].frame = 1;
  }
  const auto bytes = WriteExperiment(*model, media);
  auto back = NewModel();
  ReadExperiment5(bytes, *back, media);
  EXPECT_EQ(back->point_charges.Count(), 3);
  EXPECT_TRUE(back->point_charges.Name(4).empty());
  EXPECT_EQ(back->notes[2].frame, 1);
  EXPECT_EQ(back->notes[4].frame, 0);
  EXPECT_EQ(back->programs.count, 4);  // three notes
}

TEST(ExperimentFile, GifBlockFollowsOnlyForGifPictureNames) {
  for (const char* name : {"a.gif", "b.GIF", "c.Gif", "d.bmp", "gif", "e.jpg"}) {
    auto model = NewModel();
    ExperimentMedia media;
    model->objects[0].kind = kBall;
    model->objects[0].m0 = 1;
    model->objects[0].has_picture = 1;
    model->objects[0].picture_file = name;
    media.objects[0] = {testing::FakeBmp(), testing::FakeGif()};
    const auto with_picture = WriteExperiment(*model, media);
    model->objects[0].has_picture = 0;
    const auto without = WriteExperiment(*model, media);
    const size_t bmp_block = 4 + testing::FakeBmp().size(), gif_block = 4 + testing::FakeGif().size();
    const bool gif = IsGifName(name);
    EXPECT_EQ(with_picture.size() - without.size(), bmp_block + (gif ? gif_block : 0)) << name;
  }
}

TEST(ExperimentFile, PicturesAreWeighedTogetherBeforeAnyIsDecoded) {
  const struct {
    const char* what;
    std::pair<int, int> first, second;  // the two pictured objects'
    FunGraphSize graph;
    bool refused;
  } cases[] = {
      {"25 million pixels", {4000, 4000}, {3000, 3000}, {300, 200}, false},
      {"a camera's 20 MP photo beside a phone's 12 MP one", {5472, 3648}, {4032, 3024}, {300, 200}, false},
      {"two pictures over the bound together", {5000, 4000}, {5000, 4001}, {300, 200}, true},
      {"a run-length picture of 400 million pixels", {20000, 20000}, {1, 1}, {300, 200}, true},
      {"function graphs at their largest", {1, 1}, {1, 1}, {4096, 4096}, false},
      {"function graphs at their largest beside a 12 MP photo", {4032, 3024}, {1, 1}, {4096, 4096}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto model = NewModel();
    ExperimentMedia media;
    testing::BuildRichExperiment(*model, media);
    media.objects[0].bitmap = gfx::ClaimingBmp(c.first.first, c.first.second);
    media.objects[1].bitmap = gfx::ClaimingBmp(c.second.first, c.second.second);
    media.fun_graph_sizes[0] = media.fun_graph_sizes[1] = c.graph;
    const std::vector<uint8_t> file = WriteExperiment(*model, media);
    ASSERT_LT(file.size(), 1u << 20);
    auto back = NewModel();
    ExperimentMedia back_media;
    if (c.refused) {
      EXPECT_THROW(ReadExperiment5(file, *back, back_media), FormatError);
    } else {
      EXPECT_NO_THROW(ReadExperiment5(file, *back, back_media));
    }
  }
}

// A JPEG weighs what its decoder will make of it, whatever bytes stand
// between its start marker and its frame header: a ball's picture of
// 8000 x 8000 or a background of 7000 x 7000 is more than an experiment may
// carry, however its header is written.
TEST(ExperimentFile, JpegPicturesWeighWhatTheirDecoderMakesOfThem) {
  for (const gfx::JpegTrick& trick : gfx::JpegTricks()) {
    if (!trick.decodes) continue;
    for (const bool background : {false, true}) {
      SCOPED_TRACE(std::string(trick.what) + (background ? ", as the background" : ", as a ball's picture"));
      const int side = background ? 7000 : 8000;
      std::vector<uint8_t> jpeg = gfx::TestJpeg(40, 30);
      gfx::SetJpegFrameSize(jpeg, side, side);
      trick.apply(jpeg);
      auto model = NewModel();
      ExperimentMedia media;
      testing::BuildRichExperiment(*model, media);
      (background ? media.background : media.objects[0].bitmap) = jpeg;
      const std::vector<uint8_t> file = WriteExperiment(*model, media);
      auto back = NewModel();
      ExperimentMedia back_media;
      EXPECT_THROW(ReadExperiment5(file, *back, back_media), FormatError);
    }
  }
}

// Object 0 made a ball showing the picture of the named file.
void AddPictureBall(Model& model, const char* picture_file) {
  S_OBJ& o = model.objects[0];
  o.kind = kBall;
  o.m0 = 1;
  o.has_picture = 1;
  o.picture_file = picture_file;
}

// Whether the reader takes the file back; it refuses with a FormatError.
bool ReadsBack(const std::vector<uint8_t>& file) {
  auto model = NewModel();
  ExperimentMedia media;
  try {
    ReadExperiment5(file, *model, media);
    return true;
  } catch (const FormatError&) {
    return false;
  }
}

using gfx::ClaimingJpeg;

// The file of a ball showing `ball` (none when empty) over the background
// `background` (none when empty).
std::vector<uint8_t> PhotoExperiment(const std::vector<uint8_t>& ball, const std::vector<uint8_t>& background) {
  auto model = NewModel();
  ExperimentMedia media;
  if (!ball.empty()) {
    AddPictureBall(*model, "face.bmp");
    model->objects[0].name = "小球";
    media.objects[0].bitmap = ball;
  }
  if (!background.empty()) {
    media.background_mode = kBackgroundTopLeft;
    media.background = background;
  }
  return WriteExperiment(*model, media);
}

// A progressive picture keeps its pixels once decoded, as a baseline one
// does; the coefficients its decoder holds meanwhile are given back before
// the next picture is decoded, so they are held to what a single decode may
// take and not summed with the others: a teacher's 12 million pixel photos
// open whatever their scans, on a ball, as background or both, so do a 20
// or 24 MP camera's photo as a photo editor writes it (progressive, colour
// in full) and an A4 page scanned at 600 dpi saved progressive, and a
// progressive 6000 x 6000 photo in full colour stays refused, for its decode
// alone.
TEST(ExperimentFile, ProgressivePicturesWeighThePixelsTheyKeep) {
  using gfx::JpegScans;
  const std::vector<uint8_t> photo444 = ClaimingJpeg(4032, 3024, JpegScans::kProgressive, true);
  const std::vector<uint8_t> photo420 = ClaimingJpeg(4032, 3024, JpegScans::kProgressive);
  const std::vector<uint8_t> baseline = ClaimingJpeg(4032, 3024, JpegScans::kBaseline);
  const struct {
    const char* what;
    std::vector<uint8_t> ball, background;
    bool read;
  } cases[] = {
      {"a 12 MP progressive photo in full colour on a ball", photo444, {}, true},
      {"the same as background", {}, photo444, true},
      {"a 12 MP baseline ball over a 12 MP progressive background", baseline, photo420, true},
      {"two 12 MP progressive photos", photo420, photo420, true},
      {"a baseline 5600 x 5600 background", {}, ClaimingJpeg(5600, 5600, JpegScans::kBaseline), true},
      {"a progressive 5000 x 5000 background", {}, ClaimingJpeg(5000, 5000, JpegScans::kProgressive), true},
      {"a 20 MP progressive photo in full colour as background", {}, ClaimingJpeg(5472, 3648, JpegScans::kProgressive, true),
       true},
      {"a 20.9 MP one on a ball", ClaimingJpeg(5568, 3712, JpegScans::kProgressive, true), {}, true},
      {"a progressive 5600 x 5600 background", {}, ClaimingJpeg(5600, 5600, JpegScans::kProgressive), true},
      {"a progressive 6400 x 6400 background", {}, ClaimingJpeg(6400, 6400, JpegScans::kProgressive), false},
      {"a progressive 5600 x 5600 background in full colour", {}, ClaimingJpeg(5600, 5600, JpegScans::kProgressive, true),
       true},
      {"a 24 MP progressive photo in full colour as background", {}, ClaimingJpeg(6000, 4000, JpegScans::kProgressive, true),
       true},
      {"the same on a ball", ClaimingJpeg(6000, 4000, JpegScans::kProgressive, true), {}, true},
      {"an A4 page at 600 dpi, progressive, as background", {}, ClaimingJpeg(4960, 7016, JpegScans::kProgressive), true},
      {"a progressive 6000 x 6000 background in full colour", {}, ClaimingJpeg(6000, 6000, JpegScans::kProgressive, true),
       false},
      {"a ball's baseline 5600 x 5600 picture", ClaimingJpeg(5600, 5600, JpegScans::kBaseline), {}, true},
      {"a ball's progressive 6400 x 6400 picture", ClaimingJpeg(6400, 6400, JpegScans::kProgressive), {}, false},
      {"a baseline 6400 x 6300 background, its pixels past them all", {}, ClaimingJpeg(6400, 6300, JpegScans::kBaseline),
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ReadsBack(PhotoExperiment(c.ball, c.background)), c.read);
  }
}

// A file refused for its pictures says which picture, what it weighs and
// the bound it passes, in words for the user.
TEST(ExperimentFile, ARefusedPictureIsNamedWithItsWeightAndTheBound) {
  using gfx::JpegScans;
  const struct {
    const char* what;
    std::vector<uint8_t> ball, background;
    const char* reason;
  } cases[] = {
      {"the background's decode", {}, ClaimingJpeg(6400, 6400, JpegScans::kProgressive, true),
       "底图解码时要占 8333.2 万像素，一张图片最多 6710.8 万像素。"},
      {"a ball's decode", ClaimingJpeg(6000, 6000, JpegScans::kProgressive, true), {},
       "运动对象1（小球）的图片解码时要占 7338.9 万像素，一张图片最多 6710.8 万像素。"},
      {"the pictures together", ClaimingJpeg(5000, 4001, JpegScans::kBaseline), ClaimingJpeg(5000, 4000, JpegScans::kBaseline),
       "实验中所有图片合计不能超过 4000 万像素：图片合计 4000.5 万像素，其中最大的是运动对象1（小球）的图片，有 "
       "2000.5 万像素。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto model = NewModel();
    ExperimentMedia media;
    try {
      ReadExperiment5(PhotoExperiment(c.ball, c.background), *model, media);
      ADD_FAILURE() << "read";
    } catch (const PictureError& e) {
      EXPECT_STREQ(e.what(), c.reason);
    }
  }
}

// A moving object's GIF weighs the pixels its frames' codes give when they
// are more than its screen: a one-pixel animation whose codes give 41
// million pixels costs more to decode than a background of that size.
TEST(ExperimentFile, AGifWeighsThePixelsItsCodesGive) {
  for (const int repeats : {0, 8000}) {
    SCOPED_TRACE(std::to_string(repeats) + " longest strings");
    auto model = NewModel();
    ExperimentMedia media;
    AddPictureBall(*model, "spin.gif");
    media.objects[0].bitmap = gfx::Bitmap(1, 1).ToBmpBytes();
    media.objects[0].gif = gfx::GifOfOneImage(1, 1, 1, 1, gfx::LzwLongStrings(repeats));
    EXPECT_EQ(ReadsBack(WriteExperiment(*model, media)),
              gfx::LzwLongStringsPixels(repeats) <= kMaxPicturePixels);
  }
}

// Pictures of another type are stored as the file type the format names:
// the background as JPEG (a 2.00 experiment brings a bitmap), an object's
// picture as a bitmap.
TEST(ExperimentFile, PicturesAreStoredInTheirDocumentedFileTypes) {
  gfx::Bitmap picture(6, 4);
  picture.Fill(gfx::Color(0x0000FF));
  auto model = NewModel();
  ExperimentMedia media;
  AddPictureBall(*model, "face.jpg");
  media.objects[0].bitmap = gfx::EncodeJpeg(picture);
  media.background_mode = kBackgroundTopLeft;
  media.background = picture.ToBmpBytes();
  const auto bytes = WriteExperiment(*model, media);
  auto back = NewModel();
  ExperimentMedia back_media;
  ReadExperiment5(bytes, *back, back_media);
  EXPECT_EQ(gfx::SniffPictureType(back_media.objects[0].bitmap), gfx::PictureType::Bmp);
  EXPECT_EQ(gfx::SniffPictureType(back_media.background), gfx::PictureType::Jpeg);
  const auto background = gfx::LoadPicture(back_media.background);
  ASSERT_TRUE(background);
  EXPECT_EQ(background->Width(), 6);
  EXPECT_EQ(background->Height(), 4);

  // A placement without a picture is stored as no background. Bytes that
  // nothing here draws (a PNG, bytes that are no picture) are stored as
  // they are, placement and all, as a damaged JPEG is: a save never loses
  // what it cannot draw.
  auto empty = NewModel();
  ExperimentMedia placed;
  placed.background_mode = kBackgroundCentred;
  EXPECT_EQ(WriteExperiment(*empty, placed), WriteExperiment(*empty, ExperimentMedia{}));
  for (const std::vector<uint8_t>& undrawn :
       {std::vector<uint8_t>{'n', 'o', 'p', 'e'}, std::vector<uint8_t>{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'},
        std::vector<uint8_t>{'B', 'M', 0, 0}}) {
    placed.background = undrawn;
    const auto kept = WriteExperiment(*empty, placed);
    ExperimentMedia read;
    ReadExperiment5(kept, *NewModel(), read);
    EXPECT_EQ(read.background_mode, kBackgroundCentred);
    EXPECT_EQ(read.background, undrawn);
  }
}

TEST(ExperimentFile, ProgramsAlwaysStoreFiveHundredLines) {
  auto model = NewModel();
  ExperimentMedia media;
  model->programs.count = 7;  // the writer recomputes it from the notes
  model->programs[0].line_count = 2;
  model->programs[0].MutableLine(0) = "a=1";
  model->programs[0].MutableLine(1) = "b=2";
  model->programs[0].MutableLine(2) = "left over";  // past the last line: stored empty
  const auto bytes = WriteExperiment(*model, media);
  const auto empty = EmptyExperimentFile();
  EXPECT_EQ(bytes.size(), empty.size() + 3 + 3);
  EXPECT_EQ(model->programs.count, 1);

  // A line count past what the file carries is stored as the 500 lines that
  // are written, so the file stays readable.
  for (int32_t held : {kMaxProgramLines + 1, -1}) {
    model->programs[0].line_count = held;
    const auto file = WriteExperiment(*model, media);
    auto back = NewModel();
    ExperimentMedia back_media;
    ASSERT_NO_THROW(ReadExperiment5(file, *back, back_media)) << held;
    EXPECT_EQ(back->programs[0].line_count, held < 0 ? 0 : kMaxProgramLines);
    EXPECT_EQ(back->programs[0].Line(1), held < 0 ? "" : "b=2");
  }
}

TEST(ExperimentFile, ReadingDigitsZeroGivesThreeAndTextsAreCut) {
  std::vector<uint8_t> file = EmptyExperimentFile();
  // Display digits 0 at the very end.
  for (size_t i = file.size() - 4; i < file.size(); ++i) file[i] = 0;
  auto model = NewModel();
  ExperimentMedia media;
  ReadExperiment5(file, *model, media);
  EXPECT_EQ(model->settings.digits, 3);

  // A stored text ends at its first NUL and keeps at most 1999 bytes.
  auto writer_model = NewModel();
  writer_model->variables[0].description = std::string(2500, 'x');
  auto bytes = WriteExperiment(*writer_model, media);
  auto back = NewModel();
  ReadExperiment5(bytes, *back, media);
  EXPECT_EQ(back->variables[0].description.size(), 1999u);
}

TEST(ExperimentFile, StoredTextsEndAtTheirFirstNulAndAreCutBeforeDecoding) {
  // Cuts and non-ASCII bytes just before, at and after each eight-byte
  // stretch, where a reader may take plain ASCII in larger steps.
  const std::string raw_d6 = "\xEF\x9F\x96";  // U+F7D6: the byte 0xD6 that starts no character
  const struct {
    std::string stored;
    std::string read;
  } cases[] = {
      {"abc", "abc"},
      {std::string("abc\0def", 7), "abc"},
      {std::string("abcdefg\0xyz", 11), "abcdefg"},
      {std::string("abcdefgh\0xyz", 12), "abcdefgh"},
      {std::string("abcdefghi\0", 10), "abcdefghi"},
      {"abcdefgh\xD6\xD0", "abcdefgh中"},
      {"abcdefg\xD6\xD0xyzxyzxyz", "abcdefg中xyzxyzxyz"},
      {"abcdefghijklmno\xD6", "abcdefghijklmno" + raw_d6},
      {std::string("\xD6\xD0\0\xD6\xD0", 5), "中"},
      {std::string(2500, 'x'), std::string(1999, 'x')},
      {std::string(1998, 'x') + "\xD6\xD0", std::string(1998, 'x') + raw_d6},
  };
  for (const auto& c : cases) {
    auto model = NewModel();
    ExperimentMedia media;
    ReadExperiment5(EmptyExperimentFile(c.stored), *model, media);
    EXPECT_EQ(model->variables[0].description, c.read) << c.stored.size();
  }
}

TEST(ExperimentFile, SensorVariantCarriesItsTail) {
  std::vector<uint8_t> file = EmptyExperimentFile();
  file[8] = 's';
  testing::FileBytes tail;
  for (int g = 0; g < 10; ++g)
    for (int ch = 0; ch < 8; ++ch) tail.I32(g * 8 + ch).Text(g == 2 && ch == 3 ? "通道" : "").Texts(4);
  tail.F64(0.004).I32(2);
  tail.Text("源").Texts(3).Texts(4, "x");
  tail.I32(5).I32(6).F64(7.5);
  file.insert(file.end(), tail.b.begin(), tail.b.end());
  auto model = NewModel();
  ExperimentMedia media;
  ReadExperiment5(file, *model, media);
  EXPECT_EQ(model->geta_sets[9].channel[7], 79);
  EXPECT_EQ(model->geta_sets[2].texts[0][3], "通道");
  EXPECT_EQ(model->settings.sensor_setting, 0.004);
  EXPECT_EQ(model->data_sources[0].texts[0], "源");
  EXPECT_EQ(model->data_sources[1].texts[3], "x");
  EXPECT_EQ(model->data_source_word2, 6);
  EXPECT_EQ(model->data_source_value, 7.5);
  // The writer never writes the tail.
  EXPECT_EQ(WriteExperiment(*model, media), EmptyExperimentFile());

  // Byte 8 '.' with the same bytes: read without the tail.
  file[8] = '.';
  auto plain = NewModel();
  ReadExperiment5(file, *plain, media);
  EXPECT_EQ(plain->geta_sets[9].channel[7], 0);
}

TEST(FileHeader, GenerationIsRecognisedByTheDocumentedBytes) {
  const struct {
    const char* header;
    FileGeneration generation;
  } cases[] = {
      {"       5.0", FileGeneration::k50},      {"abcdefg5.0", FileGeneration::k50},
      {"       5s0", FileGeneration::k50},      {"       5,0", FileGeneration::kUnknown},
      {"       4.0", FileGeneration::kUnknown}, {"tovra.y3.5", FileGeneration::k320},
      {"tovra.y3.2", FileGeneration::k320},     {"tovra.y3.0", FileGeneration::k250},
      {"tovra.y3.1", FileGeneration::kUnknown}, {"ploxAB3C00", FileGeneration::k250},
      {"plox  2 50", FileGeneration::k250},     {"plox  2 00", FileGeneration::k200},
      {"plox  2.00", FileGeneration::k200},     {"plox  3 50", FileGeneration::kUnknown},
      {"PLOX  2 00", FileGeneration::kUnknown}, {"", FileGeneration::kUnknown},
      {"       5.", FileGeneration::kUnknown},
  };
  for (const auto& c : cases) {
    const std::string h = c.header;
    EXPECT_EQ(RecogniseHeader(std::span(reinterpret_cast<const uint8_t*>(h.data()), h.size())), c.generation)
        << "'" << h << "'";
  }
}

// Record images: size and the position of representative fields.
TEST(RecordImages, FieldsSitAtTheirDocumentedPositions) {
  {
    S_OBJ o;
    o.kind = 4;
    o.spare[0] = 0xAB;
    o.width = 1.5;
    o.support = 17;
    o.fixed = 9;
    o.elastic = 0.75;
    o.x = 3.25;
    o.ay_est = -8;
    o.on_curve = 1;
    o.screen_x = 321;
    o.legacy_word = 44;
    o.has_picture = 1;
    o.pic_back_color = 0x123456;
    o.strobe = 1;
    o.strobe_period = 0.5;
    o.strobe_show[0] = 2;
    o.strobe_show[27] = 3;
    o.vector_show[0] = 4;
    o.vector_show[16] = 5;
    o.spare[48] = 0xCD;
    io::Writer w;
    WriteImage(w, o);
    const auto& b = w.Bytes();
    ASSERT_EQ(b.size(), 480u);
    EXPECT_EQ(Int32At(b, 0), 4);
    EXPECT_EQ(b[4], 0xAB);
    EXPECT_EQ(Float64At(b, 8), 1.5);
    EXPECT_EQ(Int32At(b, 72), 17);
    EXPECT_EQ(Int32At(b, 92), 9);
    EXPECT_EQ(Float64At(b, 128), 0.75);
    EXPECT_EQ(Float64At(b, 152), 3.25);
    EXPECT_EQ(Float64At(b, 336), -8);
    EXPECT_EQ(b[344], 1);
    EXPECT_EQ(Int32At(b, 348), 321);
    EXPECT_EQ(Int32At(b, 380), 44);
    EXPECT_EQ(Int32At(b, 384), 1);
    EXPECT_EQ(Int32At(b, 404), 0x123456);
    EXPECT_EQ(b[412], 1);
    EXPECT_EQ(Float64At(b, 416), 0.5);
    EXPECT_EQ(b[432], 2);
    EXPECT_EQ(b[459], 3);
    EXPECT_EQ(b[460], 4);
    EXPECT_EQ(b[476], 5);
    EXPECT_EQ(b[479], 0xCD);
  }
  {
    GU_DING_DIAN p;
    p.x = 2;
    p.vector_scale = 4;
    p.label_width = 6;
    p.font_charset = 134;
    p.font_color = 0xFF;
    p.font_style = 3;
    io::Writer w;
    WriteImage(w, p);
    const auto& b = w.Bytes();
    ASSERT_EQ(b.size(), 84u);
    EXPECT_EQ(Float64At(b, 8), 2);
    EXPECT_EQ(Float64At(b, 32), 4);
    EXPECT_EQ(Int32At(b, 56), 6);
    EXPECT_EQ(b[60], 134);
    EXPECT_EQ(Int32At(b, 64), 0xFF);
    EXPECT_EQ(b[80], 3);
  }
  {
    DU_LIANG d;
    d.label_height = 13;
    d.value = 2.5;
    d.ref_type2 = 2;
    d.ref_type3 = 1;
    io::Writer w;
    WriteImage(w, d);
    ASSERT_EQ(w.Size(), 64u);
    EXPECT_EQ(Int32At(w.Bytes(), 24), 13);
    EXPECT_EQ(Float64At(w.Bytes(), 32), 2.5);
    EXPECT_EQ(Int32At(w.Bytes(), 48), 2);
    EXPECT_EQ(Int32At(w.Bytes(), 56), 1);
  }
  {
    ZHU_SHI n;
    n.font_size = 10;
    n.frame = 2;
    io::Writer w;
    WriteImage(w, n);
    ASSERT_EQ(w.Size(), 44u);
    EXPECT_EQ(Int32At(w.Bytes(), 32), 10);
    EXPECT_EQ(Int32At(w.Bytes(), 40), 2);
  }
  {
    ZHU_SHI_S n;
    n.height = 33;
    n.font_size = 10;
    io::Writer w;
    WriteImage(w, n);
    ASSERT_EQ(w.Size(), 44u);
    EXPECT_EQ(Int32At(w.Bytes(), 16), 33);
    EXPECT_EQ(Int32At(w.Bytes(), 36), 10);
  }
  {
    FUN_GRAPH f;
    f.x_scale = 1.5;
    f.series_colors[4] = 77;
    f.prev_x[0] = 8;
    f.cur_y[4] = 9;
    io::Writer w;
    WriteImage(w, f);
    ASSERT_EQ(w.Size(), 288u);
    EXPECT_EQ(Float64At(w.Bytes(), 16), 1.5);
    EXPECT_EQ(Int32At(w.Bytes(), 76), 77);
    EXPECT_EQ(Float64At(w.Bytes(), 104), 8);
    EXPECT_EQ(Float64At(w.Bytes(), 280), 9);
  }
  {
    StringWrapRecord s;
    s.nails[2] = 5;
    s.depth = 3;
    s.angle = 1;
    s.level_angle[99] = 2;
    io::Writer w;
    WriteImage(w, s);
    ASSERT_EQ(w.Size(), 1864u);
    EXPECT_EQ(Int32At(w.Bytes(), 8), 5);
    EXPECT_EQ(Int32At(w.Bytes(), 400), 3);
    EXPECT_EQ(Float64At(w.Bytes(), 408), 1);
    EXPECT_EQ(Float64At(w.Bytes(), 1856), 2);
  }
  {
    RopePulleyList p;
    p.count = 2;
    p.further[8] = 6;
    io::Writer w;
    WriteImage(w, p);
    ASSERT_EQ(w.Size(), 120u);
    EXPECT_EQ(Int32At(w.Bytes(), 80), 2);
    EXPECT_EQ(Int32At(w.Bytes(), 116), 6);
  }
  {
    SUB_STRUCT a;
    a.color3 = 5;
    a.reserved_d[2] = 1.25;
    a.font_charset = 134;
    a.font_color = 0xFFFFFF;
    a.font_style = 9;
    io::Writer w;
    WriteImage(w, a);
    ASSERT_EQ(w.Size(), 111u);
    EXPECT_EQ(Int32At(w.Bytes(), 36), 5);
    EXPECT_EQ(Float64At(w.Bytes(), 72), 1.25);
    EXPECT_EQ(w.Bytes()[96], 134);
    EXPECT_EQ(Int32At(w.Bytes(), 97), 0xFFFFFF);
    EXPECT_EQ(w.Bytes()[110], 9);
  }
  {
    GRAPH_SET g;
    g.x_quantity = 3;
    g.x_origin = 1.5;
    g.y_quantity = 4;
    g.y_scale = 2;
    io::Writer w;
    WriteImage(w, g);
    ASSERT_EQ(w.Size(), 50u);
    EXPECT_EQ(w.Bytes()[16], 3);
    EXPECT_EQ(Float64At(w.Bytes(), 17), 1.5);
    EXPECT_EQ(w.Bytes()[33], 4);
    EXPECT_EQ(Float64At(w.Bytes(), 42), 2);
  }
  {
    bl v;
    v.binding = 3;
    v.element_kind = 2;
    v.reserved[4] = 9;
    io::Writer w;
    WriteImage(w, v);
    ASSERT_EQ(w.Size(), 40u);
    EXPECT_EQ(Int32At(w.Bytes(), 4), 3);
    EXPECT_EQ(Int32At(w.Bytes(), 16), 2);
    EXPECT_EQ(Int32At(w.Bytes(), 36), 9);
  }
}

}  // namespace
}  // namespace mech
