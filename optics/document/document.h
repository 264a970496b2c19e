#pragma once
// The optics document: a 120-byte header, the 108-byte page record and the
// object records (each its class name and the class's own record). A
// compiled player carries it at offset D, followed by D (int32) and the
// 10-byte marker "VQSEXE". Reading checks every length against what is left
// of the document, so a damaged file stops with the objects read so far.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "optics/scene/annotation.h"
#include "optics/scene/optics_scene.h"

namespace io {
class FileReader;
class Reader;
class Writer;
}  // namespace io

namespace optics {

constexpr size_t kPageRecordSize = 4 + 1 + 4 + 4 + 1 + 1 + 1 + 4 + 4 + 4 + 80;
static_assert(kPageRecordSize == 108);
constexpr size_t kTrailerSize = 4 + 10;
constexpr const char* kMarker = "VQSEXE";
constexpr const char* kProductText = "vivazo";

// Messages of the reader, as the user sees them. Each refusal is shown as
// its message followed by its reason in brackets ("文件格已经损,不能打开
// （第 3 个物体 FlatMirror：记录超出了文件的末尾）"); an unknown class is
// named after its message, as it always was.
inline constexpr const char* kMsgOpenFailed = "打开文件失败.";
inline constexpr const char* kMsgBadExe = "生成EXE有错误";
inline constexpr const char* kMsgDamaged = "文件格已经损,不能打开";
inline constexpr const char* kMsgUnknownClass = "不能生成未知控件:";

// The message as shown with its reason.
std::string Because(std::string_view message, std::string_view reason);
// Whether a shown message is `message` (with whatever reason follows it).
bool MessageIs(std::string_view shown, std::string_view message);

// The header of a new scene: version 6.0, magic "vqs", the date text given
// (or the current local date and time), product "vivazo".
void FillNewDocumentHeader(std::array<uint8_t, kDocumentHeaderSize>& header, const std::string& date = "");

bool ReadPageRecord(TNewPage& page, io::Reader& r);
void WritePageRecord(io::Writer& w, const TNewPage& page);

struct ReadResult {
  bool opened = false;                // the scene was reset and read
  bool unreadable = false;            // the file could not be read at all (no message)
  std::string unreadable_reason;      // why, in the user's words, when it could not
  // Unreadable for it ends before what it holds does (a copy cut short):
  // the reason says where (text::CutShortWords, text::CutPlayerWords).
  bool cut_short = false;
  std::vector<std::string> messages;  // in the order they were shown
};

// Unknown class names are reported one by one, up to this many; the next
// one stops the reading as damage. A name longer than any class's is shown
// by its first bytes.
inline constexpr int kMaxUnknownClasses = 10;
inline constexpr size_t kLongestShownClassName = 40;

// The scale marks of a document's rulers and imaging systems together:
// each is drawn with its text at every repaint, and one small record can
// make ten thousand of them. Two rulers at their longest.
inline constexpr uint64_t kMaxDocumentMarks = 20000;
inline constexpr const char* kMsgTooManyMarks = "文档的刻度太多：合计超过 2 万个";

// The rays a document's sources send into every trace, together: thirty
// thousand point sources of three rays each are a third of it.
inline constexpr uint64_t kMaxDocumentRays = 300000;
inline constexpr const char* kMsgTooManyRays = "文档的光线太多：合计超过 30 万条";

// The surfaces of a document's objects together, which every trace
// collects and indexes anew: five hundred irregular bodies of 200 edges.
inline constexpr uint64_t kMaxDocumentSurfaces = 100000;
inline constexpr const char* kMsgTooManySurfaces = "文档的光学面太多：合计超过 10 万个";
// The objects of a document: every repaint visits each, every press hit
// tests each and every drag's undo snapshot copies each. Thirty thousand
// point sources before a mirror with a lesson's worth of objects around
// them; a lesson itself holds a few dozen.
inline constexpr size_t kMaxDocumentObjects = 40000;
inline constexpr const char* kMsgTooManyObjects = "文档的物体太多：合计超过 4 万个";

// What repainting a document's objects costs together, each weighed as it is
// read (RepaintWork, in pixels of a plain fill): a repaint at every pointer
// move of a drag stays within a moment however the objects are sized,
// filled, widened or labelled. The thirty thousand point sources weigh some
// 1.1 billion of it and repaint in about a third of a second.
inline constexpr uint64_t kMaxDocumentRepaintWork = 1'500'000'000;
inline constexpr const char* kMsgTooMuchDrawing = "文档的绘制量太大：合计超过 15 亿像素";

// The page's ray width and each object's line width: 0 to kMaxPenWidth.
inline constexpr const char* kMsgRayWidthOutOfRange = "文档的光线宽度超出范围：应为 0 到 64 像素";
inline constexpr const char* kMsgLineWidthOutOfRange = "文档中物体的线宽超出范围：应为 0 到 64 像素";

// Header, page and objects from r's position up to r's end (the caller
// bounds the reader to the document, before any trailer). The scene must
// have been reset.
void ReadDocumentBody(OpticsScene& scene, io::Reader& r, ReadResult& result);

// A whole compiled player (the program followed by the document and its
// trailer): checks marker, product text and size, then resets the scene and
// reads it. On a refusal the scene is left as it was. Without a trailer it
// is cut short when it ends early (EndsEarly), else no courseware.
ReadResult OpenCompiledDocument(OpticsScene& scene, std::span<const uint8_t> file);
// A compiled player or a bare document (header first, no trailer).
ReadResult OpenDocumentFile(OpticsScene& scene, std::span<const uint8_t> file);
// The file at `path` as OpenDocumentFile (or, when `compiled_only`,
// OpenCompiledDocument) reads its bytes, reading nothing but the document: a
// compiled player's program bytes are skipped by its trailer (without one,
// as OpenCompiledDocument says it), and a document
// longer than kMaxDocumentBytes is refused by its size, unread, as too
// large (as the other two refuse it).
ReadResult OpenDocumentPath(OpticsScene& scene, const std::string& path, bool compiled_only);
// The pictures the document of a compiled player stores, each as the bytes
// of `file` it is stored in, in order: the document read as
// OpenCompiledDocument reads it, within its own bounds, with none of its
// pictures decoded. Those before the point where a damaged or refused
// document stops; nothing when it is refused before its objects.
std::vector<std::span<const uint8_t>> StoredPictures(std::span<const uint8_t> file);
// Whether the file (whole, or open) is a courseware or a compiled player cut
// short, its trailer lost with its end, which the readers say cut
// (ReadResult::cut_short): a program that does not hold all its own bytes,
// Lumora whole with more after it, or a document that ends before its
// header says it does, or within its header. An empty file is not.
bool EndsEarly(std::span<const uint8_t> file);
bool EndsEarly(const io::FileReader& file);
// Is there a marker in the last 10 bytes?
bool HasMarker(std::span<const uint8_t> file);
// Do the bytes begin with a document's header (its product text in place),
// as a bare document does?
bool StartsWithDocumentHeader(std::span<const uint8_t> bytes);

// The scene as a bare document (its size field holds its own size).
std::vector<uint8_t> WriteDocument(const OpticsScene& scene);
// A copy of the player with the document appended, its size field set to the
// whole file's size, then the document offset and the marker.
std::vector<uint8_t> BindDocument(std::span<const uint8_t> player, std::span<const uint8_t> document);

// The player with the document of the file at `path` bound to it (a bare
// document, or the one a courseware or a compiled player closes with its
// trailer), when that player would open the document whole at start: the
// bound bytes are read back by
// the very reading a player does of itself, and whatever it would say (or
// that the file cannot be read) is the refusal, with nothing bound.
struct BoundPlayer {
  std::vector<uint8_t> bytes;  // empty when refused
  ReadResult read;             // what the player would say: nothing when bound
};
BoundPlayer BindDocumentFile(std::span<const uint8_t> player, const std::string& path);

}  // namespace optics
