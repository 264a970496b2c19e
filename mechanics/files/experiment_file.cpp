#include "mechanics/files/experiment_file.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <deque>
#include <mutex>

#include "mechanics/files/file_limits.h"
#include "mechanics/files/image_io.h"
#include "mechanics/files/leading_counts.h"
#include "mechanics/files/picture_budget.h"
#include "mechanics/files/record_images.h"
#include "mechanics/model/model.h"
#include "platform/gfx/geometry.h"
#include "platform/gfx/picture.h"
#include "platform/text/cp936.h"

namespace mech {
namespace {

using image_io::In;
using image_io::Out;

// ---------------------------------------------------------------------------
// Settings: the part from `show_axes` to `output_object` is the same in 5.0
// and 3.2/3.5 (168 - 28 bytes).
// ---------------------------------------------------------------------------
template <class IO, class S>
void VisitConstantsAndSwitches(IO& io, S& s) {
  for (auto* v : {&s.pause_time, &s.g, &s.G, &s.k, &s.c}) io.F64(*v);
  for (auto* v : {&s.use_gravity, &s.mutual_gravitation, &s.mutual_coulomb, &s.relativity, &s.collisions})
    io.U8(*v);
  io.I32(s.output_object);
}

template <class IO, class S>
void VisitSettingsTail(IO& io, S& s) {
  io.U8(s.show_axes);
  io.U8(s.show_grid);
  io.U8(s.show_fine_grid);
  io.I32(s.axis_color);
  io.I32(s.line_width);
  io.I32(s.back_color);
  io.F64(s.v_scale);
  io.F64(s.a_scale);
  io.I32(s.v_color);
  io.I32(s.a_color);
  io.F64(s.f_scale);
  for (auto& c : s.force_colors) io.I32(c);
  VisitConstantsAndSwitches(io, s);
}

// ---------------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------------
void WriteStoredText(io::Writer& out, const std::string& s) {
  // A code page 936 form is never longer than the UTF-8 one, so only long
  // texts need cutting to what the format carries.
  if (s.size() > static_cast<size_t>(kMaxTextBytes))
    out.WriteText(text::TruncateCp936(s, kMaxTextBytes));
  else
    out.WriteText(s);
}

std::atomic<uint64_t> picture_conversions{0};

// Conversions lately made, by the keys of their pictures and of what they
// stored: a check after a save, or after a change it has weighed once, finds
// them here. Each convertible block of a document twice (before and after).
// Keyed by SHA-256, never by a digest whose rounds can be undone: a picture
// made to collide with a converted one would be taken for it.
struct Conversion {
  PictureBlock block;
  gfx::PictureKey source, stored;
};
constexpr size_t kRememberedConversions = 2 * (kMaxMovingObjects + 1);
std::mutex conversions_mutex;
std::deque<Conversion> conversions;

void Remember(const Conversion& c) {
  const std::lock_guard<std::mutex> lock(conversions_mutex);
  if (conversions.size() >= kRememberedConversions) conversions.pop_front();
  conversions.push_back(c);
}

void WriteNames(io::Writer& out, const ElementTableBase& t) {
  const int n = t.Count();
  out.WriteInt32(n);
  for (int i = 0; i < n; ++i) WriteStoredText(out, t.Name(i));
}

// ---------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------
// Length of the leading run of p[0..n) of bytes 1 to 0x7F, eight at a time.
size_t PlainAsciiPrefix(const char* p, size_t n) {
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t w;
    std::memcpy(&w, p + i, 8);
    const uint64_t zero_byte = (w - 0x0101010101010101u) & ~w;
    if ((w | zero_byte) & 0x8080808080808080u) break;
  }
  while (i < n && p[i] != 0 && static_cast<unsigned char>(p[i]) < 0x80) ++i;
  return i;
}

class FileIn {
 public:
  // With `held`, the bytes `file` lies in, which the pictures read are
  // parts of.
  explicit FileIn(std::span<const uint8_t> file, const io::SharedBytes* held = nullptr) : r(file), held_(held) {}
  io::Reader r;

  int32_t I32() { return r.ReadInt32(); }
  double F64() { return r.ReadFloat64(); }
  uint8_t U8() { return r.ReadByte(); }

  // A table count: 0 to the table's capacity.
  int Count(int capacity, const char* what) {
    const int32_t n = r.ReadInt32();
    if (n < 0 || n > capacity) throw FormatError(std::string("count of ") + what + " out of range");
    return n;
  }
  // A count of items of at least `min_item_bytes` each, bounded by what is left.
  int ItemCount(size_t min_item_bytes, const char* what) {
    const int32_t n = r.ReadInt32();
    if (n < 0) throw FormatError(std::string("count of ") + what + " out of range");
    if (static_cast<uint64_t>(n) * min_item_bytes > r.Remaining())
      PastTheEnd(static_cast<uint64_t>(n) * min_item_bytes, std::string("count of ") + what);
    return n;
  }
  // Length, bytes, terminator; the text ends at its first NUL and at most
  // kMaxTextBytes of it are kept, but every stored byte is consumed. The
  // bytes are decoded where they stand in the file.
  std::string Text() {
    const int32_t length = r.ReadInt32();
    if (length < 0) throw FormatError("text length out of range");
    if (static_cast<uint64_t>(length) + 1 > r.Remaining()) PastTheEnd(static_cast<uint64_t>(length) + 1, "text length");
    const std::span<const uint8_t> bytes = r.ReadView(static_cast<size_t>(length));
    r.Skip(1);
    const char* p = reinterpret_cast<const char*>(bytes.data());
    const size_t kept = std::min(bytes.size(), static_cast<size_t>(kMaxTextBytes));
    // Most texts are ASCII without a NUL: they are their own UTF-8 form.
    const size_t plain = PlainAsciiPrefix(p, kept);
    if (plain == kept) return std::string(p, kept);
    const void* nul = std::memchr(p + plain, 0, kept - plain);
    const size_t end = nul ? static_cast<size_t>(static_cast<const char*>(nul) - p) : kept;
    return text::FromCp936(std::string_view(p, end));
  }
  // What `bytes` more than are left says of the file: it was cut short when
  // a lesson could hold them, else the length is no lesson's.
  [[noreturn]] void PastTheEnd(uint64_t bytes, const std::string& what) const {
    if (r.Position() + bytes <= kMaxExperimentFileBytes) throw EndsEarlyError(what + " past the end of the file");
    throw FormatError(what + " out of range");
  }
  // A picture block: int32 size, then the bytes, where they stand in the
  // bytes held when the file is, else a copy.
  io::SharedBytes Block() {
    const int32_t size = r.ReadInt32();
    if (size < 0) throw FormatError("picture size out of range");
    if (static_cast<uint64_t>(size) > r.Remaining()) PastTheEnd(static_cast<uint64_t>(size), "picture size");
    const std::span<const uint8_t> bytes = r.ReadView(static_cast<size_t>(size));
    if (!held_) return io::SharedBytes::CopyOf(bytes);
    return held_->Part(static_cast<size_t>(bytes.data() - held_->data()), bytes.size());
  }

 private:
  const io::SharedBytes* held_;
};

// The pictures an experiment carries, each weighed by its headers for what
// its decode holds and all together for what they keep, before any is
// decoded. A function-object slot after the first free one is never drawn
// nor saved: it gets the fresh bitmap of a slot the file leaves out,
// whatever size the file gives it, so that what is made of the file's
// sizes is all in the weight.
void CheckPictures(const Model& model, ExperimentMedia& media) {
  for (int i = LeadingFunGraphs(model); i < kMaxFunGraphs; ++i) media.fun_graph_sizes[i] = FunGraphSize{};
  if (const std::string refused = PicturesRefusal(model, media); !refused.empty()) throw PictureError(refused);
}

// A leading count and that many record images, into the start of `table`.
template <class Table>
int ReadRecords(FileIn& in, Table& table, const char* what) {
  const int n = in.Count(static_cast<int>(table.size()), what);
  for (int i = 0; i < n; ++i) ReadImage(in.r, table[i]);
  return n;
}

void CheckObjectIndex(double v) {
  if (!(v >= 0.0 && v < kMaxMovingObjects)) throw FormatError("moving-object index out of range");
}

// Fields of the element records that name a moving object by its index.
void CheckElementReferences(const ElementTableBase& t, int n) {
  std::vector<int> fields;
  switch (t.Kind()) {
    case kHangingSpring:
    case kHangingString:
    case kHangingRod:
      fields = {5};
      break;
    case kConnectingSpring:
    case kConnectingRope:
    case kConnectingRod:
      fields = {0, 1};
      break;
    default:
      return;
  }
  for (int i = 0; i < n; ++i)
    for (int f : fields) CheckObjectIndex(t.Value(i, f));
}

void CheckStringWrap(const StringWrapRecord& s) {
  if (s.depth < 0 || s.depth > kMaxWoundNails) throw FormatError("wound-nail count out of range");
  for (int i = 0; i < s.depth; ++i)
    if (s.nails[i] < 0 || s.nails[i] >= kMaxNails) throw FormatError("nail index out of range");
}

void CheckRopePulleys(const RopePulleyList& p) {
  if (p.count < 0 || p.count > kMaxRopePulleys) throw FormatError("pulley count out of range");
  for (int i = 0; i < p.count; ++i)
    if (p.pulleys[i] < 0 || p.pulleys[i] >= kMaxPulleys) throw FormatError("pulley index out of range");
}

// Settings that multiply the work of every tick or frame: outside their
// range (past it, a whole lesson holds more than is opened; below it, none
// runs) the value and the range are said first, as every bound a lesson
// passes is, not as a file of another version.
void CheckSettings(const ExperimentSettings& s) {
  const auto check = [](int32_t value, int32_t low, int32_t high, const char* what) {
    if (value >= low && value <= high) return;
    throw BoundError(std::string(what) + "为 " + std::to_string(value) + "，应在 " + std::to_string(low) + " 到 " +
                     std::to_string(high) + " 之间。");
  };
  check(s.substeps, 1, kMaxSubsteps, "每脉扫描次数");
  check(s.line_width, 0, kMaxLineWidth, "线宽");
}

// Checks of values other modules use as indexes or as counts of work.
void CheckModel(const Model& m, int objects) {
  CheckSettings(m.settings);
  if (m.settings.output_object < -1 || m.settings.output_object >= kMaxMovingObjects)
    throw FormatError("output object out of range");
  if (m.graph_set.x_quantity > 9 || m.graph_set.y_quantity > 9)
    throw FormatError("curve quantity out of range");
  for (int i = 0; i < objects; ++i) {
    const S_OBJ& o = m.objects[i];
    if (o.kind < 0 || o.kind > kSlope) throw FormatError("moving-object kind out of range");
    if (o.kind == kSlider && (o.support < 0 || o.support >= kMaxMovingObjects))
      throw FormatError("slider support out of range");
  }
}

// Element tables: count, numbers, name counter; in 5.0 also the winding
// records of hanging strings and the pulley lists of ropes. Returns the counts.
std::array<int, 13> ReadElementTables(FileIn& in, Model& m, bool link_records) {
  std::array<int, 13> counts{};
  const auto tables = m.ElementTablesInFileOrder();
  for (int t = 0; t < 13; ++t) {
    ElementTableBase& table = *tables[t];
    const int n = in.Count(kMaxElements, "elements");
    counts[t] = n;
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < table.DoubleCount(); ++j) table.Value(i, j) = in.F64();
    table.NameCounter() = in.I32();
    CheckElementReferences(table, n);
    if (link_records && table.Kind() == kHangingString) {
      for (int i = 0; i < n; ++i) {
        ReadImage(in.r, m.string_wraps[i]);
        CheckStringWrap(m.string_wraps[i]);
      }
    }
    if (link_records && table.Kind() == kConnectingRope) {
      for (int i = 0; i < n; ++i) {
        ReadImage(in.r, m.rope_pulleys[i]);
        CheckRopePulleys(m.rope_pulleys[i]);
      }
    }
  }
  return counts;
}

// Names in 5.0: a count equal to the table's, then the names.
void ReadNames(FileIn& in, ElementTableBase& t, int expected) {
  const int n = in.Count(kMaxElements, "element names");
  if (n != expected) throw FormatError("element name count differs from the table");
  for (int i = 0; i < n; ++i) t.Name(i) = in.Text();
}

// Names in the older generations: present while the record's test number
// is not zero.
bool OldNamePresent(const ElementTableBase& t, int slot) {
  switch (t.Kind()) {
    case kStraightTrack:
      return t.Value(slot, 0) != 0.0 || t.Value(slot, 1) != 0.0;
    case kDampingMedium:
      return t.Value(slot, 4) != 0.0;
    case kGravitationCentre:
    case kPointCharge:
      return t.Value(slot, 2) != 0.0;
    case kElectricField:
    case kMagneticField:
      return t.Value(slot, 5) != 0.0;
    case kArcTrack:
      return t.Value(slot, 4) != 0.0;
    default:
      return t.Value(slot, 3) != 0.0;  // springs, strings, ropes, rods
  }
}
void ReadOldNames(FileIn& in, ElementTableBase& t) {
  for (int i = 0; i < kMaxElements && OldNamePresent(t, i); ++i) t.Name(i) = in.Text();
}

void ReadPointTexts(FileIn& in, GU_DING_DIAN& p) {
  p.name = in.Text();
  p.x_var = in.Text();
  p.y_var = in.Text();
  p.display_text = in.Text();
  p.font_name = in.Text();
}
void ReadMeasurementTexts(FileIn& in, DU_LIANG& d) {
  d.var_name = in.Text();
  d.description = in.Text();
  d.value_text = in.Text();
  d.object1 = in.Text();
  d.object2 = in.Text();
  d.object3 = in.Text();
}
// `index` counts the multi-line notes from 0.
void ReadMultiNoteTexts(FileIn& in, ZHU_SHI_S& n, int index) {
  n.font_name = in.Text();
  const auto which = [index] { return "第 " + std::to_string(index + 1) + " 个多行注释"; };
  const int32_t lines = in.I32();
  if (lines < 0) throw FormatError("count of note lines out of range");
  if (lines > kMaxNoteLines)
    throw BoundError(which() + "有 " + std::to_string(lines) + " 行，一个多行注释最多 " + std::to_string(kMaxNoteLines) +
                     " 行。");
  n.lines.clear();
  size_t bytes = 0;
  for (int i = 0; i < lines; ++i) {
    n.lines.push_back(in.Text());
    bytes += text::Cp936Length(n.lines.back());
  }
  if (bytes > static_cast<size_t>(kMaxNoteBytes))
    throw BoundError(which() + "有 " + std::to_string(bytes) + " 个字节，一个多行注释最多 " +
                     std::to_string(kMaxNoteBytes) + " 个字节（" + std::to_string(kMaxNoteBytes / 2) + " 个汉字）。");
}
void ReadProgramLines(FileIn& in, cx& p) {
  if (p.line_count < 0 || p.line_count > kMaxProgramLines)
    throw FormatError("program line count out of range");
  for (int i = 0; i < kMaxProgramLines; ++i) {
    std::string line = in.Text();
    if (i < p.line_count && !line.empty()) p.MutableLine(i) = std::move(line);
  }
}
void ReadFunGraphTexts(FileIn& in, FUN_GRAPH& f) {
  for (auto& v : f.x_vars) v = in.Text();
  for (auto& v : f.y_vars) v = in.Text();
}

void ReadSettings5(FileIn& in, Model& m) {
  ExperimentSettings& s = m.settings;
  s.substeps = in.I32();
  s.origin_x = in.I32();
  s.scale = in.F64();
  s.dt = in.F64();
  s.origin_y = in.I32();
  In v{in.r};
  VisitSettingsTail(v, s);
}

// The first five settings of the older generations.
void ReadSettingsHead(FileIn& in, Model& m) {
  ExperimentSettings& s = m.settings;
  s.substeps = in.I32();
  s.origin_x = in.I32();
  s.origin_y = in.I32();
  s.scale = in.F64();
  s.dt = in.F64();
}

void ReadSensorTail(FileIn& in, Model& m) {
  for (GETA_SET& g : m.geta_sets) {
    for (int ch = 0; ch < kSensorChannels; ++ch) {
      g.channel[ch] = in.I32();
      for (int a = 0; a < 5; ++a) g.texts[a][ch] = in.Text();
    }
  }
  m.settings.sensor_setting = in.F64();
  const int n = in.ItemCount(20, "data sources");
  if (m.data_sources.size() < static_cast<size_t>(kMaxDataSources)) m.data_sources.resize(kMaxDataSources);
  for (int i = 0; i < n; ++i) {
    ALS_DATA_SOURCE source;
    for (auto& t : source.texts) t = in.Text();
    if (i < kMaxDataSourcesRead) m.data_sources[i] = std::move(source);
  }
  m.data_source_word1 = in.I32();
  m.data_source_word2 = in.I32();
  m.data_source_value = in.F64();
}

// The text section from the auxiliary points on. The current format stores
// the counts of element names and notes and six texts per variable; the
// older ones store names while a record's test number is not zero, notes up
// to the first free one and three texts per variable.
struct TextCounts {
  int points, measurements, multi_notes, variables, programs, notes, fun_graphs;
  std::array<int, 13> elements;
};

void ReadTextSection(FileIn& in, Model& m, const TextCounts& c, bool current) {
  for (int i = 0; i < c.points; ++i) ReadPointTexts(in, m.points[i]);
  for (int i = 0; i < c.measurements; ++i) ReadMeasurementTexts(in, m.measurements[i]);
  for (int i = 0; i < c.multi_notes; ++i) ReadMultiNoteTexts(in, m.multi_notes[i], i);
  for (int i = 0; i < c.variables; ++i) {
    bl& b = m.variables[i];
    b.name = in.Text();
    b.description = in.Text();
    b.initial = in.Text();
    if (current) {
      b.owner = in.Text();
      b.reserved_texts[0] = in.Text();
      b.reserved_texts[1] = in.Text();
    }
    b.value = b.initial;
  }
  for (int i = 0; i < c.programs; ++i) ReadProgramLines(in, m.programs[i]);
  const auto tables = m.ElementTablesInFileOrder();
  const auto names = [&](int from, int to) {
    for (int t = from; t < to; ++t) {
      if (current)
        ReadNames(in, *tables[t], c.elements[t]);
      else
        ReadOldNames(in, *tables[t]);
    }
  };
  names(0, 9);
  int notes = c.notes;
  if (current) {
    if (in.Count(kMaxNotes, "notes") != notes) throw FormatError("note text count differs from the notes");
  } else {
    notes = 0;
    while (notes < kMaxNotes && m.notes[notes].frame != 0) ++notes;
  }
  for (int i = 0; i < notes; ++i) {
    m.notes[i].text = in.Text();
    m.notes[i].font_name = in.Text();
  }
  names(9, 13);
  for (int i = 0; i < c.fun_graphs; ++i) ReadFunGraphTexts(in, m.fun_graphs[i]);
}

void SkipHeader(FileIn& in) { in.r.Skip(kHeaderBytes); }

}  // namespace

// ---------------------------------------------------------------------------
// Header
// ---------------------------------------------------------------------------
FileGeneration RecogniseHeader(std::span<const uint8_t> b) {
  if (b.size() < kHeaderBytes) return FileGeneration::kUnknown;
  const bool plox = std::memcmp(b.data(), "plox", 4) == 0;
  const bool tovra = std::memcmp(b.data(), "tovra.y3.", 9) == 0;
  if (plox && b[6] == '2' && b[8] == '0' && b[9] == '0') return FileGeneration::k200;
  if (plox && ((b[6] == '2' && b[8] == '5' && b[9] == '0') || (b[6] == '3' && b[8] == '0' && b[9] == '0')))
    return FileGeneration::k250;
  if (tovra && b[9] == '0') return FileGeneration::k250;
  if (tovra && (b[9] == '2' || b[9] == '5')) return FileGeneration::k320;
  if (b[7] == '5' && (b[8] == '.' || b[8] == 's') && b[9] == '0') return FileGeneration::k50;
  return FileGeneration::kUnknown;
}

const char* GenerationName(FileGeneration g) {
  switch (g) {
    case FileGeneration::k200:
      return "2.00";
    case FileGeneration::k250:
      return "2.50/3.0";
    case FileGeneration::k320:
      return "3.2/3.5";
    case FileGeneration::k50:
      return "5.0";
    default:
      return "unknown";
  }
}

// ---------------------------------------------------------------------------
// Writer
// ---------------------------------------------------------------------------
std::optional<std::span<const uint8_t>> StoredAsItStands(const PictureSource& p) {
  switch (p.block) {
    case PictureBlock::kObjectBitmap:
      if (p.bytes.empty() || gfx::SniffPictureType(p.bytes) == gfx::PictureType::Bmp) return p.bytes;
      return std::nullopt;
    case PictureBlock::kObjectGif:
      return p.bytes;
    case PictureBlock::kBackground: {
      // No placement stores no picture. A JPEG is stored as it is, drawn or
      // not; so is a picture of a kind nothing here draws (a PNG): the
      // lesson keeps it, as it keeps a damaged JPEG, for a program that can.
      if (p.mode == 0) return std::span<const uint8_t>();
      const gfx::PictureType type = gfx::SniffPictureType(p.bytes);
      if (p.bytes.empty() || type == gfx::PictureType::Jpeg || type == gfx::PictureType::Unknown) return p.bytes;
      return std::nullopt;
    }
  }
  return std::nullopt;
}

std::vector<uint8_t> StoredPicture(const PictureSource& p) {
  if (const std::optional<std::span<const uint8_t>> as_it_stands = StoredAsItStands(p))
    return {as_it_stands->begin(), as_it_stands->end()};
  picture_conversions.fetch_add(1, std::memory_order_relaxed);
  const std::optional<gfx::Bitmap> bitmap = gfx::LoadPicture(p.bytes);
  // A picture that does not decode is kept as it is, an object's and the
  // background's alike: a save never loses what it cannot draw.
  std::vector<uint8_t> stored;
  if (!bitmap)
    stored.assign(p.bytes.begin(), p.bytes.end());
  else if (p.block == PictureBlock::kBackground)
    stored = gfx::EncodeJpeg(*bitmap);
  else
    stored = bitmap->ToBmpBytes();
  Remember({p.block, gfx::PictureKeyOf(p.bytes), gfx::PictureKeyOf(stored)});
  return stored;
}

std::optional<gfx::PictureKey> KnownStoredPictureKey(const PictureSource& p, const gfx::PictureKey& source) {
  if (const std::optional<std::span<const uint8_t>> as_it_stands = StoredAsItStands(p))
    return as_it_stands->empty() ? gfx::PictureKeyOf({}) : source;
  const std::lock_guard<std::mutex> lock(conversions_mutex);
  for (const Conversion& c : conversions)
    if (c.block == p.block && c.source == source) return c.stored;
  return std::nullopt;
}

gfx::PictureKey StoredPictureKey(const PictureSource& p, const gfx::PictureKey& source) {
  if (const std::optional<gfx::PictureKey> known = KnownStoredPictureKey(p, source)) return *known;
  return gfx::PictureKeyOf(StoredPicture(p));
}

uint64_t PictureConversions() { return picture_conversions.load(std::memory_order_relaxed); }

void WriteExperiment(Model& m, const ExperimentMedia& media, io::Writer& out, std::vector<PictureSource>* pictures) {
  const int notes = LeadingNotes(m);
  m.programs.count = notes + 1;

  // 1. Header.
  out.WriteBytes(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(kHeader50), kHeaderBytes));

  // 2. Settings.
  const ExperimentSettings& s = m.settings;
  out.WriteInt32(s.substeps);
  out.WriteInt32(s.origin_x);
  out.WriteFloat64(s.scale / s.zoom);
  out.WriteFloat64(s.dt);
  out.WriteInt32(s.origin_y);
  Out v{out};
  VisitSettingsTail(v, s);

  // 3. Element tables.
  const auto tables = m.ElementTablesInFileOrder();
  for (ElementTableBase* t : tables) {
    const int n = t->Count();
    out.WriteInt32(n);
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < t->DoubleCount(); ++j) out.WriteFloat64(t->Value(i, j));
    out.WriteInt32(t->NameCounter());
    if (t->Kind() == kHangingString)
      for (int i = 0; i < n; ++i) WriteImage(out, m.string_wraps[i]);
    if (t->Kind() == kConnectingRope)
      for (int i = 0; i < n; ++i) WriteImage(out, m.rope_pulleys[i]);
  }

  // 4. Fixed parts.
  const int measurements = LeadingMeasurements(m);
  out.WriteInt32(measurements);
  for (int i = 0; i < measurements; ++i) WriteImage(out, m.measurements[i]);
  const int multi_notes = LeadingMultiNotes(m);
  out.WriteInt32(multi_notes);
  for (int i = 0; i < multi_notes; ++i) WriteImage(out, m.multi_notes[i]);
  out.WriteInt32(m.multi_note_name_counter);
  const int objects = LeadingObjects(m);
  out.WriteInt32(objects);
  for (int i = 0; i < objects; ++i) WriteImage(out, m.objects[i]);
  out.WriteInt32(m.object_name_counter);
  const int points = LeadingPoints(m);
  out.WriteInt32(points);
  for (int i = 0; i < points; ++i) WriteImage(out, m.points[i]);
  out.WriteInt32(m.point_name_counter);
  out.WriteInt32(notes);
  for (int i = 0; i < notes; ++i) WriteImage(out, m.notes[i]);
  out.WriteInt32(m.note_name_counter);
  out.WriteBytes(m.reserved_block);
  const int variables = std::clamp<int>(m.variables.count, 0, kMaxVariables);
  out.WriteInt32(variables);
  for (int i = 0; i < variables; ++i) WriteImage(out, m.variables[i]);
  const int programs = m.programs.count;
  out.WriteInt32(programs);
  for (int i = 0; i < programs; ++i) {
    // The head's line count matches the lines written in the text section.
    cx head;
    head.line_count = std::clamp<int>(m.programs[i].line_count, 0, kMaxProgramLines);
    head.head = m.programs[i].head;
    WriteImage(out, head);
  }
  WriteImage(out, m.graph_set);
  const int fun_graphs = LeadingFunGraphs(m);
  out.WriteInt32(fun_graphs);
  for (int i = 0; i < fun_graphs; ++i) WriteImage(out, m.fun_graphs[i]);

  // 5. Texts.
  for (int i = 0; i < objects; ++i) {
    WriteStoredText(out, m.objects[i].name);
    WriteStoredText(out, m.objects[i].picture_file);
  }
  for (int i = 0; i < points; ++i) {
    const GU_DING_DIAN& p = m.points[i];
    for (const std::string* t : {&p.name, &p.x_var, &p.y_var, &p.display_text, &p.font_name})
      WriteStoredText(out, *t);
  }
  for (int i = 0; i < measurements; ++i) {
    const DU_LIANG& d = m.measurements[i];
    for (const std::string* t :
         {&d.var_name, &d.description, &d.value_text, &d.object1, &d.object2, &d.object3})
      WriteStoredText(out, *t);
  }
  for (int i = 0; i < multi_notes; ++i) {
    const ZHU_SHI_S& n = m.multi_notes[i];
    WriteStoredText(out, n.font_name);
    out.WriteInt32(static_cast<int32_t>(n.lines.size()));
    for (const std::string& line : n.lines) WriteStoredText(out, line);
  }
  for (int i = 0; i < variables; ++i) {
    const bl& b = m.variables[i];
    for (const std::string* t :
         {&b.name, &b.description, &b.initial, &b.owner, &b.reserved_texts[0], &b.reserved_texts[1]})
      WriteStoredText(out, *t);
  }
  for (int i = 0; i < programs; ++i) {
    const cx& p = m.programs[i];
    const int lines = std::clamp<int>(p.line_count, 0, kMaxProgramLines);
    for (int l = 0; l < kMaxProgramLines; ++l) WriteStoredText(out, l < lines ? p.Line(l) : std::string());
  }
  for (int t = 0; t < 9; ++t) WriteNames(out, *tables[t]);
  out.WriteInt32(notes);
  for (int i = 0; i < notes; ++i) {
    WriteStoredText(out, m.notes[i].text);
    WriteStoredText(out, m.notes[i].font_name);
  }
  for (int t = 9; t < 13; ++t) WriteNames(out, *tables[t]);
  for (int i = 0; i < fun_graphs; ++i) {
    for (const std::string& name : m.fun_graphs[i].x_vars) WriteStoredText(out, name);
    for (const std::string& name : m.fun_graphs[i].y_vars) WriteStoredText(out, name);
  }

  // 6. Nails and pulleys.
  const int nails = LeadingNails(m);
  out.WriteInt32(nails);
  for (int i = 0; i < nails; ++i) {
    out.WriteInt32(m.nails[i].used);
    out.WriteFloat64(m.nails[i].x);
    out.WriteFloat64(m.nails[i].y);
    WriteStoredText(out, m.nails[i].name);
  }
  out.WriteInt32(m.nail_name_counter);
  const int pulleys = LeadingPulleys(m);
  out.WriteInt32(pulleys);
  for (int i = 0; i < pulleys; ++i) {
    const HUA_LUN& p = m.pulleys[i];
    out.WriteInt32(p.used);
    out.WriteFloat64(p.x);
    out.WriteFloat64(p.y);
    out.WriteInt32(p.size);
    WriteStoredText(out, p.name);
    WriteStoredText(out, p.caption);
  }
  out.WriteInt32(m.pulley_name_counter);

  // 7. Common attributes.
  out.WriteInt32(m.registry.Count());
  for (int i = 0; i < m.registry.Count(); ++i) {
    const SUB_STRUCT& a = m.registry[i];
    WriteImage(out, a);
    WriteStoredText(out, a.font_name);
    WriteStoredText(out, a.name);
    for (const std::string& t : a.texts) WriteStoredText(out, t);
    out.WriteInt32(static_cast<int32_t>(a.lines.size()));
    for (const std::string& line : a.lines) WriteStoredText(out, line);
  }

  // 8. Moving-object pictures. 9. Background.
  const auto picture = [&](PictureBlock block, uint8_t mode, const io::SharedBytes& bytes) {
    const PictureSource p{block, mode, bytes, out.Size(), &bytes};
    if (pictures) {
      pictures->push_back(p);
      return;
    }
    std::vector<uint8_t> converted;
    const std::optional<std::span<const uint8_t>> as_it_stands = StoredAsItStands(p);
    if (!as_it_stands) converted = StoredPicture(p);
    const std::span<const uint8_t> stored = as_it_stands ? *as_it_stands : std::span<const uint8_t>(converted);
    WritePictureHead(out, p, stored.size());
    out.WriteBytes(stored);
  };
  for (int i = 0; i < objects; ++i) {
    if (m.objects[i].has_picture != 1) continue;
    picture(PictureBlock::kObjectBitmap, 0, media.objects[i].bitmap);
    if (IsGifName(m.objects[i].picture_file)) picture(PictureBlock::kObjectGif, 0, media.objects[i].gif);
  }
  picture(PictureBlock::kBackground, static_cast<uint8_t>(media.background_mode), media.background);

  // 10. Function-object bitmap sizes.
  for (int i = 0; i < fun_graphs; ++i) {
    out.WriteInt32(media.fun_graph_sizes[i].width);
    out.WriteInt32(media.fun_graph_sizes[i].height);
  }

  // 11. Display digits.
  out.WriteInt32(s.digits);
}

namespace {

// Room for a text as the writer stores it: length, at most kMaxTextBytes
// bytes (never more than its UTF-8 form), NUL.
size_t TextBound(const std::string& s) { return 5 + std::min(s.size(), static_cast<size_t>(kMaxTextBytes)); }

// At least what WriteExperiment writes for this model when its pictures keep
// their types, found without converting a text: the buffer is then taken
// once instead of growing (and being copied and touched anew) through every
// doubling of a large experiment.
size_t SizeBound(Model& m, const ExperimentMedia& media, bool with_pictures) {
  // Header, settings, counts, name counters and the bytes kept aside.
  size_t n = 1024 + kReservedBlockBytes + kGraphSetImage;
  for (ElementTableBase* t : m.ElementTablesInFileOrder()) {
    const int count = t->Count();
    n += static_cast<size_t>(count) * (t->DoubleCount() * 8 + 4 + kStringWrapImage + kRopePulleyImage);
    for (int i = 0; i < count; ++i) n += TextBound(t->Name(i));
  }
  n += static_cast<size_t>(kMaxMeasurements) * kMeasurementImage + kMaxMultiLineNotes * kMultiLineNoteImage +
       kMaxAuxPoints * kAuxPointImage + kMaxNotes * kNoteImage + kMaxFunGraphs * (kFunGraphImage + 8);
  for (int i = 0; i < LeadingObjects(m); ++i) {
    const S_OBJ& o = m.objects[i];
    n += kMovingObjectImage + TextBound(o.name) + TextBound(o.picture_file) + 8;
    if (with_pictures) n += media.objects[i].bitmap.size() + media.objects[i].gif.size();
  }
  for (const GU_DING_DIAN& p : m.points)
    for (const std::string* t : {&p.name, &p.x_var, &p.y_var, &p.display_text, &p.font_name})
      n += TextBound(*t);
  for (const DU_LIANG& d : m.measurements)
    for (const std::string* t :
         {&d.var_name, &d.description, &d.value_text, &d.object1, &d.object2, &d.object3})
      n += TextBound(*t);
  for (const ZHU_SHI_S& note : m.multi_notes) {
    n += TextBound(note.font_name) + 4;
    for (const std::string& line : note.lines) n += TextBound(line);
  }
  for (const ZHU_SHI& note : m.notes) n += TextBound(note.text) + TextBound(note.font_name);
  const int variables = std::clamp<int>(m.variables.count, 0, kMaxVariables);
  for (int i = 0; i < variables; ++i) {
    const bl& b = m.variables[i];
    n += kVariableImage;
    for (const std::string* t :
         {&b.name, &b.description, &b.initial, &b.owner, &b.reserved_texts[0], &b.reserved_texts[1]})
      n += TextBound(*t);
  }
  for (int i = 0; i <= LeadingNotes(m) && i < kMaxPrograms; ++i) {
    n += kProgramHeadImage + 5 * static_cast<size_t>(kMaxProgramLines);
    for (const std::string& line : m.programs[i].lines) n += TextBound(line);
  }
  for (const FUN_GRAPH& f : m.fun_graphs) {
    for (const std::string& name : f.x_vars) n += TextBound(name);
    for (const std::string& name : f.y_vars) n += TextBound(name);
  }
  for (const DING_ZI& nail : m.nails) n += 20 + TextBound(nail.name);
  for (const HUA_LUN& p : m.pulleys) n += 24 + TextBound(p.name) + TextBound(p.caption);
  for (int i = 0; i < m.registry.Count(); ++i) {
    const SUB_STRUCT& a = m.registry[i];
    n += 512 + TextBound(a.font_name) + TextBound(a.name);
    for (const std::string& t : a.texts) n += TextBound(t);
    for (const std::string& line : a.lines) n += TextBound(line);
  }
  return n + 5 + (with_pictures ? media.background.size() : 0);
}

}  // namespace

std::vector<uint8_t> WriteExperiment(Model& model, const ExperimentMedia& media,
                                     std::vector<PictureSource>* pictures) {
  io::Writer out;
  out.Reserve(SizeBound(model, media, pictures == nullptr));
  WriteExperiment(model, media, out, pictures);
  return out.Take();
}

std::vector<uint8_t> WriteExperiment(Model& model, const ExperimentMedia& media) {
  return WriteExperiment(model, media, nullptr);
}

void WritePictureHead(io::Writer& out, const PictureSource& picture, size_t stored_bytes) {
  if (picture.block == PictureBlock::kBackground) {
    out.WriteByte(stored_bytes == 0 ? 0 : picture.mode);
    if (stored_bytes == 0) return;
  }
  out.WriteInt32(static_cast<int32_t>(stored_bytes));
}

ExperimentPieces::ExperimentPieces(Model& model, const ExperimentMedia& media) {
  std::vector<PictureSource> pictures;
  io::Writer out;
  out.Reserve(SizeBound(model, media, false));
  WriteExperiment(model, media, out, &pictures);
  texts_not_kept_ = out.TextsNotKept();
  tables_ = out.Take();
  blocks_.reserve(pictures.size());
  for (const PictureSource& p : pictures) {
    Block& b = blocks_.emplace_back();
    b.at = p.at;
    if (const std::optional<std::span<const uint8_t>> as_it_stands = StoredAsItStands(p))
      b.as_it_stands = *as_it_stands;
    else
      b.converted = StoredPicture(p);
    io::Writer head;
    WritePictureHead(head, p, b.Stored().size());
    b.head = head.Take();
  }
}

uint64_t ExperimentPieces::Size() const {
  uint64_t n = tables_.size();
  for (const Block& b : blocks_) n += b.head.size() + b.Stored().size();
  return n;
}

bool ExperimentPieces::Write(const std::function<bool(std::span<const uint8_t>)>& put) const {
  const std::span<const uint8_t> tables(tables_);
  size_t written = 0;
  for (const Block& b : blocks_) {
    if (!put(tables.subspan(written, b.at - written)) || !put(b.head) || !put(b.Stored())) return false;
    written = b.at;
  }
  return put(tables.subspan(written));
}

// ---------------------------------------------------------------------------
// 5.0 reader
// ---------------------------------------------------------------------------
size_t ReadExperiment5(std::span<const uint8_t> file, Model& m, ExperimentMedia& media, const io::SharedBytes* held,
                       SensorTables sensor_tables) {
  FileIn in(file, held);
  if (RecogniseHeader(file) != FileGeneration::k50) throw FormatError("not a 5.0 file");
  const bool sensor = sensor_tables == SensorTables::kAsTheHeaderSays && file[8] == 's';
  SkipHeader(in);
  ReadSettings5(in, m);
  const std::array<int, 13> element_counts = ReadElementTables(in, m, true);

  const int measurements = ReadRecords(in, m.measurements, "measurements");
  const int multi_notes = ReadRecords(in, m.multi_notes, "multi-line notes");
  m.multi_note_name_counter = in.I32();
  const int objects = ReadRecords(in, m.objects, "moving objects");
  m.object_name_counter = in.I32();
  const int points = ReadRecords(in, m.points, "auxiliary points");
  m.point_name_counter = in.I32();
  const int notes = ReadRecords(in, m.notes, "notes");
  m.note_name_counter = in.I32();
  {
    const std::vector<uint8_t> reserved = in.r.ReadBytes(kReservedBlockBytes);
    std::copy(reserved.begin(), reserved.end(), m.reserved_block.begin());
  }
  const int variables = in.Count(kMaxVariables, "variables");
  m.variables.count = variables;
  for (int i = 0; i < variables; ++i) ReadImage(in.r, m.variables[i]);
  const int programs = in.Count(kMaxPrograms, "programs");
  m.programs.count = programs;
  for (int i = 0; i < programs; ++i) ReadImage(in.r, m.programs[i]);
  ReadImage(in.r, m.graph_set);
  const int fun_graphs = ReadRecords(in, m.fun_graphs, "function objects");

  for (int i = 0; i < objects; ++i) {
    m.objects[i].name = in.Text();
    m.objects[i].picture_file = in.Text();
  }
  TextCounts counts{points,   measurements, multi_notes, variables,
                    programs, notes,        fun_graphs,  element_counts};
  ReadTextSection(in, m, counts, true);

  const int nails = in.Count(kMaxNails, "nails");
  for (int i = 0; i < nails; ++i) {
    DING_ZI& n = m.nails[i];
    n.used = in.I32();
    n.x = in.F64();
    n.y = in.F64();
    n.name = in.Text();
  }
  m.nail_name_counter = in.I32();
  const int pulleys = in.Count(kMaxPulleys, "pulleys");
  for (int i = 0; i < pulleys; ++i) {
    HUA_LUN& p = m.pulleys[i];
    p.used = in.I32();
    p.x = in.F64();
    p.y = in.F64();
    p.size = in.I32();
    p.name = in.Text();
    p.caption = in.Text();
  }
  m.pulley_name_counter = in.I32();

  const int attributes = in.Count(kMaxRegistry, "attribute records");
  for (int i = 0; i < attributes; ++i) {
    SUB_STRUCT a;
    ReadImage(in.r, a);
    a.font_name = in.Text();
    a.name = in.Text();
    for (std::string& t : a.texts) t = in.Text();
    const int lines = in.Count(kMaxAttributeLines, "attribute lines");
    for (int l = 0; l < lines; ++l) a.lines.push_back(in.Text());
    if (m.registry.Add(std::move(a)) < 0) throw FormatError("attribute list full");
  }

  for (int i = 0; i < objects; ++i) {
    if (m.objects[i].has_picture != 1) continue;
    media.objects[i].bitmap = in.Block();
    if (IsGifName(m.objects[i].picture_file)) media.objects[i].gif = in.Block();
  }
  const uint8_t mode = in.U8();
  if (mode > kBackgroundStretched) throw FormatError("background mode out of range");
  media.background_mode = mode;
  if (mode != 0) media.background = in.Block();
  for (int i = 0; i < fun_graphs; ++i) {
    const int32_t w = in.I32(), h = in.I32();
    if (w < 0 || h < 0 || w > kMaxFunGraphSide || h > kMaxFunGraphSide)
      throw FormatError("function-object bitmap size out of range");
    media.fun_graph_sizes[i] = {w, h};
  }
  const int32_t digits = in.I32();
  m.settings.digits = digits == 0 ? 3 : digits;
  if (sensor) ReadSensorTail(in, m);
  CheckModel(m, objects);
  CheckPictures(m, media);
  return in.r.Position();
}

// ---------------------------------------------------------------------------
// Older generations
// ---------------------------------------------------------------------------
namespace {

enum class Old { k200, k250, k320, k350 };

// Courseware of these generations (the web control's own tags) differs in
// two places: no curve-window settings, and in 3.50 a picture block for every
// object present.
void ReadOldGeneration(std::span<const uint8_t> file, Model& m, ExperimentMedia& media, Old g,
                       bool courseware = false, const io::SharedBytes* held = nullptr,
                       int32_t* panel_flag = nullptr) {
  FileIn in(file, held);
  SkipHeader(in);
  if (panel_flag) *panel_flag = in.I32();
  ReadSettingsHead(in, m);
  In v{in.r};
  if (g == Old::k320 || g == Old::k350) {
    VisitSettingsTail(v, m.settings);
  } else {
    ExperimentSettings& s = m.settings;
    v.U8(s.show_axes);
    v.U8(s.show_grid);
    v.U8(s.show_fine_grid);
    v.I32(s.axis_color);
    v.I32(s.line_width);
    v.I32(s.back_color);
    v.F64(s.v_scale);
    v.F64(s.a_scale);
    v.I32(s.v_color);
    v.I32(s.a_color);
    VisitConstantsAndSwitches(v, s);
  }
  ReadElementTables(in, m, false);

  const int measurements = ReadRecords(in, m.measurements, "measurements");
  const int multi_notes = ReadRecords(in, m.multi_notes, "multi-line notes");
  const int points = ReadRecords(in, m.points, "auxiliary points");
  m.point_name_counter = in.I32();
  ReadRecords(in, m.notes, "notes");  // their texts follow for the notes up to the first free one
  const int objects = in.Count(kMaxMovingObjects, "moving objects");
  for (int i = 0; i < objects; ++i) {
    if (g == Old::k250)
      ReadImage250(in.r, m.objects[i]);
    else
      ReadImage(in.r, m.objects[i]);
  }
  m.object_name_counter = in.I32();
  {
    const size_t reserved = g == Old::k250 ? 20 : kReservedBlockBytes;
    const std::vector<uint8_t> bytes = in.r.ReadBytes(reserved);
    std::copy(bytes.begin(), bytes.end(), m.reserved_block.begin());
  }
  const int variables = in.Count(kMaxVariables, "variables");
  m.variables.count = variables;
  for (int i = 0; i < variables; ++i) {
    ReadImage(in.r, m.variables[i]);
    in.r.Skip(kVariableImageOld - kVariableImage);
  }
  const int programs = in.Count(kMaxPrograms, "programs");
  m.programs.count = programs;
  for (int i = 0; i < programs; ++i) ReadImage(in.r, m.programs[i]);
  if (!courseware) ReadImage(in.r, m.graph_set);
  int fun_graphs = 0;
  if (g == Old::k350) {
    fun_graphs = ReadRecords(in, m.fun_graphs, "function objects");
  }

  // Texts: moving objects up to the first free one (2.50: at most 20).
  const int text_objects = g == Old::k250 ? 20 : kMaxMovingObjects;
  int named = 0;
  while (named < text_objects && m.objects[named].kind != 0) {
    m.objects[named].name = in.Text();
    m.objects[named].picture_file = in.Text();
    ++named;
  }
  TextCounts counts{points, measurements, multi_notes, variables, programs, 0, fun_graphs, {}};
  ReadTextSection(in, m, counts, false);

  // Pictures: bitmaps only, objects up to the first free one.
  for (int i = 0; i < text_objects && m.objects[i].kind != 0; ++i)
    if (m.objects[i].has_picture == 1 || (courseware && g == Old::k350)) media.objects[i].bitmap = in.Block();
  const uint8_t mode = in.U8();
  if (mode > kBackgroundStretched) throw FormatError("background mode out of range");
  media.background_mode = mode;
  if (mode != 0) media.background = in.Block();
  for (int i = 0; i < fun_graphs; ++i) media.fun_graph_sizes[i] = {240, 240};
  CheckModel(m, objects);
}

}  // namespace

void ReadExperiment320(std::span<const uint8_t> file, Model& model, ExperimentMedia& media,
                       const io::SharedBytes* held) {
  if (RecogniseHeader(file) != FileGeneration::k320) throw FormatError("not a 3.2/3.5 file");
  ReadOldGeneration(file, model, media, file[9] == '5' ? Old::k350 : Old::k320, false, held);
  CheckPictures(model, media);
}

int32_t ReadCoursewareOld(std::span<const uint8_t> file, Model& model, ExperimentMedia& media,
                          const io::SharedBytes* held) {
  if (file.size() < kHeaderBytes || std::memcmp(file.data(), "ploxin", 6) != 0)
    throw FormatError("not an older courseware");
  const char generation[] = {static_cast<char>(file[6]), static_cast<char>(file[8]),
                             static_cast<char>(file[9]), 0};
  const std::string g = generation;
  Old old;
  if (g == "250" || g == "300")
    old = Old::k250;
  else if (g == "320")
    old = Old::k320;
  else if (g == "350")
    old = Old::k350;
  else
    throw FormatError("not an older courseware");
  int32_t panel_flag = 0;
  const bool flagged = std::memcmp(file.data(), "ploxin2.50", kHeaderBytes) != 0;
  ReadOldGeneration(file, model, media, old, true, held, flagged ? &panel_flag : nullptr);
  CheckPictures(model, media);
  return panel_flag;
}

void ReadExperiment250(std::span<const uint8_t> file, Model& model, ExperimentMedia& media,
                       const io::SharedBytes* held) {
  if (RecogniseHeader(file) != FileGeneration::k250) throw FormatError("not a 2.50/3.0 file");
  ReadOldGeneration(file, model, media, Old::k250, false, held);
  CheckPictures(model, media);
}

void ReadExperiment200(std::span<const uint8_t> file, Model& m, ExperimentMedia& media,
                       io::SharedBytes background_bmp) {
  if (RecogniseHeader(file) != FileGeneration::k200) throw FormatError("not a 2.00 file");
  // The bitmap beside the file was weighed and decoded as it was taken
  // (ReadOldBackground); it is weighed again, by its header, as the pictures
  // inside a file of any other generation are: a save then writes pictures
  // that open again.
  media.background = std::move(background_bmp);
  CheckPictures(m, media);
  if (gfx::SniffPictureType(media.background) == gfx::PictureType::Bmp) {
    media.background_mode = kBackgroundTopLeft;
  } else {
    media.background.clear();
    media.background_mode = kNoBackground;
  }
  FileIn in(file);
  SkipHeader(in);
  ReadSettingsHead(in, m);
  ExperimentSettings& s = m.settings;
  In v{in.r};
  v.U8(s.show_axes);
  v.F64(s.v_scale);
  v.F64(s.a_scale);
  v.I32(s.v_color);
  v.I32(s.a_color);
  VisitConstantsAndSwitches(v, s);
  ReadElementTables(in, m, false);

  const int objects = in.Count(kMaxMovingObjects, "moving objects");
  for (int i = 0; i < objects; ++i) ReadImage200(in.r, m.objects[i]);
  m.object_name_counter = in.I32();
  {
    const std::vector<uint8_t> bytes = in.r.ReadBytes(20);
    std::copy(bytes.begin(), bytes.end(), m.reserved_block.begin());
  }
  ReadImage(in.r, m.graph_set);
  const int notes = in.Count(kMaxNotes, "notes");
  m.note_name_counter = notes;
  for (int i = 0; i < notes; ++i) ReadImage200(in.r, m.notes[i]);

  // One text per object, passed over: the objects get numbered names.
  for (int i = 0; i < 20 && m.objects[i].kind != 0; ++i) {
    in.Text();
    m.objects[i].name = "运动对象" + std::to_string(i + 1);
  }
  const auto tables = m.ElementTablesInFileOrder();
  for (int t = 0; t < 9; ++t) ReadOldNames(in, *tables[t]);
  for (int i = 0; i < notes; ++i) {
    m.notes[i].text = in.Text();
    m.notes[i].font_name = in.Text();
  }
  for (int t = 9; t < 13; ++t) ReadOldNames(in, *tables[t]);

  // The picture box about the stored radius, kept to what the drawing
  // clips positions to (the radius itself is kept as stored).
  for (int i = 0; i < kMaxMovingObjects && m.objects[i].kind != 0; ++i) {
    S_OBJ& o = m.objects[i];
    o.pic_left = o.pic_top = gfx::Clip(-int64_t{o.pixel_r});
    o.pic_right = o.pic_bottom = gfx::Clip(o.pixel_r);
  }
  CheckModel(m, objects);
}

}  // namespace mech
