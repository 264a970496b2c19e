#pragma once
// The gas-law experiment document: a line-oriented text in code page 936 —
// a header of four lines, then vessels (with their gases, pistons, outlines
// and mercury columns), variables, curves, annotations and connecting rods,
// each section a count followed by its records.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sys/interaction.h"
#include "thermal/document/pictures.h"
#include "thermal/manager/manager.h"
#include "thermal/manager/variable_names.h"

namespace thermal {

inline constexpr char kMsgOldVersion[] = "无法打开旧版本的文件";
inline constexpr char kMsgCannotCreate[] = "无法创建";
inline constexpr char kCaptionNotice[] = "提示";
inline constexpr char kCaptionError[] = "错误";

// The marker of a gas entry, the two kinds of variable and the rod's
// "no gas" name.
inline constexpr char kGasMarker[] = "实气体";
inline constexpr char kSystemVariable[] = "固有变量";
inline constexpr char kUserVariable[] = "自定义变量";
inline constexpr char kNoGas[] = "空气体";

// All the pictures a document may make together, in pixels (the curves'
// plots too): a projector's screen many times over, yet little enough to
// read any document quickly and draw it at every tick.
inline constexpr int64_t kMaxScenePixels = 16'000'000;

// What a document's notes may hold: a worksheet of many pages. Beyond them
// the document is refused, naming the line.
inline constexpr int kMaxNotes = 1000;
inline constexpr int kMaxNoteLines = 1000;
inline constexpr size_t kMaxNoteLineBytes = 1999;  // as stored, in code page 936
// All notes together. A line is laid out and drawn once, and again only when
// a value it shows reads differently: while nothing they show changes, the
// notes cost a run's tick the copy of their layer, about a millisecond
// however much text they hold.
inline constexpr size_t kMaxNotesLines = 1000;
inline constexpr size_t kMaxNotesBytes = 64 * 1024;
// The lines that show values ({name} fields bound to a variable), and their
// text as it shows with every value at its widest (kShownNumberWidest). A
// line is laid out and drawn again only when its text changes, so what they
// may hold follows what a page can show: a 1920 × 1080 screen in the
// smallest size the font dialog lists, 6 points (8 pixels), holds 90 lines
// of 10 pixels and the 2 between them, each of 240 Chinese characters (two
// bytes each) or as many bytes of digits and Latin letters, 4 to 5 pixels
// wide: about 43,000 bytes. When every value changes at every step, each of
// these lines is laid out and drawn again at every tick, which within these
// bounds takes some milliseconds of the 50.
inline constexpr size_t kMaxFieldLines = 200;
inline constexpr size_t kMaxFieldLinesBytes = 40 * 1024;

// Pistons and mercury columns in all: each is stepped and drawn at every
// tick, a column cut out of its mercury again whenever it moves, at some
// microseconds each however small its pictures. Tens of thousands of tiny
// columns took a second a tick; a lesson has a handful, and a thousand are
// drawn in a few milliseconds.
inline constexpr int kMaxPartitions = 1000;

// All formulas together, counting each one's sub-expressions (the rows of
// its table) and the names a value is put in for: every formula is
// evaluated once a step, and within this a step of the worst of them takes
// a few milliseconds of the player's 50 ms. Ten formulas of 499 operands,
// or a thousand such as p*V/T, fit.
inline constexpr size_t kMaxFormulaTerms = 10'000;

// A message with its reason after it, as every refusal of the lab says it.
inline std::string WithReason(const std::string& message, const std::string& reason) {
  return reason.empty() ? message : message + "：" + reason;
}

struct ReadMessage {
  std::string text, caption;
  sys::Icon icon = sys::Icon::None;
  // Why: what is missing or wrong, for which object, on which line.
  std::string reason;
  // The box's own text with the reason after it, as the player and the tool
  // show it.
  std::string Shown() const { return WithReason(text, reason); }
};

struct ReadResult {
  // The boxes the reader shows; after one of them reading stopped, and the
  // scene holds what was read before it.
  std::vector<ReadMessage> messages;
  // A document that breaks the format (a line that is not the number its
  // place needs, an end before the reader is done, a count or code beyond
  // the limits): the error as the platform words it; the scene is left empty.
  std::string error;
  // The error is that the text ended before this line (1-based): its lines
  // ran out, or a count of records runs past them. 0 for any other.
  size_t ended_at_line = 0;
  // The error was met at the document's last line, every line read: in a
  // file whose last line has no line end, what a cut left of that line
  // ("10,5" of "10,505-40,505").
  bool refused_at_last_line = false;
  bool Complete() const { return messages.empty() && error.empty(); }
};

// The picture the player's rod command (TManager::ConnectSelectedPistons)
// joins two pistons with, one of kRodPictures, taken from `pictures` as a
// reading takes a rod's: its headers weighed against the bound of a
// scene's pictures before it is decoded (the command holds it alone), a
// file that is no picture refused, never passed over for the built-in one.
// When it cannot be had, `read` says why in the words a reading says it
// in, naming the command where a reading names the line. Bind weighs so
// every rod picture it carries for the command.
inline constexpr char kRodCommandObject[] = "“连接选中活塞”的连接杆";
struct RodCommandPicture {
  gfx::Bitmap picture;  // empty while the source only weighs
  ReadResult read;
};
RodCommandPicture TakeRodCommandPicture(const PictureSource& pictures, const std::string& name);
// The rod command's pictures so taken from `pictures`, a refusal said as
// the box shows it.
StockPictures RodCommandPictures(PictureSource pictures);

// Reads the document into the manager (emptied first). Variable names go
// into `names` as they are made.
ReadResult LoadFromText(TManager& manager, std::string_view cp936_text, const PictureSource& pictures,
                        VariableNames& names);
// The same from a file; a file that cannot be read is an error.
ReadResult LoadFromFile(TManager& manager, const std::string& path, const PictureSource& pictures,
                        VariableNames& names);

}  // namespace thermal
