// What bind makes of a picture given for a component, read back by the
// player it binds: the pixels its file decodes to, or a refusal naming it.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "classic/circuit/draw/painter.h"
#include "classic/circuit/model/binding.h"
#include "classic/circuit/model/testing/experiment_writer.h"
#include "classic/circuit/model/testing/scene_builder.h"
#include "classic/circuit/pictures/bitmap_picture.h"
#include "platform/gfx/tests/bmp_forms.h"
#include "platform/io/appended_payload.h"
#include "platform/io/files.h"
#include "platform/io/testing/tiny_program.h"
#include "platform/io/tests/temp_folder.h"
#include "platform/sys/interaction.h"

namespace volt {
namespace {

constexpr int kResistorSlot = 2;

// A cell and a resistor in a loop, bound with a picture given for the
// resistor's slot, and the player that binding makes started.
class BoundPicture : public ::testing::Test {
 protected:
  void SetUp() override {
    auto s = MakeScene();
    testing::SceneBuilder b(*s);
    const PART_REC& cell = b.Part(kDryCell, 0, 1.5);
    const PART_REC& r = b.Part(kResistor, 10);
    b.Wire(cell.node_b, r.node_a);
    b.Wire(r.node_b, cell.node_a);
    testing::ExperimentWriter w;
    w.Scene(*s, 6);
    files.text = folder.Write("lesson.txt", w.Bytes());
    program = folder.Write("player", io::testing::TinyProgram());
  }
  BoundPlayer Bind(const std::vector<uint8_t>& picture) {
    files.slots[kResistorSlot] = folder.Write("given.bmp", picture);
    io::RemoveFile(bound);
    PaintingHost host;
    BitmapPictureMaker maker;
    VoltPlayer player{host, maker};
    host.AttachPainter(player, &surface);
    return BindPlayer(player, files, program, bound, BuiltInSlotBmp);
  }
  // The bound picture block, and the resistor's picture as the bound player shows it.
  std::vector<uint8_t> Block() {
    const std::vector<uint8_t> written = io::ReadFile(bound).value();
    std::optional<io::PayloadReader> blocks = io::PayloadReader::Open(written);
    EXPECT_TRUE(blocks);
    for (int k = 0; k < 3; ++k) blocks->Next();  // the text and the sounds
    const std::optional<std::span<const uint8_t>> block = blocks->Next();
    return block ? std::vector<uint8_t>(block->begin(), block->end()) : std::vector<uint8_t>();
  }
  std::optional<gfx::Bitmap> Shown() {
    const std::vector<uint8_t> written = io::ReadFile(bound).value();
    PaintingHost host;
    BitmapPictureMaker maker;
    VoltPlayer started{host, maker};
    host.AttachPainter(started, &surface);
    if (started.StartFromProgram(written) != VoltPlayer::Start::kStarted) return std::nullopt;
    const gfx::Bitmap* b = BitmapOf(started.Scene().picture_slots[kResistorSlot].get());
    if (!b) return std::nullopt;
    return *b;
  }
  // Binds the picture and checks the bound player shows what its file
  // decodes to, or that bind refused it, naming it, as no picture.
  void Check(const std::vector<uint8_t>& picture) {
    gfx::Bitmap whole;
    const bool decodes = whole.LoadFromBmpBytes(picture);
    const BoundPlayer made = Bind(picture);
    if (!decodes) {
      EXPECT_EQ(made.outcome, BoundPlayer::Outcome::kRefused);
      EXPECT_EQ(made.said, std::vector<std::string>{"“" + files.slots[kResistorSlot] + "”不是位图文件。"});
      EXPECT_FALSE(io::FileExists(bound));
      return;
    }
    ASSERT_EQ(made.outcome, BoundPlayer::Outcome::kBound) << (made.said.empty() ? made.file : made.said[0]);
    const std::optional<gfx::Bitmap> shown = Shown();
    ASSERT_TRUE(shown) << "the bound player does not start";
    EXPECT_TRUE(shown->SamePixelsAs(whole)) << Block().size() << " of " << picture.size() << " bytes bound";
  }

  sys::ScriptedInteraction ui;
  sys::ScopedUi scoped{&ui};
  gfx::Bitmap surface{200, 200};
  const io::testing::TempFolder folder;
  BindFiles files;
  std::string program;
  const std::string bound = io::JoinPath(folder.path.string(), "Bound");
};

// The forms a bind cut or refused where the file decodes: run-length
// pictures whose headers count less than their data (bound cut, drawn
// mostly black), palettes past the pixels' offset (bound cut to other
// pixels, or refused); and honest files with bytes after them, bound
// without those.
TEST_F(BoundPicture, ShowsWhatTheFileDecodesTo) {
  for (const gfx::bmp_forms::BmpForm& f : gfx::bmp_forms::NamedBmpForms()) {
    SCOPED_TRACE(f.what);
    Check(f.bytes);
  }
  // What is bound of a file is its picture: a 100 x 80 picture with 126 MB
  // after it made a player of 130 MB.
  gfx::bmp_forms::BmpParts plain;
  plain.width = 13;
  plain.height = 4;
  plain.data = gfx::bmp_forms::Rows(13, 4, 24);
  for (gfx::bmp_forms::BmpParts honest : {gfx::bmp_forms::RunLength8(100, 80), plain}) {
    const std::vector<uint8_t> own = honest.Bytes();
    SCOPED_TRACE(own.size());
    honest.after.assign(100'000, 0xEE);
    ASSERT_EQ(Bind(honest.Bytes()).outcome, BoundPlayer::Outcome::kBound);
    EXPECT_EQ(Block(), own);
    ASSERT_EQ(Bind(own).outcome, BoundPlayer::Outcome::kBound);
    EXPECT_EQ(Block(), own);
  }
}

// Forms of every kind, drawn at random: the bound player shows each as its
// file decodes, or bind refused it as the player would.
TEST_F(BoundPicture, EveryFormShowsAsItsFileDecodesOrIsRefused) {
  for (const gfx::bmp_forms::BmpForm& f : gfx::bmp_forms::RandomBmpForms(150, 6)) {
    SCOPED_TRACE(f.what);
    Check(f.bytes);
    if (HasFailure()) break;
  }
}

}  // namespace
}  // namespace volt
