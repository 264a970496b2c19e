/*
 * Turns an experiment text into plain records and back. One set of field templates serves
 * LineReader and LineWriter alike, so the order of calls in a template is the order of lines in
 * the text, and changing it changes the format in both directions. Reading looks at the first two
 * lines, then either walks the current format or hands the text to the classic converter;
 * exceptions from the reader become messages and flags in the ReadOutcome. The byte overload and
 * the file checks then use those flags to tell a cut, empty or foreign file from a damaged one.
 */
#include "circuit/documents/experiment_text.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

#include "circuit/documents/classic_text.h"
#include "circuit/documents/component_types.h"
#include "circuit/documents/curve.h"
#include "circuit/documents/payload.h"
#include "circuit/documents/text_lines.h"
#include "platform/text/conversion_message.h"
#include "platform/io/lesson_lab.h"
#include "platform/io/program_image.h"
#include "platform/text/cp936.h"
#include "platform/text/file_errors.h"
#include "platform/text/line_cursor.h"
#include "platform/io/no_text.h"
#include "platform/text/number.h"
#include "platform/io/tool_messages.h"

namespace circuit {

namespace {

// The shortest record of each kind, for checking a count against the lines
// that are left before anything is made for it.
constexpr size_t kShortestComponent = 8 + 1 + kComponentTailLines;
// Name, description and formula, then 50 reserved lines: 53 in all.
constexpr size_t kVariableLines = 3 + 50;
constexpr size_t kShortestText = 13 + 50;
// Six position and scale lines and the pair count make 7; then 2 captions, 2 size changes and 48
// reserved lines, so 59 for a curve without pairs. A field added to CurveFields must be counted
// here too.
constexpr size_t kShortestCurve = 7 + 2 + 2 + 48;

// --- the records, once for reading and writing ---

template <class S>
void ComponentFields(S& s, ComponentRecord& c) {
  s.Integer(c.x);
  s.Integer(c.y);
  s.Flag(c.label);
  s.Flag(c.view);
  // Goes through an int because the line holds a whole integer: 257 in the text becomes type 1.
  // The type has to be known before the values, since it decides how many value lines follow.
  int type = c.type;
  s.Integer(type);
  c.type = static_cast<ComponentType>(type & 0xFF);  // the low eight bits name the type
  s.Real(c.quarter_turns);
  s.Real(c.zoom);
  // The number of value lines is not in the text but follows from the type, so a wrong type would
  // shift the reading of the lines after it.
  const int values = PerTypeValueCount(c.type);
  if constexpr (S::kReading) {
    c.values.fill(0);
    c.value_count = values;
  }
  for (int k = 0; k < values; ++k) s.Value(c.values[static_cast<size_t>(k)], RecordValueFormat(c.type, k));
  // Taken before the count is handled, because the end of the record is measured from this line
  // and not from the last lead or extra value.
  const size_t count_line = s.Position();
  s.Count(c.terminal_count, 1, kRecordTerminalCapacity);
  for (int k = 0; k < c.terminal_count; ++k) s.Integer(c.leads[static_cast<size_t>(k)]);
  if (const int extra = ExtraValueCount(c.type); extra > 0) {
    // The position counts from 1 and the array from 0: position 3 with 2 extra values fills
    // indices 2 and 3 and gives a value_count of 4.
    const int first = ExtraValuePosition(c.type) - 1;
    if constexpr (S::kReading) {
      // Extra values that begin at P1 replace the per-type values just read, so those are cleared
      // first and none is left behind the new ones.
      if (first == 0) c.values.fill(0);
      c.value_count = first + extra;
    }
    for (int k = first; k < first + extra; ++k) s.Value(c.values[static_cast<size_t>(k)], RecordValueFormat(c.type, k));
  }
  // The next record starts 50 lines after the count, whatever was read.
  s.SkipTo(count_line + 1 + kComponentTailLines);
}

// The line that marks a record as a wire is not among these fields: ReadLines has already taken
// it, and AppendWireRecord writes it before calling this.
template <class S>
void WireFields(S& s, WireRecord& w) {
  s.Text(w.picture_name);
  s.Text(w.name1);
  s.Text(w.name2);
  s.Integer(w.terminal1);
  s.Integer(w.terminal2);
  s.Flag(w.curved);
  s.Flag(w.direction_shown);
  s.Integer(w.color);
  s.Integer(w.width);
  // A point takes two lines, which is what the count is checked against. When reading, the list
  // has its new size after this call, so the loop below fills it; when writing, the same loop puts
  // out what is there.
  s.Items(w.points, 2);
  for (WirePoint& p : w.points) {
    s.Integer(p.x);
    s.Integer(p.y);
  }
  s.Reserved(50);
}

template <class S>
void VariableFields(S& s, VariableRecord& v) {
  s.Text(v.name);
  s.Text(v.description);
  s.Text(v.formula);
  s.Reserved(50);
}

template <class S>
void TextFields(S& s, TextRecord& t, TextBounds& bounds) {
  s.Integer(t.x);
  s.Integer(t.y);
  s.Integer(t.charset);
  s.Integer(t.color);
  s.Integer(t.height);
  s.Integer(t.pitch);
  s.Integer(t.size);
  s.ExactFlag(t.bold);
  s.ExactFlag(t.italic);
  s.ExactFlag(t.underline);
  s.ExactFlag(t.strikeout);
  s.Text(t.font_name);
  // Starts again at 0 for each text, because the limit on fields holds for one text, while
  // `bounds` is shared and adds up over the whole section.
  size_t fields = 0;
  // The 50 is the number of reserved lines that still follow the text's own lines.
  s.KeptLines(t.lines, kTextRecordLines, 50, [&](const std::string& line) {
    if constexpr (S::kReading) bounds.Line(s, line, fields);
  });
  s.Reserved(50);
}

template <class S>
void CurveFields(S& s, CurveRecord& c, TextBounds& bounds) {
  s.Integer(c.x);
  s.Integer(c.y);
  s.Integer(c.origin_x);
  s.Integer(c.origin_y);
  s.Real(c.x_scale);
  s.Real(c.y_scale);
  // Five lines a pair, and 52 lines still due after the last pair: 2 captions, 2 size changes and
  // 48 reserved.
  s.Items(c.pairs, 5, 52);
  for (CurvePair& p : c.pairs) {
    s.Integer(p.color);
    s.Text(p.x_name);
    s.Text(p.x_description);
    s.Text(p.y_name);
    s.Text(p.y_description);
  }
  s.Text(c.x_caption);
  s.Text(c.y_caption);
  s.Integer(c.width_change);
  s.Integer(c.height_change);
  if constexpr (S::kReading) {
    // At the size the scene makes it.
    const auto side = [](int change) {
      // Added in 64 bits, so that a change near the limits of int cannot overflow before the clamp
      // brings the side into range.
      return std::clamp<int64_t>(int64_t{kCurveSize} + change, kCurveMinSide, kCurveMaxSide);
    };
    bounds.CurvePicture(s, side(c.width_change), side(c.height_change));
  }
  s.Reserved(48);
}

// A section of records of one kind: its heading (a missing heading leaves
// the section out, also where the text ends), the count, the records.
template <class S, class Record, class Fields>
void Section(S& s, const char* heading, std::vector<Record>& records, size_t shortest, int capacity, Fields fields) {
  // When the heading is not there the list stays as it was, empty in a fresh ExperimentText, and
  // the next section is tried.
  if (!s.OptionalHeading(heading)) return;
  s.Items(records, shortest, 0, capacity, heading);
  for (Record& r : records) fields(s, r);
}

// The black-box block is optional: without its heading the fields keep their defaults and reading
// goes on to the component heading.
template <class S>
void Header(S& s, ExperimentText& t) {
  if (s.Heading(kBlackBoxHeading)) {
    t.has_black_box = true;
    s.Flag(t.black_box_closed);
    s.Text(t.black_box_password);
    for (int& side : t.black_box_rect) s.Integer(side);
    s.Reserved(50);
  }
}

template <class S>
void Sections(S& s, ExperimentText& t) {
  // One object for both sections, since the limits on kept lines and on curve pixels apply to the
  // sums over the records and not to a single one.
  TextBounds bounds;
  Section(s, kVariablesHeading, t.variables, kVariableLines, kMaxVariableRecords,
          [](S& s2, VariableRecord& r) { VariableFields(s2, r); });
  Section(s, kTextsHeading, t.texts, kShortestText, kMaxTextRecords,
          [&](S& s2, TextRecord& r) { TextFields(s2, r, bounds); });
  Section(s, kCurvesHeading, t.curves, kShortestCurve, kMaxCurveRecords,
          [&](S& s2, CurveRecord& r) { CurveFields(s2, r, bounds); });
}

}  // namespace

namespace {

// The title lines of the classic texts and their formats.
constexpr std::pair<std::string_view, int> kClassicTitles[] = {
    {"Torvane 电路部分 v2.0.0.0", 2},
    {"Torvane 电路部分 v3.0.0.0", 3},
    {"Torvane 电路部分 v3.0 Quillmark Merrow", 3},
    {"Torvane 电路部分 v3.2 Quillmark Merrow", -3},
    {"Torvane 电路部分 v3.2 Quillmark", -3},
};

}  // namespace

// The whole line must match: "Torvane 电路部分 v3.2 Quillmark" gives -3, while the same line with one
// more character gives 0.
int ClassicFormatOf(const std::string& first_line) {
  for (const auto& [title, format] : kClassicTitles)
    if (first_line == title) return format;
  return 0;
}

namespace {

// Whether `line`, as stored (code page 936 bytes or UTF-8), is the start of
// a heading and fewer bytes: what a cut leaves of the heading of a block or
// a section the text would have gone on with ("注释文" of "注释文本").
bool StartOfAHeading(std::string_view line) {
  // Any heading starts with the empty string, so without this test a blank last line would pass
  // for a cut heading.
  if (line.empty()) return false;
  for (const char* heading :
       {kBlackBoxHeading, kComponentsHeading, kVariablesHeading, kTextsHeading, kCurvesHeading}) {
    // Both encodings are tried because the line is compared as raw bytes, which are UTF-8 from a
    // string list and code page 936 from a file.
    for (const std::string& stored : {std::string(heading), text::ToCp936(heading)})
      if (line.size() < stored.size() && stored.starts_with(line)) return true;
  }
  return false;
}

ReadOutcome ReadLines(const text::LineCursor& lines, ExperimentText& out) {
  out = ExperimentText{};
  ReadOutcome outcome;
  // A copy looks ahead, so `lines` still stands at the start for the converter or the LineReader.
  text::LineCursor first_lines = lines;
  const std::string title = first_lines.Next();
  // The second line decides: with the version there the text is read as current, whatever its
  // title; otherwise the title is looked up among the classic ones.
  if (first_lines.AtEnd() || first_lines.Next() != kExperimentVersion) {
    // Our title with nothing after it: cut before its version.
    if (lines.Count() == 1 && title == kExperimentTitle) {
      outcome.messages.push_back(text::EndOfTextMessage(lines.Count() + 1));
      outcome.ends_early = true;
      return outcome;
    }
    const int classic = ClassicFormatOf(title);
    // Converted into a local, so that a conversion that fails halfway leaves `out` empty.
    ExperimentText converted;
    std::string refusal = kMsgNotAnExperiment;
    // With an unknown title the converter is not called and the general refusal above stands.
    if (classic == 0 || !ConvertClassicExperiment(lines, classic, converted, refusal, &outcome.ends_early)) {
      outcome.messages.push_back(refusal);
      return outcome;
    }
    out = std::move(converted);
    outcome.ok = true;
    return outcome;
  }
  LineReader in(lines);
  try {
    // Lines count from 0, so this passes the title, version and maker; the maker is not compared
    // with anything.
    in.SkipTo(3);
    ExperimentText read;
    Header(in, read);
    if (in.Heading(kComponentsHeading)) {
      read.has_components = true;
      // The shortest component (58 lines) serves for both kinds, as a wire takes at least 61: its
      // marker, ten field lines and 50 reserved.
      in.Items(read.records, kShortestComponent, 0, kMaxRecords, "器件和导线");
      for (CircuitRecord& record : read.records) {
        // The first line of a record tells its kind: the wire marker, or else the component's own
        // name, which is why ComponentFields does not handle the name.
        std::string first;
        in.Text(first);
        if (first == kWireRecordName) {
          WireRecord w;
          WireFields(in, w);
          record = std::move(w);
        } else {
          ComponentRecord c;
          c.name = std::move(first);
          ComponentFields(in, c);
          record = std::move(c);
        }
      }
    } else {
      // Not a refusal: the sections after it are still read and the outcome is ok, with this
      // message to show.
      outcome.messages.push_back(kMsgOpenFailed);
    }
    // Must be taken before Sections, which moves the reader on.
    read.next_line = in.Position();
    Sections(in, read);
    // Handed over once everything has been read; an exception before this leaves `out` as emptied
    // at the start.
    out = std::move(read);
    outcome.ok = true;
    outcome.heading_cut = in.Left() == 1 && StartOfAHeading(in.PeekRaw());
  } catch (const LineReader::Ended&) {
    // Drops a message about missing components that may already be there, so the refusal stands
    // alone. The line named next is the first one missing: 121 for a text of 120 lines.
    outcome.messages.clear();
    outcome.messages.push_back(text::EndOfTextMessage(lines.Count() + 1));
    outcome.ends_early = true;
  } catch (const LineReader::Refused&) {
    outcome.messages.clear();
    outcome.messages.push_back(kMsgNotAnExperiment);
  } catch (const LineReader::Beyond& beyond) {
    outcome.messages.clear();
    outcome.messages.push_back(beyond.message);
    outcome.ends_early = beyond.ends_early;
    // At the end here means that the refused line was the last of the text.
    outcome.last_line_refused = in.AtEnd();
  }
  return outcome;
}

}  // namespace

ReadOutcome ReadExperimentText(const text::StringList& lines, ExperimentText& out) {
  const std::string joined = lines.Text();
  return ReadLines(text::LineCursor(joined, text::LineEncoding::kUtf8), out);
}

std::string TextPastBoundWords(uint64_t size) {
  return "实验文件有 " + std::to_string(size) + " 字节，至多 " + std::to_string(kMaxExperimentTextBytes) + " 字节。";
}

std::string TextPastBoundMessage(const std::string& path, uint64_t size) {
  if (path.empty()) return std::string(kMsgPayloadOpenError) + "：" + TextPastBoundWords(size);
  return std::string(kMsgPayloadOpenError) + "：“" + text::WellFormedUtf8(path) + "”有 " + std::to_string(size) +
         " 字节，实验文件至多 " + std::to_string(kMaxExperimentTextBytes) + " 字节。";
}

namespace {

// Whether `bytes` are the first bytes of the title and version lines of a
// text, ours or a classic one's, and fewer: a text cut within its header.
bool StartOfAHeader(std::string_view bytes) {
  const auto starts = [&](const std::string& head) {
    // Strictly shorter, so a complete header does not count as cut. Empty input would match, and
    // TextFileEndsEarly turns it away before asking.
    return bytes.size() < head.size() && head.starts_with(bytes);
  };
  if (starts(text::ToCp936(std::string(kExperimentTitle) + "\r\n" + kExperimentVersion + "\r\n"))) return true;
  for (const auto& [title, format] : kClassicTitles)
    if (starts(text::ToCp936(std::string(title) + "\r\n"))) return true;
  return false;
}

}  // namespace

bool TextFileEndsEarly(std::string_view bytes, const ReadOutcome& read) {
  if (read.ends_early) return true;
  if (bytes.empty()) return false;
  // A lone CR ends the last line only of a text whose lines all end so.
  const bool unended = (bytes.back() != '\n' && bytes.back() != '\r') ||
                       (bytes.back() == '\r' && bytes.find("\r\n") != std::string_view::npos);
  return unended &&
         (read.last_line_refused || read.heading_cut || StartOfAHeader(bytes) || text::EndsWithinCharacter(bytes));
}

std::string TextFileEndsEarlyMessage(const std::string& path, uint64_t size) {
  return tool_messages::CannotRead(text::WellFormedUtf8(path), text::CutShortWords(size));
}

std::optional<std::string> TextFileRefusal(const std::string& path, std::string_view bytes, const ReadOutcome& read) {
  const std::string named = text::WellFormedUtf8(path);
  if (bytes.empty()) return tool_messages::CannotRead(named, io::kEmptyFileWords);
  // Asked before the test for a cut, so that bytes that are no text at all are not called a text
  // cut short. A text that was read is not asked.
  if (!read.ok)
    if (const std::optional<std::string> words = io::NoTextWords(bytes))
      return tool_messages::CannotRead(named, *words);
  if (TextFileEndsEarly(bytes, read)) return TextFileEndsEarlyMessage(path, bytes.size());
  return std::nullopt;
}

ReadOutcome ReadExperimentText(std::string_view bytes, ExperimentText& out) {
  // Exactly 8 MiB (8388608 bytes) is still read; one byte more is refused before a cursor is made.
  if (bytes.size() > kMaxExperimentTextBytes) {
    out = ExperimentText{};
    ReadOutcome refused;
    refused.messages.push_back(TextPastBoundMessage("", bytes.size()));
    return refused;
  }
  ReadOutcome outcome = ReadLines(text::LineCursor(bytes, text::LineEncoding::kCp936), out);
  // Another lab's lesson is no experiment at its first line: said for
  // what it is. A classic circuit text of a version this reader converts
  // is its own, refused for what the conversion found.
  if (!outcome.ok) {
    const std::string_view start = bytes.substr(0, io::kLessonStartBytes);
    const bool converted = ClassicFormatOf(text::LineCursor(start, text::LineEncoding::kCp936).Next()) != 0;
    std::optional<std::string> other = io::AnotherLabsLesson(start, io::kCircuitLab);
    if (other && !converted) outcome.messages = {std::move(*other)};
    // What a player carries that is empty or no text at all is said so,
    // not as the first line its reading stumbled on, quoted.
    const std::optional<std::string> no_text = io::NoTextWords(bytes, 0, "播放器带的实验");
    if (bytes.empty() || no_text)
      outcome.messages = {std::string(kMsgPayloadOpenError) + "：" +
                          (no_text ? *no_text : std::string("播放器带的实验是空的")) + "。"};
  }
  return outcome;
}

void AppendComponentRecord(const ComponentRecord& record, text::StringList& out) {
  LineWriter w(out);
  // A copy, because the shared field functions take a record they may change, as reading needs.
  ComponentRecord c = record;
  w.Text(c.name);
  ComponentFields(w, c);
}

void AppendWireRecord(const WireRecord& record, text::StringList& out) {
  LineWriter w(out);
  WireRecord r = record;
  w.Heading(kWireRecordName);
  WireFields(w, r);
}

void AppendVariableRecord(const VariableRecord& record, text::StringList& out) {
  LineWriter w(out);
  VariableRecord r = record;
  VariableFields(w, r);
}

void AppendTextRecord(const TextRecord& record, text::StringList& out) {
  LineWriter w(out);
  TextRecord r = record;
  // The bounds are checked while reading; here the object just fills the parameter.
  TextBounds unused;
  TextFields(w, r, unused);
}

void AppendCurveRecord(const CurveRecord& record, text::StringList& out) {
  LineWriter w(out);
  CurveRecord r = record;
  TextBounds unused;
  CurveFields(w, r, unused);
}

text::StringList WriteExperimentLines(const ExperimentText& text) {
  text::StringList out;
  out.Add(kExperimentTitle);
  out.Add(kExperimentVersion);
  out.Add(kExperimentMaker);
  LineWriter w(out);
  ExperimentText t = text;
  t.has_black_box = true;
  Header(w, t);
  w.Heading(kComponentsHeading);
  w.Items(t.records, 0);
  for (const CircuitRecord& record : t.records) {
    if (const auto* c = std::get_if<ComponentRecord>(&record)) {
      // Adds to the same list `w` writes to, so the records land between the count above and the
      // sections below.
      AppendComponentRecord(*c, out);
    } else {
      AppendWireRecord(std::get<WireRecord>(record), out);
    }
  }
  Sections(w, t);
  return out;
}

std::string WriteExperimentText(const ExperimentText& text) { return text::ToCp936(WriteExperimentLines(text).Text()); }

}  // namespace circuit
