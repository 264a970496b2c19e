/*
 * Turns the lines of an experiment text into filled object tables, and reads stored records back
 * out as lists of values. A constant list per record type ties each text line to a member of the
 * record, and loading and reading back walk the same lists, so the two agree on order. A load
 * takes the table counts, then the settings, then the records, with a running cursor that carries
 * the position from one record to the next. The first refused line ends the load; its zero-based
 * index and a message go into the report, and whatever was stored before it stays in the tables.
 */
#include "classic/optics/experiment_text.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "classic/optics/geometry.h"
#include "classic/optics/record_visit.h"
#include "platform/text/conversion_message.h"
#include "platform/text/cp936.h"
#include "platform/text/number.h"

namespace light {

namespace {

// How a line is parsed, which is not the same as the type of its field: Integer and
// TruncatedDecimal both end in an int32_t, but only the second accepts a fraction.
enum class LineKind { Text, Integer, Decimal, TruncatedDecimal };

// One line of a record: how it is read and the field it goes to.
template <class R>
struct Field {
  // The kind says which one of the three member pointers is set. The other two are null and must
  // not be applied to a record, so code that uses a Field switches on kind first.
  LineKind kind;
  std::string R::*text = nullptr;
  int32_t R::*integer = nullptr;
  float R::*decimal = nullptr;
};

template <class R>
constexpr Field<R> Txt(std::string R::*m) {
  return {LineKind::Text, m, nullptr, nullptr};
}
template <class R>
constexpr Field<R> Int(int32_t R::*m) {
  return {LineKind::Integer, nullptr, m, nullptr};
}
// For whole-number fields whose line may carry a fraction: 12.7 is stored as 12.
template <class R>
constexpr Field<R> Trunc(int32_t R::*m) {
  return {LineKind::TruncatedDecimal, nullptr, m, nullptr};
}
template <class R>
constexpr Field<R> Dec(float R::*m) {
  return {LineKind::Decimal, nullptr, nullptr, m};
}

using Ray = LightRayRecord;
// Nine lines per ray. The list serves twice: for the records of the ray table, and for the rays
// nested inside a record that carries its own.
const Field<Ray> kRayLines[] = {Txt(&Ray::name), Dec(&Ray::x1),    Dec(&Ray::y1),
                                Dec(&Ray::x2),   Dec(&Ray::y2),    Dec(&Ray::ray_value),
                                Int(&Ray::red),  Int(&Ray::green), Int(&Ray::blue)};

using Glass = GlassBlockRecord;
const Field<Glass> kGlassLines[] = {Txt(&Glass::name), Dec(&Glass::x1),    Dec(&Glass::y1),
                                    Dec(&Glass::x2),   Dec(&Glass::y2),    Dec(&Glass::refractive_index),
                                    Int(&Glass::red),  Int(&Glass::green), Int(&Glass::blue)};

using Prism = PrismRecord;
const Field<Prism> kPrismLines[] = {
    Txt(&Prism::name), Dec(&Prism::x1),    Dec(&Prism::y1),  Dec(&Prism::x2),
    Dec(&Prism::y2),   Dec(&Prism::x3),    Dec(&Prism::y3),  Dec(&Prism::refractive_index),
    Int(&Prism::red),  Int(&Prism::green), Int(&Prism::blue)};

using ArcB = ArcBlockRecord;
// The order of entries is the text format itself. Swapping two decimals here would still compile
// and load without an error, but put the values in the wrong fields.
const Field<ArcB> kArcBlockLines[] = {Txt(&ArcB::name),
                                      Dec(&ArcB::cx),
                                      Dec(&ArcB::cy),
                                      Dec(&ArcB::x1),
                                      Dec(&ArcB::y1),
                                      Dec(&ArcB::x2),
                                      Dec(&ArcB::y2),
                                      Dec(&ArcB::start_angle),
                                      Dec(&ArcB::end_angle),
                                      Dec(&ArcB::radius),
                                      Dec(&ArcB::refractive_index),
                                      Int(&ArcB::red),
                                      Int(&ArcB::green),
                                      Int(&ArcB::blue)};

using Slab = ArcSlabRecord;
const Field<Slab> kArcSlabLines[] = {Txt(&Slab::name),      Dec(&Slab::cx),     Dec(&Slab::cy),
                                     Dec(&Slab::x1),        Dec(&Slab::y1),     Dec(&Slab::x2),
                                     Dec(&Slab::y2),        Dec(&Slab::x3),     Dec(&Slab::y3),
                                     Dec(&Slab::x4),        Dec(&Slab::y4),     Dec(&Slab::start_angle),
                                     Dec(&Slab::end_angle), Dec(&Slab::radius), Dec(&Slab::refractive_index),
                                     Dec(&Slab::thickness), Int(&Slab::red),    Int(&Slab::green),
                                     Int(&Slab::blue)};

using Lens = LensRecord;
const Field<Lens> kLensLines[] = {Txt(&Lens::name), Dec(&Lens::x1),    Dec(&Lens::y1),
                                  Dec(&Lens::x2),   Dec(&Lens::y2),    Dec(&Lens::focal_length),
                                  Int(&Lens::red),  Int(&Lens::green), Int(&Lens::blue)};

using Sph = SphericalMirrorRecord;
const Field<Sph> kSphericalLines[] = {
    Txt(&Sph::name), Dec(&Sph::cx),    Dec(&Sph::cy),          Dec(&Sph::x1),        Dec(&Sph::y1),
    Dec(&Sph::x2),   Dec(&Sph::y2),    Dec(&Sph::start_angle), Dec(&Sph::end_angle), Dec(&Sph::radius),
    Int(&Sph::red),  Int(&Sph::green), Int(&Sph::blue)};

using Plane = PlaneMirrorRecord;
const Field<Plane> kPlaneLines[] = {Txt(&Plane::name),  Dec(&Plane::x1),  Dec(&Plane::y1),
                                    Dec(&Plane::x2),    Dec(&Plane::y2),  Int(&Plane::red),
                                    Int(&Plane::green), Int(&Plane::blue)};

using LineObj = LineObjectRecord;
// The colours sit in the middle here, before the length and pen style, so the lists can't be
// assumed to end with red, green and blue.
const Field<LineObj> kLineObjectLines[] = {
    Txt(&LineObj::name),        Dec(&LineObj::x1),     Dec(&LineObj::y1),       Dec(&LineObj::x2),
    Dec(&LineObj::y2),          Int(&LineObj::red),    Int(&LineObj::green),    Int(&LineObj::blue),
    Int(&LineObj::show_length), Dec(&LineObj::length), Int(&LineObj::pen_style)};

using TextObj = TextObjectRecord;
// The text and the font name take one line each, like any other field. The font size is the one
// record field read as a truncated decimal.
const Field<TextObj> kTextObjectLines[] = {
    Txt(&TextObj::name), Dec(&TextObj::x1),    Dec(&TextObj::y1),          Dec(&TextObj::x2),
    Dec(&TextObj::y2),   Txt(&TextObj::text),  Trunc(&TextObj::font_size), Txt(&TextObj::font_name),
    Int(&TextObj::red),  Int(&TextObj::green), Int(&TextObj::blue)};

using Angle = AngleToolRecord;
const Field<Angle> kAngleToolLines[] = {Txt(&Angle::name), Dec(&Angle::x1),   Dec(&Angle::y1),
                                        Dec(&Angle::x2),   Dec(&Angle::y2),   Dec(&Angle::x3),
                                        Dec(&Angle::y3),   Int(&Angle::red),  Int(&Angle::green),
                                        Int(&Angle::blue), Dec(&Angle::angle)};

using Lum = LuminousObjectRecord;
// ray_count has to stay the last entry: the nested rays follow it directly in the text, and
// ReadRecord reports a bad count at the last line it consumed.
const Field<Lum> kLuminousLines[] = {Txt(&Lum::name),      Txt(&Lum::label),       Dec(&Lum::x),
                                     Dec(&Lum::y),         Int(&Lum::red),         Int(&Lum::green),
                                     Int(&Lum::blue),      Int(&Lum::arrow),       Int(&Lum::spare_number),
                                     Dec(&Lum::ray_value), Int(&Lum::show_height), Int(&Lum::trail),
                                     Int(&Lum::ray_count)};

using Link = ImageLinkRecord;
const Field<Link> kImageLinkLines[] = {
    Txt(&Link::name), Dec(&Link::x1),         Dec(&Link::y1),          Dec(&Link::x2),
    Dec(&Link::y2),   Txt(&Link::first_name), Txt(&Link::second_name), Int(&Link::show_length),
    Int(&Link::red),  Int(&Link::green),      Int(&Link::blue)};

using Source = LightSourceRecord;
// As with the luminous objects, ray_count must remain last, because the ray lines come right after
// it.
const Field<Source> kLightSourceLines[] = {
    Txt(&Source::name),  Dec(&Source::x1),      Dec(&Source::y1),          Dec(&Source::x2),
    Dec(&Source::y2),    Dec(&Source::spacing), Dec(&Source::spare_value), Int(&Source::red),
    Int(&Source::green), Int(&Source::blue),    Int(&Source::ray_count)};

using Rod = RodMarkerRecord;
const Field<Rod> kRodMarkerLines[] = {Txt(&Rod::name),  Dec(&Rod::x1),   Dec(&Rod::y1),
                                      Dec(&Rod::x2),    Dec(&Rod::y2),   Int(&Rod::red),
                                      Int(&Rod::green), Int(&Rod::blue), Dec(&Rod::spare)};

// The record lines of each record type, in the order of the text.
std::span<const Field<Ray>> FieldsOf(const Ray*) { return kRayLines; }
// The pointer only selects the overload by its type and is never dereferenced. A new record type
// needs its own overload here before VisitTableLines can compile for it.
std::span<const Field<Glass>> FieldsOf(const Glass*) { return kGlassLines; }
std::span<const Field<Prism>> FieldsOf(const Prism*) { return kPrismLines; }
std::span<const Field<ArcB>> FieldsOf(const ArcB*) { return kArcBlockLines; }
std::span<const Field<Slab>> FieldsOf(const Slab*) { return kArcSlabLines; }
// One list serves both lens tables, and likewise one serves both spherical mirror tables, which is
// how 17 tables get by with 15 lists.
std::span<const Field<Lens>> FieldsOf(const Lens*) { return kLensLines; }
std::span<const Field<Sph>> FieldsOf(const Sph*) { return kSphericalLines; }
std::span<const Field<Plane>> FieldsOf(const Plane*) { return kPlaneLines; }
std::span<const Field<LineObj>> FieldsOf(const LineObj*) { return kLineObjectLines; }
std::span<const Field<TextObj>> FieldsOf(const TextObj*) { return kTextObjectLines; }
std::span<const Field<Angle>> FieldsOf(const Angle*) { return kAngleToolLines; }
std::span<const Field<Lum>> FieldsOf(const Lum*) { return kLuminousLines; }
std::span<const Field<Link>> FieldsOf(const Link*) { return kImageLinkLines; }
std::span<const Field<Source>> FieldsOf(const Source*) { return kLightSourceLines; }
std::span<const Field<Rod>> FieldsOf(const Rod*) { return kRodMarkerLines; }

// Calls f(table, record lines) for the table of `kind`.
template <class Tables, class F>
void VisitTableLines(Tables& t, int32_t kind, F&& f) {
  // Tables may be const or not; the callback gets the table with the same constness, so the loader
  // can write through it while RecordValues only reads.
  VisitTable(t, kind, [&](auto& table) { f(table, FieldsOf(table.records.data())); });
}

// True for a record type with nested rays. ReadRecord and RecordRays also use ray_count on such a
// type, so a record that gains a rays member needs that field as well.
template <class R>
concept HasRays = requires(R r) {
  r.rays;
};

// Gives one value per line of the list, in text order. Nested rays are not included; RecordRays
// returns those.
template <class R, class Fields>
std::vector<StoredValue> ValuesOf(const R& r, const Fields& fields) {
  std::vector<StoredValue> out;
  for (const Field<R>& f : fields) {
    switch (f.kind) {
      case LineKind::Text:
        out.emplace_back(r.*f.text);
        break;
      case LineKind::Integer:
      // The stored integer is returned, not the decimal that was read, so a font size loaded from
      // 12.7 comes back as 12.
      case LineKind::TruncatedDecimal:
        out.emplace_back(r.*f.integer);
        break;
      case LineKind::Decimal:
        out.emplace_back(r.*f.decimal);
        break;
    }
  }
  return out;
}

std::string Decoded(std::string_view line) { return text::FromCp936(line); }

// What each table holds, in the order of the count lines, for the message
// that names a count beyond its table.
constexpr const char* kTableWords[17] = {"光线",   "玻璃砖",   "三棱镜",   "弓形玻璃砖", "弧形玻璃", "凸透镜",
                                         "凹透镜", "凸面镜",   "凹面镜",   "平面镜",     "直线",     "文字",
                                         "量角器", "发光物体", "成像连线", "光源",       "物体标记"};

// Works for a single load: it keeps references to the tables and the lines, so both must outlive
// it, and its cursor and report are not reset between runs.
class Loader {
 public:
  Loader(ObjectTables& t, const std::vector<std::string>& lines) : t_(t), lines_(lines) {}

  // All 17 counts are checked against the table capacities before any setting or record is stored,
  // so the record loops below can index without a check of their own.
  LoadReport Run() {
    int32_t counts[17] = {};
    for (int i = 0; i < 17; ++i) {
      const int line = kFirstCountLine + i;
      if (!ReadInt(line, counts[i])) return report_;
      const int capacity = TableCapacity(kTableOrder[i]);
      if (counts[i] < 0 || counts[i] > capacity) {
        return Limit(line, "第 " + std::to_string(line + 1) + " 行的" + kTableWords[i] + "数目 " +
                               std::to_string(counts[i]) + " 超出范围 0 到 " + std::to_string(capacity) +
                               "。");
      }
    }
    if (!ReadSettings()) return report_;
    // From here the position depends on everything read so far. With 3 rays of 9 lines each, the
    // next table starts at kFirstRecordLine + 27, so one wrong count would shift every later
    // record.
    cursor_ = kFirstRecordLine;
    for (int i = 0; i < 17; ++i) {
      bool ok = true;
      VisitTableLines(t_, kTableOrder[i], [&](auto& table, auto fields) {
        for (int r = 0; r < counts[i] && ok; ++r)
          ok = ReadRecord(table.records[static_cast<size_t>(r)], fields);
        // The count is set only after the whole table was read. If a record fails, the tables
        // before it are complete, and this one keeps its earlier count, so its half-read records
        // are not counted in.
        if (ok) table.count = counts[i];
      });
      if (!ok) return report_;
    }
    return report_;
  }

 private:
  // Returns a reference, hence the static empty string for an index outside the text. Callers that
  // must tell a missing line from an empty one compare the index with lines_.size() themselves.
  const std::string& Line(int i) const {
    static const std::string kMissing;
    return i >= 0 && static_cast<size_t>(i) < lines_.size() ? lines_[static_cast<size_t>(i)] : kMissing;
  }

  // For a line that can't be turned into its value. It always returns false, so a reader can
  // record the error and fail in one statement.
  bool Conversion(int line, std::string message) {
    report_.complete = false;
    report_.conversion_error = true;
    report_.line = line;
    report_.message = std::move(message);
    return false;
  }

  // For a number that was read properly but lies outside what the tables accept. conversion_error
  // stays unset, which lets the caller of the load tell the two cases apart.
  LoadReport Limit(int line, std::string message) {
    report_.complete = false;
    report_.line = line;
    report_.message = std::move(message);
    return report_;
  }

  // A line past the end of the text is a text that ended early; a line
  // that is there but holds no number the record keeps says what it holds:
  // a number out of that range (1e308 for a float32) or no number.
  bool NotANumber(int line, text::NumberRange range) {
    // The index is zero-based, while the messages count lines from 1, hence the + 1 here and in
    // the other messages.
    if (line < 0 || static_cast<size_t>(line) >= lines_.size()) {
      report_.ended_early = true;
      return Conversion(line, text::EndOfTextMessage(static_cast<size_t>(line) + 1));
    }
    return Conversion(line, text::NumberLineMessage(Decoded(Line(line)), range, static_cast<size_t>(line) + 1));
  }

  // Parses into a local first, so a refused line leaves the target field as it was.
  bool ReadInt(int line, int32_t& out) {
    int v = 0;
    if (!text::TryStrToInt(Line(line), v)) return NotANumber(line, text::NumberRange::kInt32);
    out = v;
    return true;
  }

  // A decimal must be a finite float32; the line uses '.' whatever the locale.
  bool ReadDecimal(int line, float& out) {
    double v = 0;
    // The check is on the narrowed value: 1e39 is an ordinary double but exceeds the largest
    // float32, about 3.4e38, and would be stored as infinity.
    if (!text::TryStrToFloat(Line(line), v, '.') || !std::isfinite(static_cast<float>(v)))
      return NotANumber(line, text::NumberRange::kFloat32);
    out = static_cast<float>(v);
    return true;
  }

  // The decimal truncated toward zero must be an int32 like any integer
  // line: 1e12 is refused, not saturated into a scale or font size. It is
  // read in double precision, which holds every int32: a whole number comes
  // back as written (single precision took 100000001 for 100000000, and
  // 2147483647 for 2^31), and the range holds exactly at its ends.
  bool ReadTruncated(int line, int32_t& out) {
    const std::string& s = Line(line);
    double v = 0;
    if (!text::TryStrToFloat(s, v, '.')) {
      // Past even a double's range, and so past the integers'.
      if (static_cast<size_t>(line) < lines_.size() && text::WrittenAsNumber(s, '.')) return OutOfInt32(line);
      return NotANumber(line, text::NumberRange::kFloat64);
    }
    // Truncating before the range test lets 2147483647.9 through as 2147483647, while 2147483648
    // is refused. The cast below is then within range.
    const double whole = std::trunc(v);
    if (whole < INT32_MIN || whole > INT32_MAX) return OutOfInt32(line);
    out = static_cast<int32_t>(whole);
    return true;
  }

  bool OutOfInt32(int line) {
    return Conversion(line, text::OutOfRangeMessage(Decoded(Line(line)), text::NumberRange::kInt32,
                                                    static_cast<size_t>(line) + 1));
  }

  // Reads 13 consecutive lines: the two origins, scale, line width, then nine plain integers.
  // Values go into the tables as they are read, so a failure leaves the earlier settings changed.
  bool ReadSettings() {
    int32_t* const ints[] = {&t_.OriginX, &t_.OriginY};
    int line = kFirstSettingLine;
    for (int32_t* p : ints) {
      if (!ReadInt(line++, *p)) return false;
    }
    // Held in a local until it passes, so a refused scale never reaches the tables. The test is on
    // the truncated value: 1.9 is taken as 1, but 0.9 becomes 0 and is refused.
    int32_t scale = 0;
    if (!ReadTruncated(line, scale)) return false;
    if (scale < 1) {
      Limit(line, "第 " + std::to_string(line + 1) + " 行的比例 " + std::to_string(scale) + " 小于 1。");
      return false;
    }
    t_.Scale = scale;
    ++line;
    int32_t width = 0;
    if (!ReadInt(line, width)) return false;
    if (width > kMaxLineWidth) {
      Limit(line, "第 " + std::to_string(line + 1) + " 行的线宽 " + std::to_string(width) + " 超过 " +
                      std::to_string(kMaxLineWidth) + "。");
      return false;
    }
    t_.LineWidth = width;
    ++line;
    // The array order is the line order, starting four lines after kFirstSettingLine. A new
    // setting inserted here moves the line of each one behind it.
    int32_t* const rest[] = {&t_.ShowNormals,
                             &t_.ShowPartialReflection,
                             &t_.ShowReflectedExtensions,
                             &t_.ShowRefractedExtensions,
                             &t_.ShowIncidentExtensions,
                             &t_.ShowGuideLines,
                             &t_.AxisColor,
                             &t_.BackgroundColor,
                             &t_.NormalColor};
    for (int32_t* p : rest) {
      if (!ReadInt(line++, *p)) return false;
    }
    return true;
  }

  template <class R, class Fields>
  bool ReadFields(R& r, const Fields& fields) {
    for (const Field<R>& f : fields) {
      // The cursor advances before the line is parsed, so after a record's fields it points just
      // past the last one, which ReadRecord relies on.
      const int line = cursor_++;
      switch (f.kind) {
        case LineKind::Text:
          // A missing text line raises no error here. Each record list ends with a number, so an
          // early end of the text is left for a number line of the same record to report.
          r.*f.text = text::FromCp936(Line(line));
          break;
        case LineKind::Integer:
          if (!ReadInt(line, r.*f.integer)) return false;
          break;
        case LineKind::TruncatedDecimal:
          if (!ReadTruncated(line, r.*f.integer)) return false;
          break;
        case LineKind::Decimal:
          if (!ReadDecimal(line, r.*f.decimal)) return false;
          break;
      }
    }
    return true;
  }

  // Reads the record's own lines, then its nested rays if the type has them. A luminous object
  // with 2 rays takes 13 + 2 * 9 = 31 lines.
  template <class R, class Fields>
  bool ReadRecord(R& r, const Fields& fields) {
    if (!ReadFields(r, fields)) return false;
    if constexpr (HasRays<R>) {
      const int capacity = static_cast<int>(r.rays.size());
      if (r.ray_count < 0 || r.ray_count > capacity) {
        // cursor_ already stands on the line after the fields, so one back is the ray_count line.
        const int line = cursor_ - 1;
        const int32_t bad = r.ray_count;
        // The bad value was already stored by ReadFields. Clearing it keeps a count beyond the
        // rays array out of the record even though the load fails.
        r.ray_count = 0;
        Limit(line, "第 " + std::to_string(line + 1) + " 行的光线数目 " + std::to_string(bad) +
                        " 超出范围 0 到 " + std::to_string(capacity) + "。");
        return false;
      }
      for (int k = 0; k < r.ray_count; ++k) {
        if (!ReadFields(r.rays[static_cast<size_t>(k)], std::span(kRayLines))) return false;
      }
    }
    return true;
  }

  ObjectTables& t_;
  const std::vector<std::string>& lines_;
  LoadReport report_;
  int cursor_ = 0;
};

}  // namespace

// Accepts CR LF, a lone CR and a lone LF as line ends, also mixed. Splitting the raw bytes before
// decoding works because the second byte of a CP936 character is never CR or LF.
std::vector<std::string> SplitLines(std::string_view text) {
  // The text ends at the first zero byte; whatever follows it is ignored.
  const size_t zero = text.find('\0');
  if (zero != std::string_view::npos) text = text.substr(0, zero);
  std::vector<std::string> lines;
  // One allocation for the list: a text holds up to tens of thousands of lines.
  lines.reserve(static_cast<size_t>(
                    std::count_if(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; })) +
                1);
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.emplace_back(text.substr(start, i - start));
    // Skips the LF of a CR LF pair, which would otherwise add an empty line and shift all later
    // line numbers. The reserve above counts both characters, so it may be larger than needed but
    // not too small.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  // A last line without a line end still counts, but a final line end adds no empty line: "a\n"
  // gives one line, "a\n\n" gives two, the second empty.
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

LoadReport LoadExperimentLines(ObjectTables& t, const std::vector<std::string>& lines) {
  // Runs before anything is parsed, so a failed load doesn't bring the previous experiment back; a
  // caller that wants to keep it must do so beforehand.
  ClearQj(t);
  return Loader(t, lines).Run();
}

// For a text turned down before its lines are read. The tables go through the same ClearQj as in a
// load, and the report carries only the message, with no line or conversion error set.
LoadReport RefuseText(ObjectTables& t, std::string message) {
  ClearQj(t);
  LoadReport r;
  r.complete = false;
  r.message = std::move(message);
  return r;
}

std::vector<StoredValue> RecordValues(const ObjectTables& t, int32_t kind, int index) {
  std::vector<StoredValue> out;
  VisitTableLines(t, kind, [&](const auto& table, auto fields) {
    // An index outside the table's count leaves the result empty instead of failing, so slots
    // beyond the count are not exposed.
    if (index >= 0 && index < table.count) out = ValuesOf(table.records[static_cast<size_t>(index)], fields);
  });
  return out;
}

// One inner list per ray, each in the order of kRayLines. The result is empty for a table whose
// records have no rays, as well as for an index out of range.
std::vector<std::vector<StoredValue>> RecordRays(const ObjectTables& t, int32_t kind, int index) {
  std::vector<std::vector<StoredValue>> out;
  VisitTable(t, kind, [&](const auto& table) {
    using R = std::remove_cvref_t<decltype(table.records[0])>;
    if constexpr (HasRays<R>) {
      // Leaves only the lambda; the function still returns the empty list.
      if (index < 0 || index >= table.count) return;
      const R& r = table.records[static_cast<size_t>(index)];
      // The second bound keeps the loop inside the fixed rays array even if ray_count was set too
      // high by something other than the loader.
      for (int k = 0; k < r.ray_count && k < static_cast<int>(r.rays.size()); ++k) {
        out.push_back(ValuesOf(r.rays[static_cast<size_t>(k)], std::span(kRayLines)));
      }
    }
  });
  return out;
}

int TableCount(const ObjectTables& t, int32_t kind) { return CountOf(t, kind); }

}  // namespace light
