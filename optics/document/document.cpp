#include "optics/document/document.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <limits>
#include <optional>

#include "optics/scene/annotation.h"
#include "optics/scene/factory.h"
#include "optics/scene/imaging_system.h"
#include "optics/scene/repaint_work.h"
#include "optics/scene/ruler.h"
#include "platform/io/file_reader.h"
#include "platform/io/files.h"
#include "platform/io/lesson_lab.h"
#include "platform/io/program_image.h"
#include "platform/io/stream.h"
#include "platform/text/cp936.h"
#include "platform/text/file_errors.h"
#include "platform/io/no_text.h"
#include "platform/text/number.h"
#include "platform/text/pixel_words.h"

namespace optics {

namespace {

constexpr size_t kSizeFieldOffset = 4;
constexpr size_t kMagicOffset = 8;
constexpr size_t kDateOffset = 28;
constexpr size_t kProductOffset = 58;

std::string FieldText(std::span<const uint8_t> bytes) {
  const auto end = std::find(bytes.begin(), bytes.end(), uint8_t{0});
  return std::string(bytes.begin(), end);
}

void PutField(std::array<uint8_t, kDocumentHeaderSize>& h, size_t at, size_t width, const std::string& s) {
  std::fill(h.begin() + at, h.begin() + at + width, 0);
  std::memcpy(h.data() + at, s.data(), std::min(s.size(), width - 1));
}

int32_t Int32At(std::span<const uint8_t> bytes, size_t at) {
  return static_cast<int32_t>(uint32_t{bytes[at]} | uint32_t{bytes[at + 1]} << 8 | uint32_t{bytes[at + 2]} << 16 |
                              uint32_t{bytes[at + 3]} << 24);
}

void PutInt32(uint8_t* p, int32_t v) {
  const uint32_t u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(u >> (8 * i));
}

bool ProductMatches(std::span<const uint8_t> header) {
  return FieldText(header.subspan(kProductOffset, kDocumentHeaderSize - kProductOffset)) == kProductText;
}

}  // namespace

void FillNewDocumentHeader(std::array<uint8_t, kDocumentHeaderSize>& header, const std::string& date) {
  header.fill(0);
  io::Writer w;
  w.WriteFloat32(6.0f);
  std::memcpy(header.data(), w.Bytes().data(), 4);
  PutField(header, kMagicOffset, 20, "vqs");
  std::string when = date;
  if (when.empty()) {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    when = buf;
  }
  PutField(header, kDateOffset, 30, when);
  PutField(header, kProductOffset, 62, kProductText);
}

bool ReadPageRecord(TNewPage& page, io::Reader& r) {
  page.PageSpare1 = r.ReadFloat32();
  page.HighQuality = r.ReadByte();
  page.RayWidth = r.ReadInt32();
  page.BackgroundColor = r.ReadColor();
  page.DrawNormals = r.ReadByte();
  page.DrawExtensionLines = r.ReadByte();
  page.ShowAxes = r.ReadByte();
  page.PageSpare2 = r.ReadInt32();
  page.NormalColor = r.ReadColor();
  page.ExtensionColor = r.ReadColor();
  const std::vector<uint8_t> block = r.ReadBytes(page.PageSpareBlock.size());
  std::copy(block.begin(), block.end(), page.PageSpareBlock.begin());
  return true;
}

void WritePageRecord(io::Writer& w, const TNewPage& page) {
  w.WriteFloat32(page.PageSpare1);
  w.WriteByte(page.HighQuality);
  w.WriteInt32(page.RayWidth);
  w.WriteColor(page.BackgroundColor);
  w.WriteByte(page.DrawNormals);
  w.WriteByte(page.DrawExtensionLines);
  w.WriteByte(page.ShowAxes);
  w.WriteInt32(page.PageSpare2);
  w.WriteColor(page.NormalColor);
  w.WriteColor(page.ExtensionColor);
  w.WriteBytes(page.PageSpareBlock);
}

namespace {

// The bytes a damaged or crafted file holds where a class's name belongs
// may be any: a NUL or another control byte would cut or garble the line
// that shows them, so each is shown as "\xNN".
std::string ShownClassName(std::string_view name) {
  std::string shown;
  for (const char ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7F)
      shown += text::CFormat("\\x%02X", c);
    else
      shown += ch;
  }
  return shown;
}

}  // namespace

std::string Because(std::string_view message, std::string_view reason) {
  return std::string(message) + "（" + std::string(reason) + "）";
}

bool MessageIs(std::string_view shown, std::string_view message) { return shown.starts_with(message); }

void ReadDocumentBody(OpticsScene& scene, io::Reader& r, ReadResult& result) {
  const size_t start = r.Position();
  try {
    const std::vector<uint8_t> header = r.ReadBytes(kDocumentHeaderSize);
    std::copy(header.begin(), header.end(), scene.DocumentHeader.begin());
    ReadPageRecord(*scene.Page, r);
  } catch (const io::ReadError&) {
    result.messages.push_back(Because(
        kMsgDamaged, text::CFormat("文件头和页面记录不足 %zu 字节", kDocumentHeaderSize + kPageRecordSize)));
    return;
  }
  if (scene.Page->RayWidth < 0 || scene.Page->RayWidth > kMaxPenWidth) {
    result.messages.push_back(
        Because(kMsgRayWidthOutOfRange, text::CFormat("页面记录中为 %d", static_cast<int>(scene.Page->RayWidth))));
    return;
  }
  DocumentAllowance left;
  int unknown_classes = 0;
  int index = 0;  // of the record being read, unknown ones counted
  BoxTextAllowance text_left;
  uint64_t marks = 0, rays = 0, surfaces = 0, repaint_work = 0;
  std::vector<DrawObjectLineDataStruct> some_surfaces;
  // The document's bytes read so far besides its pictures' rows.
  const auto other_bytes = [&] { return r.Position() - start - left.picture_rows; };
  while (!r.AtEnd()) {
    ++index;
    // The class name: its length is checked against what is left before
    // anything is read.
    if (r.Remaining() < 4) {
      result.messages.push_back(Because(kMsgDamaged, text::CFormat("第 %d 个物体的类名不完整", index)));
      return;
    }
    const size_t name_at = r.Position();
    const int32_t n = r.ReadInt32();
    if (n < 0 || static_cast<size_t>(n) > r.Remaining()) {
      result.messages.push_back(
          Because(kMsgDamaged, text::CFormat("第 %d 个物体的类名长度 %d 超出了文件的末尾", index, static_cast<int>(n))));
      return;
    }
    r.Seek(name_at);
    ObjectPtr object;
    std::string name;
    if (static_cast<size_t>(n) <= kLongestShownClassName) {
      name = r.ReadCountedText();
      object = CreateObjectByClassName(scene, name);
    } else {
      // No class has so long a name: the message shows its beginning.
      r.Skip(4);
      const std::span<const uint8_t> bytes = r.ReadView(static_cast<size_t>(n));
      const std::string_view raw(reinterpret_cast<const char*>(bytes.data()),
                                 std::min(bytes.size(), kLongestShownClassName + 2));
      name = text::TruncateCp936(text::FromCp936(raw), kLongestShownClassName) + "…";
    }
    if (!object) {
      // Each unknown name is a message box; past a few the rest of the
      // document is taken for what it most likely is, damage.
      if (++unknown_classes > kMaxUnknownClasses) {
        result.messages.push_back(Because(kMsgDamaged, text::CFormat("未知控件超过 %d 个", kMaxUnknownClasses)));
        return;
      }
      result.messages.push_back(std::string(kMsgUnknownClass) + ShownClassName(name));
      continue;
    }
    const std::string where = text::CFormat("第 %d 个物体 %s", index, name.c_str());
    // A total past its bound ends the reading with its message, naming the
    // object that passed it.
    const auto over = [&](uint64_t total, uint64_t bound, const char* message) {
      if (total <= bound) return false;
      result.messages.push_back(Because(message, where));
      return true;
    };
    // A record is read within what is left of the document's bytes besides
    // its pictures' rows, so no text of it is copied past them; a picture
    // box weighs its picture's bytes itself, before it copies any.
    const std::string other_words =
        where + "：图片的像素以外的内容超过 " + std::to_string(kMaxDocumentOtherBytes >> 20) + " MiB";
    const auto too_large = [&] {
      if (other_bytes() <= kMaxDocumentOtherBytes) return false;
      result.messages.push_back(Because(kMsgDocumentTooLarge, other_words));
      return true;
    };
    auto* image = dynamic_cast<DrawImage*>(object.get());
    if (too_large()) return;
    const uint64_t other_before = other_bytes();
    left.other_bytes = kMaxDocumentOtherBytes - other_before;
    const size_t record_at = r.Position();
    const bool bounded = !image && left.other_bytes < r.Remaining();
    const std::span<const uint8_t> rest = r.ReadView(r.Remaining());
    io::Reader record(rest.first(bounded ? static_cast<size_t>(left.other_bytes) : rest.size()));
    try {
      // A picture is weighed with those before it before it is decoded; a
      // text box keeps what the boxes before it left of the allowance.
      if (image)
        image->LoadWithin(record, left, scene.SharedPictures);
      else if (auto* box = dynamic_cast<DrawString*>(object.get()))
        box->LoadWithin(record, text_left);
      else
        object->Load(record);
    } catch (const RecordRefused& e) {
      result.messages.push_back(Because(e.what(), e.detail.empty() ? where : where + "：" + e.detail));
      return;
    } catch (const RecordDamaged& e) {
      result.messages.push_back(Because(kMsgDamaged, where + "：" + e.what()));
      return;
    } catch (const io::ReadError&) {
      // A record that runs past the document (or past what its bytes may
      // take): what was read before stays.
      result.messages.push_back(bounded ? Because(kMsgDocumentTooLarge, other_words)
                                        : Because(kMsgDamaged, where + "：记录超出了文件的末尾"));
      return;
    }
    r.Seek(record_at + record.Position());
    if (object->LineWidth < 0 || object->LineWidth > kMaxPenWidth) {
      result.messages.push_back(
          Because(kMsgLineWidthOutOfRange, where + text::CFormat("：线宽为 %d", static_cast<int>(object->LineWidth))));
      return;
    }
    if (too_large()) return;
    if (const auto* ruler = dynamic_cast<const Ruler*>(object.get())) {
      marks += static_cast<uint64_t>(ruler->TickCount());
    } else if (const auto* system = dynamic_cast<const ImagingSystem*>(object.get())) {
      marks += static_cast<uint64_t>(system->FocalMarkCount());
    }
    if (over(marks, kMaxDocumentMarks, kMsgTooManyMarks)) return;
    rays += object->GetRayCount();
    if (over(rays, kMaxDocumentRays, kMsgTooManyRays)) return;
    some_surfaces.clear();
    object->GetSurfaces(some_surfaces);
    surfaces += some_surfaces.size();
    if (over(surfaces, kMaxDocumentSurfaces, kMsgTooManySurfaces)) return;
    if (over(scene.Objects.size() + 1, kMaxDocumentObjects, kMsgTooManyObjects)) return;
    repaint_work += RepaintWork(*object);
    if (over(repaint_work, kMaxDocumentRepaintWork, kMsgTooMuchDrawing)) return;
    scene.Append(std::move(object));
  }
}

std::vector<std::span<const uint8_t>> StoredPictures(std::span<const uint8_t> file) {
  std::vector<std::span<const uint8_t>> stored;
  BoxPictureShare collect;
  collect.CollectInstead(&stored);
  OpticsScene scene(1, 1);
  scene.SharedPictures = &collect;
  OpenCompiledDocument(scene, file);
  return stored;
}

bool HasMarker(std::span<const uint8_t> file) {
  if (file.size() < 10) return false;
  return TrimControls(FieldText(file.subspan(file.size() - 10))) == kMarker;
}

bool StartsWithDocumentHeader(std::span<const uint8_t> bytes) {
  return bytes.size() >= kDocumentHeaderSize && ProductMatches(bytes.first(kDocumentHeaderSize));
}

namespace {

ReadResult Refused(std::string message) {
  ReadResult result;
  result.messages.push_back(std::move(message));
  return result;
}

std::string NoMarker() { return Because(kMsgBadExe, std::string("文件末尾没有文档的标记 ") + kMarker); }

// A document longer than any the reader takes, refused by its length;
// `named` says whose it is ("文件“lens.exo”", "文件“player”中的文档"),
// "文档" for bytes that came from no file.
std::optional<std::string> TooLong(uint64_t length, const std::string& named = "文档") {
  if (length <= kMaxDocumentBytes) return std::nullopt;
  return Because(kMsgDocumentTooLarge,
                 named + text::CFormat("有 %llu 字节，光学文档至多 %llu 字节：图片合计 ",
                               static_cast<unsigned long long>(length),
                               static_cast<unsigned long long>(kMaxDocumentBytes)) +
                     text::PixelBoundWords(kMaxDocumentPicturePixels) +
                     text::CFormat("、每像素至多 %llu 字节，其余至多 %llu MiB",
                                   static_cast<unsigned long long>(kMaxStoredBytesPerPixel),
                                   static_cast<unsigned long long>(kMaxDocumentOtherBytes >> 20)));
}

ReadResult Unreadable(std::string reason) {
  ReadResult result;
  result.unreadable = true;
  result.unreadable_reason = std::move(reason);
  return result;
}

// A file that ends before what it holds does (a copy cut short or still
// under way), `words` saying where: said as such, not as a damaged one.
ReadResult CutShort(std::string words) {
  ReadResult result = Unreadable(std::move(words));
  result.cut_short = true;
  return result;
}

// Fewer bytes than a document's header, each of them where a header's
// fixed fields stand (its version 6.0, "vqs", "vivazo") what it would be
// there: a bare document cut within its header (an empty file included).
bool StartOfAHeader(std::span<const uint8_t> bytes) {
  if (bytes.size() >= kDocumentHeaderSize) return false;
  const auto agrees = [&](size_t at, std::string_view field) {
    for (size_t i = 0; i < field.size() && at + i < bytes.size(); ++i)
      if (bytes[at + i] != static_cast<uint8_t>(field[i])) return false;
    return true;
  };
  return agrees(0, std::string_view("\0\0\xC0\x40", 4)) && agrees(kMagicOffset, std::string_view("vqs\0", 4)) &&
         agrees(kProductOffset, std::string_view("vivazo\0", 7));
}

// Whether a bare document of `file_size` bytes (`doc`, the whole file) ends
// before its header says it does, or within its header.
bool BareCutShort(std::span<const uint8_t> doc, uint64_t file_size) {
  if (doc.size() < kDocumentHeaderSize) return StartOfAHeader(doc);
  const int32_t size = Int32At(doc, kSizeFieldOffset);
  return ProductMatches(doc.first(kDocumentHeaderSize)) && size >= 0 && static_cast<uint64_t>(size) > file_size;
}

// Reads the document `doc` (header first, up to a trailer or the end of a
// file of `file_size` bytes) after the header checks. A bare document
// (`bare`: the whole file, no trailer) ends where its header's size field
// says: one that ends before is cut short.
ReadResult OpenAt(OpticsScene& scene, std::span<const uint8_t> doc, uint64_t file_size, bool bare) {
  if (const std::optional<std::string> refusal = TooLong(doc.size())) return Refused(*refusal);
  // An empty file never held a document: nothing of it is cut.
  if (bare && file_size == 0) return Unreadable(io::kEmptyFileWords);
  if (bare && BareCutShort(doc, file_size)) return CutShort(text::CutShortWords(file_size));
  // Another lab's lesson has no document header: said for what it is.
  const auto another_labs = [doc] {
    return io::AnotherLabsLesson(
        std::string_view(reinterpret_cast<const char*>(doc.data()), std::min<size_t>(doc.size(), io::kLessonStartBytes)),
        io::kOpticsLab);
  };
  if (doc.size() < kDocumentHeaderSize) {
    if (std::optional<std::string> other = another_labs()) return Refused(std::move(*other));
    return Refused(Because(kMsgBadExe, text::CFormat("文档不足 %zu 字节的文件头", kDocumentHeaderSize)));
  }
  const std::span<const uint8_t> header = doc.subspan(0, kDocumentHeaderSize);
  if (!ProductMatches(header)) {
    if (std::optional<std::string> other = another_labs()) return Refused(std::move(*other));
    return Refused(Because(kMsgBadExe, std::string("文件头的产品名不是 ") + kProductText));
  }
  const int32_t size = Int32At(header, kSizeFieldOffset);
  if (size < 0 || static_cast<uint64_t>(size) != file_size) {
    return Refused(Because(kMsgDamaged, text::CFormat("文件头记下的大小 %d 字节与文件的 %llu 字节不符",
                                                      static_cast<int>(size),
                                                      static_cast<unsigned long long>(file_size))));
  }
  ReadResult result;
  scene.ResetScene();
  result.opened = true;
  io::Reader r(doc.data(), doc.size());
  ReadDocumentBody(scene, r, result);
  if (scene.Page) scene.Page->Saved = 1;
  return result;
}

// Where the document of a compiled player of `file_size` bytes starts, from
// its trailer; the refusal when the offset lies outside the file.
std::optional<uint64_t> DocumentOffset(std::span<const uint8_t> trailer, uint64_t file_size, ReadResult& refused) {
  const int32_t offset = Int32At(trailer, 0);
  if (offset < 0 || static_cast<uint64_t>(offset) > file_size - kTrailerSize) {
    refused = Refused(Because(kMsgBadExe, text::CFormat("文件末尾记下的文档位置 %d 不在文件之内", static_cast<int>(offset))));
    return std::nullopt;
  }
  return static_cast<uint64_t>(offset);
}

// What a program file without a document's trailer says of itself when it
// was cut short: a program that does not hold all its own bytes (cut in
// its image), or Lumora whole with the start of a document after it, the
// document it carried cut with its trailer. Lumora with other bytes after
// it (random bytes, zeros) carries nothing readable, and is no copy cut
// short of one that did. Nothing for any other file (a bare document, a
// bare Lumora, another program), which the reader refuses in its own words.
// `whole`, `lab` and `appended` ask the file; `appended` gives the first
// bytes after the image (up to a document header's), nothing when none.
template <class Whole, class Lab, class Appended>
std::optional<ReadResult> CutProgram(std::span<const uint8_t> head, uint64_t size, Whole whole, Lab lab,
                                     Appended appended) {
  if (!io::StartsAsElf(head)) return std::nullopt;
  if (!whole()) return CutShort(text::CutShortWords(size));
  if (lab() != io::kOpticsLab) return std::nullopt;
  const std::optional<std::vector<uint8_t>> after = appended();
  if (!after) return std::nullopt;
  if (after->size() < kDocumentHeaderSize ? StartOfAHeader(*after) : ProductMatches(*after))
    return CutShort(text::CutPlayerWords(io::kOpticsLab, size));
  return Unreadable(std::string("它是") + io::kOpticsLab + "播放器，后面附加的内容不是可读的实验");
}

// The first bytes after the image of `image` bytes in a file of `size`.
template <class Read>
std::optional<std::vector<uint8_t>> AfterImage(std::optional<uint64_t> image, uint64_t size, Read read) {
  if (!image || *image >= size) return std::nullopt;
  return read(*image, std::min<uint64_t>(size - *image, kDocumentHeaderSize));
}

std::optional<ReadResult> CutProgram(std::span<const uint8_t> file) {
  return CutProgram(
      file, file.size(), [&] { return io::WholeProgram(file); }, [&] { return io::PlayerLab(file); },
      [&] {
        return AfterImage(io::ElfImageSize(file), file.size(), [&](uint64_t at, uint64_t n) {
          return std::optional(std::vector<uint8_t>(file.begin() + long(at), file.begin() + long(at + n)));
        });
      });
}

std::optional<ReadResult> CutProgram(const io::FileReader& file) {
  const std::optional<std::vector<uint8_t>> head = file.Read(0, std::min<uint64_t>(file.Size(), 4));
  if (!head) return std::nullopt;
  return CutProgram(
      *head, file.Size(), [&] { return io::WholeProgram(file); }, [&] { return io::PlayerLab(file); },
      [&] {
        return AfterImage(io::ElfImageSize(file), file.Size(),
                          [&](uint64_t at, uint64_t n) { return file.Read(at, n); });
      });
}

// What a file with no trailer says when it is a courseware or a compiled
// player cut short, its trailer lost with its end: a program cut, as
// CutProgram says, or a document (a courseware's is at its start) that
// ends before its header says it does or within its header. Nothing for
// any other file, nor for an empty one, which no copy leaves; `head` is
// the file's first bytes (a header's worth, or all of a shorter file).
template <class Program>
std::optional<ReadResult> CutCopy(std::span<const uint8_t> head, uint64_t size, Program program) {
  if (std::optional<ReadResult> cut = program()) return cut;
  if (size > 0 && BareCutShort(head, size)) return CutShort(text::CutShortWords(size));
  return std::nullopt;
}

std::optional<ReadResult> CutCopy(std::span<const uint8_t> file) {
  return CutCopy(file.first(std::min(file.size(), kDocumentHeaderSize)), file.size(),
                 [&] { return CutProgram(file); });
}

std::optional<ReadResult> CutCopy(const io::FileReader& file) {
  const std::optional<std::vector<uint8_t>> head = file.Read(0, std::min<uint64_t>(file.Size(), kDocumentHeaderSize));
  if (!head) return std::nullopt;
  return CutCopy(*head, file.Size(), [&] { return CutProgram(file); });
}

// A file a courseware's reader finds no trailer at the end of: cut short,
// or no courseware.
template <class File>
ReadResult NoTrailer(const File& file) {
  if (std::optional<ReadResult> cut = CutCopy(file)) return std::move(*cut);
  return Refused(NoMarker());
}

}  // namespace

bool EndsEarly(std::span<const uint8_t> file) { return !HasMarker(file) && CutCopy(file).has_value(); }

bool EndsEarly(const io::FileReader& file) {
  const uint64_t tail = std::min<uint64_t>(file.Size(), 10);
  const std::optional<std::vector<uint8_t>> last = file.Read(file.Size() - tail, tail);
  return last && !HasMarker(*last) && CutCopy(file).has_value();
}

ReadResult OpenCompiledDocument(OpticsScene& scene, std::span<const uint8_t> file) {
  if (!HasMarker(file)) return NoTrailer(file);
  if (file.size() < kTrailerSize) {
    return Refused(Because(kMsgBadExe, text::CFormat("文件不足 %zu 字节的结尾", kTrailerSize)));
  }
  const size_t end = file.size() - kTrailerSize;
  ReadResult refused;
  const std::optional<uint64_t> offset = DocumentOffset(file.subspan(end), file.size(), refused);
  if (!offset) return refused;
  return OpenAt(scene, file.subspan(static_cast<size_t>(*offset), end - static_cast<size_t>(*offset)), file.size(),
                false);
}

ReadResult OpenDocumentFile(OpticsScene& scene, std::span<const uint8_t> file) {
  if (HasMarker(file)) return OpenCompiledDocument(scene, file);
  if (std::optional<ReadResult> cut = CutProgram(file)) return *cut;
  return OpenAt(scene, file, file.size(), true);
}

namespace {

// Where the document of the file lies: after a compiled player's program or
// at a courseware's start, up to its trailer, or the whole of a bare
// document's file; the refusal when a trailer points outside the file.
struct DocumentPlace {
  uint64_t offset = 0, length = 0;
  bool compiled = false;
};
std::optional<DocumentPlace> PlaceDocument(const io::FileReader& file, ReadResult& refused) {
  const uint64_t size = file.Size();
  const std::optional<std::vector<uint8_t>> trailer =
      size >= kTrailerSize ? file.Read(size - kTrailerSize, kTrailerSize) : std::nullopt;
  // The trailer that could not be read is the file's to blame, said as the
  // read failed (a file cut or rewritten while it is read, a disk error).
  if (!trailer && size >= kTrailerSize) {
    refused = Unreadable(file.ReadFailure());
    return std::nullopt;
  }
  DocumentPlace place{0, size, trailer && HasMarker(*trailer)};
  if (place.compiled) {
    const std::optional<uint64_t> at = DocumentOffset(*trailer, size, refused);
    if (!at) return std::nullopt;
    place.offset = *at;
    place.length = size - kTrailerSize - place.offset;
  } else if (std::optional<ReadResult> cut = CutProgram(file)) {
    refused = std::move(*cut);
    return std::nullopt;
  }
  return place;
}

// Whose a document past the bound is, named as the user knows it: by its
// file's name, its folder being the one given.
std::string DocumentNamed(const std::string& path, const DocumentPlace& place) {
  return "文件“" + text::WellFormedUtf8(io::NameOf(path)) + "”" + (place.compiled ? "中的文档" : "");
}

}  // namespace

ReadResult OpenDocumentPath(OpticsScene& scene, const std::string& path, bool compiled_only) {
  const io::FileReader file(path);
  ReadResult unreadable;
  unreadable.unreadable = true;
  if (!file.IsOpen()) {
    unreadable.unreadable_reason = file.UnreadableReason();
    return unreadable;
  }
  ReadResult refused;
  const std::optional<DocumentPlace> place = PlaceDocument(file, refused);
  if (!place) return refused;
  if (!place->compiled && compiled_only) return NoTrailer(file);
  // Only the document is read, and only when it can be one.
  if (const std::optional<std::string> refusal = TooLong(place->length, DocumentNamed(path, *place)))
    return Refused(*refusal);
  const std::optional<std::vector<uint8_t>> doc = file.Read(place->offset, place->length);
  if (!doc) {
    unreadable.unreadable_reason = file.ReadFailure();
    return unreadable;
  }
  return OpenAt(scene, *doc, file.Size(), !place->compiled);
}

std::vector<uint8_t> WriteDocument(const OpticsScene& scene) {
  io::Writer w;
  w.WriteBytes(scene.DocumentHeader);
  WritePageRecord(w, scene.Page ? *scene.Page : TNewPage{});
  for (const ObjectPtr& o : scene.Objects) o->Save(w);
  std::vector<uint8_t> bytes = w.Take();
  PutInt32(bytes.data() + kSizeFieldOffset, static_cast<int32_t>(std::min<size_t>(bytes.size(), INT32_MAX)));
  return bytes;
}

std::vector<uint8_t> BindDocument(std::span<const uint8_t> player, std::span<const uint8_t> document) {
  std::vector<uint8_t> out;
  // Made at its size at once: a player carrying photographs is tens of
  // megabytes, and growing it would hold it twice over.
  out.reserve(player.size() + document.size() + kTrailerSize);
  out.assign(player.begin(), player.end());
  const size_t offset = out.size();
  out.insert(out.end(), document.begin(), document.end());
  const size_t total = out.size() + kTrailerSize;
  if (document.size() >= kDocumentHeaderSize) {
    PutInt32(out.data() + offset + kSizeFieldOffset, static_cast<int32_t>(std::min<size_t>(total, INT32_MAX)));
  }
  uint8_t trailer[kTrailerSize] = {};
  PutInt32(trailer, static_cast<int32_t>(std::min<size_t>(offset, INT32_MAX)));
  std::memcpy(trailer + 4, kMarker, std::strlen(kMarker));
  out.insert(out.end(), trailer, trailer + kTrailerSize);
  return out;
}

BoundPlayer BindDocumentFile(std::span<const uint8_t> player, const std::string& path) {
  BoundPlayer bound;
  {
    const io::FileReader file(path);
    if (!file.IsOpen()) {
      bound.read.unreadable = true;
      bound.read.unreadable_reason = file.UnreadableReason();
      return bound;
    }
    // The document alone, wherever the file holds it: a bare document, or
    // one closed by its trailer as a courseware or a compiled player holds
    // it (a teacher knows both as the lesson's file).
    const std::optional<DocumentPlace> place = PlaceDocument(file, bound.read);
    if (!place) return bound;
    // Refused by its length, unread, as the player refuses it.
    if (const std::optional<std::string> refusal = TooLong(place->length, DocumentNamed(path, *place))) {
      bound.read = Refused(*refusal);
      return bound;
    }
    const std::optional<std::vector<uint8_t>> doc = file.Read(place->offset, place->length);
    if (!doc) {
      bound.read.unreadable = true;
      bound.read.unreadable_reason = file.ReadFailure();
      return bound;
    }
    // A bare document that ends before its header says is cut short, which
    // the bound player, its size field set anew, would not see.
    if (!place->compiled && BareCutShort(*doc, file.Size())) {
      bound.read = CutShort(text::CutShortWords(file.Size()));
      return bound;
    }
    bound.bytes = BindDocument(player, *doc);
  }
  OpticsScene scene(100, 100);
  bound.read = OpenCompiledDocument(scene, bound.bytes);
  if (!bound.read.opened || !bound.read.messages.empty()) bound.bytes = {};
  return bound;
}

}  // namespace optics
