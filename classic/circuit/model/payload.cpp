/*
 * Lists the component pictures a scene needs, weighs them in pixels, and finds and walks the
 * blocks appended to a program. One table of rows serves the first two: matched against the scene
 * it gives the slots in block order, and it also tells how many component copies weigh on a slot.
 * ReadProgramPayload takes the payload's bounds from the offset in the file's last four bytes, and
 * the block classes step through it from there. Every Next call moves past a block, so blocks must
 * be taken in the order they were appended; Ahead looks further without moving.
 */
#include "classic/circuit/model/payload.h"

#include <algorithm>
#include <array>
#include <cerrno>

#include "platform/io/file_reader.h"
#include "platform/io/files.h"
#include "platform/io/scratch_file.h"
#include "platform/io/program_image.h"
#include "platform/text/cp936.h"
#include "platform/text/file_errors.h"
#include "platform/text/number.h"
#include "platform/io/tool_messages.h"

namespace volt {

namespace {

// Where a row looks for its components: Kinds searches part_table by kind, the others each ask
// whether their own table has a used record.
enum class Holder { Kinds, Rheostat, DualVoltmeter, DualAmmeter, Spdt, Relay };

// Unused places of kinds and slots hold 0.
struct PictureRow {
  Holder holder;
  std::array<int32_t, 3> kinds;
  std::array<int, 4> slots;
};

// Row order, then slot order within a row, is the order of the payload's blocks, which carry no
// slot number here: the power supply's slot 12 comes before the dry cell's slot 7. Moving a row
// would put existing payloads' pictures into the wrong slots. A slot belongs to one row only,
// since Copies stops at the first match.
constexpr PictureRow kRows[] = {
    {Holder::Kinds, {kResistor}, {2}},
    {Holder::Rheostat, {}, {3, 4}},
    {Holder::Kinds, {kResistanceWire}, {5}},
    {Holder::Kinds, {kResistanceBox}, {6}},
    {Holder::Kinds, {kPowerSupply}, {12}},
    {Holder::Kinds, {kDryCell}, {7}},
    {Holder::Kinds, {kAccumulator}, {8}},
    {Holder::Kinds, {kDryCellPack}, {9}},
    {Holder::Kinds, {kAccumulatorPack}, {10}},
    {Holder::Kinds, {kBattery9V}, {11}},
    {Holder::Kinds, {kVoltmeter}, {19, 20}},
    {Holder::DualVoltmeter, {}, {13, 14}},
    {Holder::Kinds, {kAmmeter}, {21, 22}},
    {Holder::DualAmmeter, {}, {15, 16}},
    {Holder::Kinds, {kGalvanometer}, {17, 18}},
    {Holder::Kinds, {kOhmmeter}, {23}},
    {Holder::Kinds, {kMultimeter}, {24}},
    {Holder::Kinds, {kMilliammeter}, {25}},
    {Holder::Kinds, {kSignalLamp}, {32, 33}},
    {Holder::Kinds, {kBell}, {34, 35}},
    {Holder::Kinds, {kSwitch}, {26, 27}},
    {Holder::Spdt, {}, {28, 29, 30}},
    {Holder::Kinds, {kFuse}, {36, 37}},
    {Holder::Relay, {}, {39, 40}},
    {Holder::Kinds, {kDiode}, {38}},
    {Holder::Kinds, {kLeadOutLine}, {41}},
    {Holder::Kinds, {kWaterLevelGauge}, {42, 43}},
    {Holder::Kinds, {kThermometer}, {44}},
    {Holder::Kinds, {kCoilAndMagnet}, {45, 46, 47, 48}},
    {Holder::Kinds, {kRodOnRails}, {49, 50, 51}},
    {Holder::Kinds, {kAcGenerator, kDcMotor, kDcGenerator}, {52, 53}},
};

// The conditions look at every record of the table, not only the used prefix.
template <class Record, size_t N>
bool AnyUsed(const std::array<Record, N>& table) {
  for (const Record& r : table)
    if (IsUsed(r)) return true;
  return false;
}

bool Applies(const VoltScene& s, const PictureRow& row) {
  switch (row.holder) {
    case Holder::Kinds:
      for (const PART_REC& p : s.part_table) {
        // Orientation 0 marks a record that does not count, whatever kind it still holds.
        if (p.orientation == 0) continue;
        for (int32_t kind : row.kinds)
          if (kind != 0 && p.kind == kind) return true;
      }
      return false;
    case Holder::Rheostat:
      return AnyUsed(s.rheostat_table);
    case Holder::DualVoltmeter:
      return AnyUsed(s.dual_voltmeter_table);
    case Holder::DualAmmeter:
      return AnyUsed(s.dual_ammeter_table);
    case Holder::Spdt:
      return AnyUsed(s.spdt_table);
    case Holder::Relay:
      return AnyUsed(s.relay_table);
  }
  return false;
}

// Components of the row's kinds: each makes its own copy of one of the
// row's pictures.
int64_t CopiesMade(const VoltScene& s, const PictureRow& row) {
  // Rows with a table of their own are charged for no copies, only for the picture itself.
  if (row.holder != Holder::Kinds) return 0;
  int64_t copies = 0;
  for (const PART_REC& p : s.part_table) {
    if (p.orientation == 0) continue;
    // The test for 0 keeps the padding of a short kinds list from matching a record whose kind is
    // 0.
    for (int32_t kind : row.kinds)
      if (kind != 0 && p.kind == kind) ++copies;
  }
  return copies;
}

}  // namespace

PayloadPictureBudget::PayloadPictureBudget(const VoltScene& scene, int64_t spent_by_text) : scene_(scene) {
  // PixelBudget refuses an amount that is negative or too large and takes nothing. Without the
  // clamp, a text that used 45 million pixels would leave the whole 40 million free; clamped, it
  // leaves none.
  budget_.Spend(std::clamp<int64_t>(spent_by_text, 0, kMaxPicturePixels));
}

int64_t PayloadPictureBudget::Copies(int slot) const {
  for (const PictureRow& row : kRows) {
    for (int s : row.slots) {
      // Slot 0 is padding in most rows, so it must not match and stays at no copies.
      if (s == slot && slot != 0) return CopiesMade(scene_, row);
    }
  }
  return 0;
}

// With three resistors in the scene, a 100 × 50 picture for slot 2 weighs 5000 × (1 + 3) = 20000
// pixels. In a row of several slots each slot is charged for all the row's components.
int64_t PayloadPictureBudget::Weight(int slot, PictureSize size) const { return size.Pixels() * (1 + Copies(slot)); }

bool PayloadPictureBudget::Spend(int slot, PictureSize size) { return budget_.Spend(Weight(slot, size)); }

int64_t PayloadPicturePixels(const VoltScene& scene,
                             const std::function<std::optional<PictureSize>(const PayloadPicture&)>& size_of) {
  // Used for Weight alone, which does not look at the budget, so the text's share does not matter
  // here.
  const PayloadPictureBudget weigher(scene, 0);
  int64_t pixels = 0;
  // Asks size_of once for each picture, in block order; a caller that reads headers from
  // successive blocks depends on that.
  for (const PayloadPicture& p : PayloadPictures(scene)) {
    if (const std::optional<PictureSize> size = size_of(p))
      pixels = std::min(pixels + std::min(weigher.Weight(p.slot, *size), kMaxPicturePixels + 1), kMaxPicturePixels + 1);
  }
  // Both the weight and the sum stop at one pixel past the budget, so the total cannot overflow
  // yet still shows as too large: 30 million and 20 million give 40,000,001.
  return pixels;
}

std::optional<PictureSize> BuiltInPictureSize(PictureMaker& maker, int slot) {
  const PicturePtr picture = maker.BuiltIn(slot);
  if (!picture) return std::nullopt;
  return PictureSize{picture->Width(), picture->Height()};
}

std::string PayloadPictureBudget::WhyNot(int index, int slot, PictureSize size) const {
  // A refused Spend takes nothing, so Spent() below covers only the text and the pictures before
  // this one.
  const int64_t copies = Copies(slot);
  return "（第 " + std::to_string(index) + " 张器件图片 " + std::to_string(size.width) + " × " +
         std::to_string(size.height) + (copies > 0 ? "，连同 " + std::to_string(copies) + " 个器件的副本" : "，") + "共 " +
         PicturePartWords(size.Pixels() * (1 + copies)) + "，之前的图片已有 " + PicturePartWords(budget_.Spent()) +
         "）";
}

std::vector<PayloadPicture> PayloadPictures(const VoltScene& scene) {
  std::vector<PayloadPicture> out;
  for (const PictureRow& row : kRows) {
    // A row that does not apply adds no entry, so the list matches the blocks only if the scene
    // has already been read.
    if (!Applies(scene, row)) continue;
    const bool white = row.holder == Holder::Kinds && row.kinds[0] == kCoilAndMagnet;
    for (int slot : row.slots)
      if (slot != 0) out.push_back({slot, white});
  }
  return out;
}

namespace {

uint64_t LittleEndian(const uint8_t* p, int bytes) {
  uint64_t v = 0;
  // Starts at the highest byte: 10 02 00 00 (hex) gives 0x210, that is 528.
  for (int k = bytes - 1; k >= 0; --k) v = (v << 8) | p[k];
  return v;
}

// A program whose own image ends exactly where the file ends: nothing was
// appended to it.
bool IsProgramAsBuilt(const io::FileReader& file) {
  const std::optional<uint64_t> image = io::ElfImageSize(file);
  return image && *image == file.Size();
}

}  // namespace

ProgramPayload ReadProgramPayload(const std::string& path) {
  using Status = ProgramPayload::Status;
  ProgramPayload out;
  auto file = std::make_shared<const io::FileReader>(path);
  if (!file->IsOpen()) return out;
  // From here on every early return means damage unless it sets another status.
  out.status = Status::kDamaged;
  // Must come before the offset is read: the last four bytes of such a program are its own, not an
  // offset.
  if (IsProgramAsBuilt(*file)) {
    out.status = Status::kNothingBound;
    return out;
  }
  // A copy stopped part-way leaves no offset in the last four bytes, only
  // whatever bytes it stopped at: said for what it is, before they are read
  // as one.
  if (io::ProgramCutShort(*file, kMaxPayloadBytes + 4)) {
    out.refusal = text::CannotOpenFile(text::WellFormedUtf8(io::NameOf(path)), text::CutShortWords(file->Size()));
    out.ends_early = true;
    return out;
  }
  // The sizes are unsigned, so a shorter file would wrap in the subtraction below.
  if (file->Size() < 4) return out;
  const std::optional<std::vector<uint8_t>> tail = file->Read(file->Size() - 4, 4);
  if (!tail) return out;
  const uint64_t offset = LittleEndian(tail->data(), 4);
  const uint64_t end = file->Size() - 4;
  // In a file of 1000 bytes the blocks end at 996; an offset of 900 leaves 96 bytes of them. An
  // offset equal to the end is accepted as a payload without blocks. This test also keeps the next
  // subtraction from wrapping.
  if (offset > end) return out;
  if (end - offset > kMaxPayloadBytes) {
    out.refusal = std::string(kMsgOpenError) + "：" +
                  tool_messages::PayloadPastBound(text::WellFormedUtf8(io::NameOf(path)), end - offset, kMaxPayloadBytes);
    return out;
  }
  out.status = Status::kBound;
  // Only a bound payload hands out the file; otherwise it stays null, and FilePayloadBlocks then
  // yields no blocks.
  out.file = std::move(file);
  out.offset = offset;
  out.end = end;
  return out;
}

std::optional<std::vector<uint8_t>> MemoryPayloadBlocks::Next() {
  if (!reader_) return std::nullopt;
  const std::optional<std::span<const uint8_t>> block = reader_->Next();
  if (!block) return std::nullopt;
  return std::vector<uint8_t>(block->begin(), block->end());
}

std::optional<PayloadBlocks::Head> MemoryPayloadBlocks::NextHead(size_t most) {
  if (!reader_) return std::nullopt;
  const std::optional<std::span<const uint8_t>> block = reader_->Next();
  if (!block) return std::nullopt;
  // Asking a span for more than it holds is undefined, hence the smaller of the two lengths.
  const std::span<const uint8_t> head = block->first(std::min(most, block->size()));
  return Head{std::vector<uint8_t>(head.begin(), head.end()), block->size()};
}

std::unique_ptr<PayloadBlocks> MemoryPayloadBlocks::Ahead() const {
  // The default constructor is private, so make_unique cannot reach it.
  std::unique_ptr<MemoryPayloadBlocks> ahead(new MemoryPayloadBlocks());
  ahead->reader_ = reader_;
  return ahead;
}

std::optional<PayloadBlocks::Place> MemoryPayloadBlocks::NextPlace() {
  if (!reader_) return std::nullopt;
  const std::optional<std::span<const uint8_t>> block = reader_->Next();
  if (!block) return std::nullopt;
  // Points into the program's own bytes, which must outlive the Place; its null file tells the
  // caller to use them.
  return Place{*block};
}

bool MemoryPayloadBlocks::NextToFile(const std::string& path, std::string* why) {
  if (!reader_) return false;
  const std::optional<std::span<const uint8_t>> block = reader_->Next();
  // With no block left, why is not touched, which is how a caller tells a missing block from a
  // failed write.
  return block && io::WriteScratchFile(path, *block, why);
}

std::optional<std::pair<uint64_t, uint64_t>> FilePayloadBlocks::NextExtent() {
  // The order of the tests matters: end_ - at_ is meaningful only once at_ is known not to lie
  // past end_.
  if (!file_ || end_ < at_ || end_ - at_ < 4) return std::nullopt;
  const std::optional<std::vector<uint8_t>> count = file_->Read(at_, 4);
  if (!count) return std::nullopt;
  const int32_t n = int32_t(uint32_t(LittleEndian(count->data(), 4)));
  at_ += 4;
  // An empty block still counts as one, unlike nullopt, so the blocks after it keep their places.
  // The count is signed: FF FF FF FF is -1 and therefore empty.
  if (n <= 0) return std::pair<uint64_t, uint64_t>{at_, 0};
  if (uint64_t(n) > end_ - at_) return std::nullopt;
  // Kept before at_ moves on. With at_ at 100 and a count of 20, the block is {104, 20} and the
  // next count is looked for at 124.
  const std::pair<uint64_t, uint64_t> block{at_, uint64_t(n)};
  at_ += uint64_t(n);
  return block;
}

std::optional<std::vector<uint8_t>> FilePayloadBlocks::Next() {
  const auto block = NextExtent();
  if (!block) return std::nullopt;
  // The position has already moved past the block, so a failed read is not tried again by the next
  // call.
  return file_->Read(block->first, block->second);
}

std::optional<PayloadBlocks::Head> FilePayloadBlocks::NextHead(size_t most) {
  const auto block = NextExtent();
  if (!block) return std::nullopt;
  std::optional<std::vector<uint8_t>> head = file_->Read(block->first, std::min<uint64_t>(most, block->second));
  if (!head) return std::nullopt;
  // The length is the whole block's, not that of the bytes read, so a bitmap header can be judged
  // against its file size. NextHead(0) thus serves to skip a block.
  return Head{std::move(*head), block->second};
}

std::unique_ptr<PayloadBlocks> FilePayloadBlocks::Ahead() const {
  ProgramPayload from;
  from.file = file_;
  // The copy starts at the current position and shares the open file. Its status keeps the
  // default, which the constructor does not look at.
  from.offset = at_;
  from.end = end_;
  return std::make_unique<FilePayloadBlocks>(from);
}

std::optional<PayloadBlocks::Place> FilePayloadBlocks::NextPlace() {
  const auto block = NextExtent();
  if (!block) return std::nullopt;
  // The file pointer is not owning: it is good only while these blocks, or another holder, keep
  // the file open.
  return Place{{}, file_.get(), block->first, block->second};
}

bool FilePayloadBlocks::NextToFile(const std::string& path, std::string* why) {
  const auto block = NextExtent();
  if (!block) return false;
  // A block that cannot be read whole is the payload's fault, not the
  // folder's: its copy goes, and no cause is given.
  io::ScratchFileWriter copy(path);
  const bool read = !copy.Failed() && file_->ReadInPieces(block->first, block->second,
                                                          [&copy](std::span<const uint8_t> piece) { return copy.Append(piece); });
  // The copy counts as written only when the whole block was read and Close succeeded too.
  if (read && copy.Close()) return true;
  if (why) *why = copy.Why();
  return false;
}

}  // namespace volt
