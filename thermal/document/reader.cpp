#include "thermal/document/reader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <unordered_map>

#include "platform/io/file_reader.h"
#include "platform/io/lesson_lab.h"
#include "platform/io/program_image.h"
#include "platform/io/tool_messages.h"
#include "platform/text/conversion_message.h"
#include "platform/text/cp936.h"
#include "platform/text/line_cursor.h"
#include "platform/text/pixel_words.h"
#include "platform/text/number.h"
#include "thermal/document/builtin_pictures.h"
#include "thermal/document/experiment_file.h"
#include "thermal/gases/shown_number.h"
#include "thermal/partitions/mercury.h"
#include "thermal/partitions/piston.h"
#include "thermal/partitions/pole.h"
#include "thermal/variables/formula.h"
#include "thermal/variables/variable.h"
#include "thermal/vessels/cylinder.h"
#include "thermal/vessels/glassware.h"

namespace thermal {

namespace {

using text::TruncToInt;

// A document that breaks the format; the scene it was read into is emptied.
// `ended_at_line` (1-based) when it broke it by ending before that line.
class DocumentError : public std::runtime_error {
 public:
  explicit DocumentError(const std::string& what, size_t ended_at_line = 0)
      : std::runtime_error(what), ended_at_line(ended_at_line) {}
  size_t ended_at_line;
};

// One of the reader's message boxes: reading stops, what was read stays.
struct StopReading {
  ReadMessage message;
};

// Which object of the document, and where it stands (no line: an object
// of the player's, not the document's).
std::string Where(const std::string& object, size_t line) {
  if (line == 0) return "（" + object + "）";
  return text::CFormat("（%s，第 %zu 行）", object.c_str(), line);
}

std::string VesselObject(const std::string& kind, const std::string& name) {
  return (kind == "Cylinder" ? "汽缸" : "玻璃管") + QuotedName(name);
}

StopReading PictureMissing(const PictureSource& pictures, PictureSource::Kind kind, const std::string& name,
                           const std::string& object, size_t line) {
  return {{pictures.MissingMessage(kind, name), kCaptionError, sys::Icon::Error,
           pictures.WhyMissing(kind, name) + Where(object, line)}};
}

// The pixels an object of the scene is made with: none while the document
// is only weighed (its pictures have their sizes alone).
gfx::Bitmap Pixels(const PictureSource& pictures, const DeferredPicture& picture) {
  return pictures.Weighs() ? gfx::Bitmap() : picture.Get();
}

// The lines of the document, read one after the other. Every refusal names
// the line (1-based) it met. A line ends at CR LF, LF or CR; lines are cut
// from the text as they are read, so that a document of millions of empty
// lines costs no more than its text.
class Cursor {
 public:
  explicit Cursor(std::string text) : text_(std::move(text)), lines_(text_, text::LineEncoding::kUtf8) {}
  Cursor(const Cursor&) = delete;
  Cursor& operator=(const Cursor&) = delete;

  // The next line; the reference holds until the next call.
  const std::string& Text() {
    if (lines_.AtEnd()) throw DocumentError(text::EndOfTextMessage(lines_.Taken() + 1), lines_.Taken() + 1);
    line_ = lines_.Next();
    return line_;
  }
  int Int() {
    const std::string& s = Text();
    int v = 0;
    if (!text::TryStrToInt(s, v)) NotANumber(s, text::NumberRange::kInt32);
    return v;
  }
  double Real() {
    const std::string& s = Text();
    double v = 0;
    if (!text::TryStrToFloat(s, v, '.') || !std::isfinite(v)) NotANumber(s, text::NumberRange::kFloat64);
    return v;
  }
  // A real that the scene keeps in single precision.
  float Float() {
    const double v = Real();
    if (!std::isfinite(static_cast<float>(v))) NotANumber(line_, text::NumberRange::kFloat32);
    return static_cast<float>(v);
  }
  bool Flag() { return Int() != 0; }
  // A place on the scene, within kFarthestPlace of the page.
  int Place() { return WithinReach(Int()); }
  // A count of records that follow; each takes one line at least.
  int Count() {
    const int n = Int();
    if (n < 0) Fail(text::CFormat("记录数 %d 不对：不能小于 0", n));
    // More records than lines left: the text ends before them (a copy cut
    // short), after its last line.
    if (static_cast<size_t>(n) > lines_.Left())
      FailAt(Line(), text::CFormat("记录数 %d 不对：后面只剩 %zu 行", n, lines_.Left()), Line() + lines_.Left() + 1);
    return n;
  }
  int Code(int low, int high, const char* what) {
    const int v = Int();
    if (v < low || v > high) Fail(text::CFormat("%s %d 不在 %d 到 %d 之间", what, v, low, high));
    return v;
  }
  [[noreturn]] void Fail(const std::string& what) const { FailAt(Line(), what); }
  // The same naming the object the last line belongs to.
  [[noreturn]] void FailFor(const std::string& object, const std::string& what) const {
    FailFor(object, Line(), what);
  }
  // The same naming an object and its line (1-based).
  [[noreturn]] void FailFor(const std::string& object, size_t line, const std::string& what) const {
    throw DocumentError(what + Where(object, line));
  }
  // The same for an earlier line (1-based); `ended_at_line` as DocumentError's.
  [[noreturn]] void FailAt(size_t line, const std::string& what, size_t ended_at_line = 0) const {
    throw DocumentError(what + text::CFormat("（第 %zu 行）", line), ended_at_line);
  }
  // The last line read (1-based); 0 before the first.
  size_t Line() const { return lines_.Taken(); }
  // Whether every line is read.
  bool AtEnd() const { return lines_.AtEnd(); }
  // Where the reading stands, to read ahead and come back.
  struct Mark {
    text::LineCursor lines;
    std::string line;
  };
  Mark Here() const { return {lines_, line_}; }
  void Back(Mark mark) {
    lines_ = mark.lines;
    line_ = std::move(mark.line);
  }
  // Its text.
  const std::string& Last() const { return line_; }

 private:
  // A number out of the range its place keeps, or no number.
  [[noreturn]] void NotANumber(const std::string& s, text::NumberRange range) const {
    throw DocumentError(text::NumberLineMessage(s, range, Line()));
  }

  std::string text_;
  text::LineCursor lines_;  // over text_
  std::string line_;        // the last line read
};

// A picture the document makes, as a refusal names it: whose it is, the
// file it comes from as `bind` takes it ("" for one the player draws), the
// line that names it, and its size.
struct PictureName {
  std::string object;
  std::string file;
  size_t line = 0;
};
struct PictureSize {
  int64_t pixels = 0;
  std::string said;  // after the file's name: "有 4000 × 4000，共 1600 万像素"
  static PictureSize Of(int width, int height) {
    const int64_t pixels = int64_t{width} * height;
    return {pixels, text::CFormat("有 %d × %d，共 ", width, height) + Words(pixels)};
  }
  static PictureSize Counted(int64_t pixels) { return {pixels, "有 " + Words(pixels)}; }
  static PictureSize Claimed(uint64_t pixels) {
    return {static_cast<int64_t>(std::min<uint64_t>(pixels, INT64_MAX)), "的文件头写着 " + Words(pixels)};
  }
  // As every lab's refusals give a picture that helps pass the bound.
  static std::string Words(uint64_t pixels) { return text::PixelPartWords(pixels, uint64_t(kMaxScenePixels)); }
};

// That the pictures pass the bound, the largest (`name`, of `size`) named.
std::string TooLargeWords(const PictureName& name, const PictureSize& size) {
  return "实验的图片太大：合计超过 " + text::PixelBoundWords(uint64_t(kMaxScenePixels)) + "，最大的一张" +
         (name.file.empty() ? "" : QuotedName(name.file)) + size.said;
}

// What the document's pictures have taken so far. A picture that would pass
// the bound is refused before it is drawn; the refusal names the largest
// picture read, the one that passed the bound when none before was larger:
// a photo of 16 million pixels taken for a cylinder was refused naming the
// piston's small picture read after it.
class PictureBudget {
 public:
  // Takes `pixels` for the picture (less than its size when a part of it
  // was taken before).
  void Spend(Cursor& in, int64_t pixels, const PictureName& name, const PictureSize& size) {
    if (pixels > left_) TooLarge(in, name, size);
    if (pixels > 0) left_ -= pixels;
    if (size.pixels > largest_size_.pixels) {
      largest_ = name;
      largest_size_ = size;
    }
  }
  void Spend(Cursor& in, const PictureName& name, int width, int height) {
    Spend(in, int64_t{width} * height, name, PictureSize::Of(width, height));
  }
  // A picture made for a predicted size: what it took beyond the prediction.
  void Settle(Cursor& in, int width, int height, int64_t predicted, const PictureName& name) {
    Spend(in, int64_t{width} * height - predicted, name, PictureSize::Of(width, height));
  }
  void Settle(Cursor& in, const DeferredPicture& made, int64_t predicted, const PictureName& name) {
    Settle(in, made.Width(), made.Height(), predicted, name);
  }
  // What `load` gives for the pixels left: a picture file it would have to
  // decode beyond them is refused before it is decoded.
  template <class Load>
  auto Weighed(Cursor& in, const PictureName& name, Load load) {
    try {
      return load(left_);
    } catch (const PictureTooLarge& claim) {
      TooLarge(in, name, PictureSize::Claimed(claim.pixels));
    }
  }

 private:
  [[noreturn]] void TooLarge(Cursor& in, const PictureName& name, const PictureSize& size) const {
    const bool earlier = largest_size_.pixels > size.pixels;
    const PictureName& n = earlier ? largest_ : name;
    in.FailFor(n.object, n.line, TooLargeWords(n, earlier ? largest_size_ : size));
  }

  int64_t left_ = kMaxScenePixels;
  PictureName largest_;
  PictureSize largest_size_;
};

// The gases and partitions of the scene read so far by name, each name
// answering as the manager's finders do (the first of it in vessel order):
// a document's variables and rods name them record after record, and a
// search of every vessel for each record made their reading cost records
// times partitions.
class SceneNames {
 public:
  explicit SceneNames(const TManager& manager) {
    for (const auto& vessel : manager.vessels) {
      for (const auto& gas : vessel->gases) {
        if (gas) gases_.try_emplace(gas->GetName(), gas.get());
      }
      for (const auto& p : vessel->partitions) parts_.try_emplace(p->GetName(), Part{p.get(), vessel.get()});
    }
  }
  Air* Gas(const std::string& name) const {
    const auto it = gases_.find(name);
    return it == gases_.end() ? nullptr : it->second;
  }
  // The partition and the vessel that holds it; nulls for none.
  struct Part {
    Compart* partition = nullptr;
    Cmpnt* vessel = nullptr;
  };
  Part Partition(const std::string& name) const {
    const auto it = parts_.find(name);
    return it == parts_.end() ? Part{} : it->second;
  }

 private:
  // The names are the scene's own, which nothing renames while it is read.
  std::unordered_map<std::string_view, Air*> gases_;
  std::unordered_map<std::string_view, Part> parts_;
};

// The pistons and columns of the vessels read so far, refused beyond the
// bound at the count that passes it.
class PartitionCount {
 public:
  void Add(Cursor& in, int count) {
    total_ += count;
    if (total_ > kMaxPartitions) in.Fail(text::CFormat("活塞和水银柱合计超过 %d 个", kMaxPartitions));
  }

 private:
  int64_t total_ = 0;
};

// How far to move two places together to bring both within kFarthestPlace
// of the page: a vessel that far off keeps its shape (unless it is longer
// than that allows).
int64_t ShiftWithin(int a, int b) {
  const int64_t most = std::max(a, b), least = std::min(a, b);
  if (most > kFarthestPlace) return kFarthestPlace - most;
  if (least < -kFarthestPlace) return -kFarthestPlace - least;
  return 0;
}

struct VesselHead {
  std::string kind, name, picture;
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  // The ends as the document gives them, before they are brought within
  // reach: what a refusal says they are.
  std::array<int, 4> given{};
  // How far the vessel was moved to lie within reach; its pistons go along,
  // and stay within twice that.
  int64_t shift_x = 0, shift_y = 0;
  size_t picture_line = 0;
  std::string Object() const { return VesselObject(kind, name); }
  static int Near(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, -2 * int64_t{kFarthestPlace}, 2 * int64_t{kFarthestPlace})); }
  int MovedX(int x) const { return Near(x + shift_x); }
  int MovedY(int y) const { return Near(y + shift_y); }
};

std::unique_ptr<Air> ReadGas(Cursor& in) {
  const int model = in.Code(1, 2, "气体方程代码");
  auto gas = std::make_unique<Air>(model == 1 ? std::unique_ptr<Processor>(new Ideal_Pr)
                                              : std::unique_ptr<Processor>(new Van_der_wals));
  gas->SetName(in.Text());
  gas->SetPressure(in.Real());
  gas->SetVolume(in.Real());
  gas->SetTemperature(in.Real());
  gas->SetAmount(in.Real());
  gas->SetAuxValue(in.Real());
  gas->SetConstant1(in.Float());
  gas->SetConstant2(in.Float());
  gas->SetIsothermal(in.Flag());
  const bool target_on = in.Flag();
  gas->SetTarget(target_on, in.Float());
  gas->SetGasKind(static_cast<uint8_t>(in.Code(0, 2, "气体种类代码")));
  return gas;
}

void Finish(TManager& manager, std::unique_ptr<Cmpnt> vessel, const VesselHead& head) {
  vessel->kind = head.kind;
  vessel->SetName(head.name);
  vessel->pictureName = head.picture;
  manager.AddVessel(std::move(vessel));
}

// The stock pictures each piston of a cylinder draws: the piston across the
// cylinder's axis and the arrows along it, the first pointing inwards.
std::array<const char*, 3> PistonPictures(const VesselHead& h) {
  const bool upright = h.x1 == h.x2;
  const bool forward = upright ? h.y1 < h.y2 : h.x1 < h.x2;
  if (upright) return {"piston_hori", forward ? "arrow_down" : "arrow_up", forward ? "arrow_up" : "arrow_down"};
  return {"piston_vert", forward ? "arrow_right" : "arrow_left", forward ? "arrow_left" : "arrow_right"};
}

// A piston's picture the player cannot have, said as a cylinder's own is.
std::string MissingStockPicture(const PictureSource& pictures, const char* picture) {
  return WithReason(pictures.MissingMessage(PictureSource::Kind::kStock, picture),
                    pictures.WhyMissing(PictureSource::Kind::kStock, picture));
}

// A cylinder whose pistons need a picture the player cannot have is refused,
// as its first piston would be, before the cylinder's own picture (a photo
// of millions of pixels) is decoded: the reading looks ahead to it.
void RefuseMissingPistonPictures(Cursor& in, const PictureSource& pictures, const VesselHead& h) {
  if (h.x1 != h.x2 && h.y1 != h.y2) return;  // a slanted cylinder takes no pistons, and says so
  const std::array<const char*, 3> needed = PistonPictures(h);
  const bool all = std::all_of(needed.begin(), needed.end(), [&](const char* picture) {
    return pictures.MayHave(PictureSource::Kind::kStock, picture);
  });
  if (all) return;
  Cursor::Mark mark = in.Here();
  const int gases = in.Count();
  for (int i = 0; i < gases; ++i) {
    if (in.Text() == kGasMarker) ReadGas(in);
  }
  if (in.Count() > 0) {
    const std::string object = "活塞" + QuotedName(in.Text());
    for (const char* picture : needed) {
      if (!pictures.MayHave(PictureSource::Kind::kStock, picture))
        in.FailFor(object, MissingStockPicture(pictures, picture));
    }
  }
  in.Back(std::move(mark));
}

// Why the built-in picture cannot be drawn between the ends the document
// gives (`why`, "" when it can), with what the corner lines hold, and the
// line that makes it so (1-based). The rule is the one the picture is
// drawn by: a cylinder whose two x agree stands upright, as long as its y
// lie apart; any other lies level, its two y agreeing, as long as its x lie
// apart. Read line by line (x1, y1, x2, y2), a cylinder is thus slanted
// only once its y2 line is read, whichever line holds the slip: an upright
// one is as long as its y2 line makes it, a level one as its x2 line does,
// whatever lines of the corners come after. All four values are said, so
// that the slip shows whichever line it is on.
struct CornerRefusal {
  size_t line = 0;
  std::string why;
};
CornerRefusal RefusedCorners(const VesselHead& h, const std::string& why) {
  const size_t x1 = h.picture_line + 1, y1 = x1 + 1, x2 = x1 + 2, y2 = x1 + 3;
  const auto [gx1, gy1, gx2, gy2] = h.given;
  const auto ends = [](const char* axis, int a, int b, size_t line_a, size_t line_b) {
    return text::CFormat("%s 是 %d 和 %d（第 %zu、%zu 行）", axis, a, b, line_a, line_b);
  };
  const std::string xs = ends("x", gx1, gx2, x1, x2), ys = ends("y", gy1, gy2, y1, y2);
  if (gx1 != gx2 && gy1 != gy2) return {y2, why + "：两端的 " + xs + "，" + ys};
  if (gx1 == gx2) return {y2, why + "：两端的 " + ys};
  return {x2, why + "：两端的 " + xs};
}

void ReadCylinder(Cursor& in, TManager& manager, const PictureSource& pictures, PictureBudget& budget,
                  PartitionCount& partitions, const VesselHead& h) {
  RefuseMissingPistonPictures(in, pictures, h);
  const int64_t predicted = BuiltinCylinderArea(h.picture, h.x1, h.y1, h.x2, h.y2);
  const PictureName what{h.Object() + "的图片", pictures.FileLabel(PictureSource::Kind::kCylinder, h.picture),
                         h.picture_line};
  // A file of the author's takes the place of the built-in picture, which
  // is weighed before it is drawn.
  const int64_t taken = what.file.empty() ? predicted : 0;
  budget.Spend(in, taken, what, PictureSize::Counted(taken));
  const std::optional<DeferredPicture> picture = budget.Weighed(in, what, [&](int64_t left) {
    return pictures.Cylinder(h.picture, h.x1, h.y1, h.x2, h.y2, left + taken);
  });
  if (!picture) {
    // The built-in picture of the name, asked for a shape it is not drawn
    // in: said of the ends as given, its length in 64 bits (one end at
    // -2147483648 lies 2,147,483,748 pixels from one at 100, not the
    // 2,000,000,000 that bringing it within reach leaves).
    const auto [gx1, gy1, gx2, gy2] = h.given;
    const std::string why = what.file.empty() && pictures.MayHave(PictureSource::Kind::kCylinder, h.picture)
                                ? BuiltinCylinderRefusal(h.picture, gx1, gy1, gx2, gy2)
                                : "";
    if (!why.empty()) {
      const CornerRefusal refused = RefusedCorners(h, why);
      in.FailFor(h.Object(), refused.line, refused.why);
    }
    throw PictureMissing(pictures, PictureSource::Kind::kCylinder, h.picture, h.Object(), h.picture_line);
  }
  budget.Settle(in, *picture, taken, what);
  auto cylinder = std::make_unique<Cylinder>(Pixels(pictures, *picture), h.x1, h.y1, h.x2, h.y2);
  const int gases = in.Count();
  for (int i = 0; i < gases; ++i) {
    if (in.Text() == kGasMarker) cylinder->AddGas(ReadGas(in));
  }
  const int pistons = in.Count();
  partitions.Add(in, pistons);
  // The piston and its arrows follow the cylinder's axis.
  const bool upright = h.x1 == h.x2;
  if (pistons > 0 && !upright && h.y1 != h.y2)
    in.Fail("斜放的汽缸不能装活塞");
  const auto [piston_name, first_arrow, second_arrow] = PistonPictures(h);
  for (int i = 0; i < pistons; ++i) {
    const std::string name = in.Text();
    const std::string object = "活塞" + QuotedName(name);
    // Each piston draws its own copies: a bound player must carry them all.
    const auto stock = [&](const char* picture) {
      const PictureName what{object + "的图片", std::string("quota:") + picture + ".bmp", in.Line()};
      const std::optional<DeferredPicture> b =
          budget.Weighed(in, what, [&](int64_t left) { return pictures.Stock(picture, left); });
      // Its file is there (a picture the player cannot have was refused
      // before the cylinder): it is said as the cylinder's own would be.
      if (!b) in.FailFor(object, MissingStockPicture(pictures, picture));
      budget.Settle(in, *b, 0, what);
      return Pixels(pictures, *b);
    };
    const gfx::Bitmap piston = stock(piston_name);
    const gfx::Bitmap arrow1 = stock(first_arrow);
    const gfx::Bitmap arrow2 = stock(second_arrow);
    const double length_step = in.Real();
    in.Real();  // a volume step nothing uses
    const int px1 = h.MovedX(in.Int()), py1 = h.MovedY(in.Int()), px2 = h.MovedX(in.Int()), py2 = h.MovedY(in.Int());
    const double area = in.Real();
    const int order = in.Int();
    const int mode = in.Code(0, 2, "力的方向代码");
    const float force = in.Float();
    const bool free = TruncToInt(in.Real()) != 0;
    auto p = std::make_unique<Piston>(cylinder.get(), piston, arrow1, arrow2, px1, py1, px2, py2, area,
                                      length_step);
    p->SetName(name);
    p->SetForce(static_cast<uint8_t>(mode), force);
    p->SetOrder(order);
    p->free = free;
    cylinder->AddPartition(std::move(p));
  }
  cylinder->LinkPartitions();
  Finish(manager, std::move(cylinder), h);
}

void ReadGlassWare(Cursor& in, TManager& manager, const PictureSource& pictures, PictureBudget& budget,
                   PartitionCount& partitions, const VesselHead& h) {
  const int count = in.Count();
  const size_t first_line = in.Line() + 1;
  std::vector<std::string> lines;
  std::vector<Slice> slices;
  std::vector<size_t> slice_lines;
  for (int i = 0; i < count; ++i) {
    lines.push_back(in.Text());
    if (const std::optional<Slice> s = ParseOutlineLine(lines.back())) {
      slices.push_back(*s);
      slice_lines.push_back(first_line + lines.size() - 1);
    }
  }
  // Built-in glass is drawn only when the scene is: its size is weighed now.
  const PictureName what{h.Object() + "的图片", pictures.FileLabel(PictureSource::Kind::kGlass, h.picture),
                         h.picture_line};
  const PictureName mask_what{h.Object() + "的遮罩", pictures.FileLabel(PictureSource::Kind::kGlass, "M" + h.picture),
                              h.picture_line};
  const std::optional<DeferredPicture> picture =
      budget.Weighed(in, what, [&](int64_t left) { return pictures.Glass(h.picture, slices, left); });
  if (!picture) {
    // The built-in picture of the name, asked for an outline it is not drawn to.
    if (what.file.empty() && pictures.MayHave(PictureSource::Kind::kGlass, h.picture)) {
      if (const std::optional<GlassRefusal> far = BuiltinGlassRefusal(h.picture, slices)) {
        in.FailFor(h.Object(), slice_lines[far->slice], text::QuotedValue(lines[slice_lines[far->slice] - first_line]) +
                                                           " 不是有效的轮廓线：" + far->why);
      }
    }
    throw PictureMissing(pictures, PictureSource::Kind::kGlass, h.picture, h.Object(), h.picture_line);
  }
  budget.Spend(in, what, picture->Width(), picture->Height());
  const std::optional<DeferredPicture> mask =
      budget.Weighed(in, mask_what, [&](int64_t left) { return pictures.Glass("M" + h.picture, slices, left); });
  if (!mask) {
    throw PictureMissing(pictures, PictureSource::Kind::kGlass, "M" + h.picture, h.Object() + "的遮罩",
                         h.picture_line);
  }
  budget.Spend(in, mask_what, mask->Width(), mask->Height());
  if (lines.size() <= kMaxOutlineLines && slices.size() != lines.size()) {
    for (const std::string& line : lines) {
      if (!ParseOutlineLine(line)) in.Fail(text::QuotedValue(line) + " 不是有效的轮廓线");
    }
  }
  auto glass = std::make_unique<GlassWare>(*picture, lines, h.x1, h.y1);
  const int gases = in.Count();
  for (int i = 0; i < gases; ++i) {
    if (in.Text() == kGasMarker) {
      glass->AddGas(ReadGas(in));
    } else {
      glass->AddGas(nullptr);
    }
  }
  const int columns = in.Count();
  partitions.Add(in, columns);
  for (int i = 0; i < columns; ++i) {
    const std::string name = in.Text();
    in.Real();
    in.Real();
    for (int k = 0; k < 4; ++k) in.Int();
    in.Real();
    const int first = in.Int(), last = in.Int();
    // Every column cuts itself out of its own copy of the mercury.
    budget.Spend(in, {"水银柱" + QuotedName(name) + "的图片", "", in.Line()}, mask->Width(), mask->Height());
    auto column = std::make_unique<Mercury>(glass.get(), *mask, h.x1, h.y1);
    column->SetName(name);
    column->SetSpan(&glass->outline, first, last);  // a span the outline cannot hold leaves none
    glass->AddPartition(std::move(column));
  }
  glass->LinkPartitions();
  Finish(manager, std::move(glass), h);
}

void ReadVariables(Cursor& in, TManager& manager, VariableNames& names) {
  const int count = in.Count();
  const SceneNames scene(manager);
  size_t terms = 0;
  for (int i = 0; i < count; ++i) {
    const std::string name = in.Text();
    const std::string type = in.Text();
    std::unique_ptr<Variable> v;
    if (type == kSystemVariable) {
      const int code = in.Code(1, 5, "物理量代码");
      v = std::make_unique<Variable>(scene.Gas(in.Text()), code);
    } else if (type == kUserVariable) {
      v = std::make_unique<Variable>();
      const std::string& formula = in.Text();
      if (const std::string breach = FormulaBoundsBreach(formula); !breach.empty()) in.Fail(breach);
      // A formula the table cannot hold would read 0 for good.
      const FormulaSize size = MeasureFormula(formula);
      if (size.rows > kFormulaRows) in.Fail(text::CFormat("公式拆开超过 %zu 个子式", kFormulaRows));
      terms += size.rows + size.names;
      if (terms > kMaxFormulaTerms) {
        in.Fail(text::CFormat("所有公式的子式和变量名合计超过 %zu 个", kMaxFormulaTerms));
      }
      // Only the variables read so far can be named.
      v->SetFormula(manager.GetVariables(), formula);
    } else {
      continue;
    }
    if (!names.Add(name)) in.Fail(text::CFormat("变量超过 %zu 个", VariableNames::kCapacity));
    v->SetName(name);
    manager.AddVariable(std::move(v));
  }
}

void ReadCurves(Cursor& in, TManager& manager, const PictureSource& pictures, PictureBudget& budget) {
  const int count = in.Count();
  for (int i = 0; i < count; ++i) {
    const auto back_colour = static_cast<gfx::Color>(in.Int());
    // Each curve plots into a picture of its own, drawn at every tick.
    budget.Spend(in, {text::CFormat("第 %d 条曲线的图", i + 1), "", in.Line()}, kCurveSize, kCurveSize);
    const auto axis_colour = static_cast<gfx::Color>(in.Int());
    const bool grid = in.Flag(), transparent = in.Flag(), automatic = in.Flag();
    const int x = in.Place(), y = in.Place();
    const double x_start = in.Real(), y_start = in.Real(), x_scale = in.Real(), y_scale = in.Real();
    const int pairs = in.Count();
    if (pairs > kCurveMaxPairs) in.Fail(text::CFormat("一条曲线最多 %d 对变量，这里有 %d 对", kCurveMaxPairs, pairs));
    std::vector<gfx::Color> colours;
    std::vector<std::pair<Variable*, Variable*>> plotted;
    for (int k = 0; k < pairs; ++k) {
      colours.push_back(static_cast<gfx::Color>(in.Int()));
      Variable* xv = manager.FindVariable(in.Text());
      Variable* yv = manager.FindVariable(in.Text());
      if (xv && yv) plotted.emplace_back(xv, yv);
    }
    // A curve draws its picture as it is made: a document only weighed
    // makes none.
    if (pictures.Weighs()) continue;
    auto curve = std::make_unique<Curve>();
    curve->back_colour = back_colour;
    curve->axis_colour = axis_colour;
    curve->MoveBy(x, y);
    curve->SetGrid(grid);
    curve->SetTransparent(transparent);
    curve->SetRanges(x_start, x_start + kCurveRange * x_scale, y_start, y_start + kCurveRange * y_scale);
    curve->SetAutoRange(automatic);
    for (size_t k = 0; k < colours.size(); ++k) curve->pair_colour[k] = colours[k];
    for (const auto& [xv, yv] : plotted) {
      curve->AddXVariable(xv);
      curve->AddYVariable(yv);
    }
    curve->SampleValues();
    manager.AddCurve(std::move(curve));
  }
}

void ReadAnnotations(Cursor& in, TManager& manager) {
  const int count = in.Count();
  if (count > kMaxNotes) in.Fail(text::CFormat("注释超过 %d 个", kMaxNotes));
  size_t all_lines = 0, all_bytes = 0, field_lines = 0, field_bytes = 0;
  gfx::Font font;  // one working font for every record
  for (int i = 0; i < count; ++i) {
    const int x = in.Place(), y = in.Place();
    font.charset = in.Int();
    font.color = static_cast<gfx::Color>(in.Int());
    font.SetHeight(in.Int());
    font.pitch = in.Int();
    // A size past what the font dialog takes is drawn at its largest: the
    // document opens as it did.
    font.SetSize(NoteFontPoints(in.Int()));
    font.style = 0;
    const unsigned styles[] = {gfx::kFontBold, gfx::kFontItalic, gfx::kFontUnderline, gfx::kFontStrikeOut};
    for (unsigned style : styles) {
      if (in.Text() == "1") font.style |= style;
    }
    font.name = in.Text();
    const int line_count = in.Count();
    if (line_count > kMaxNoteLines) in.Fail(text::CFormat("一个注释超过 %d 行", kMaxNoteLines));
    const size_t first_line = in.Line() + 1;
    std::vector<std::string> lines(static_cast<size_t>(line_count));
    for (std::string& line : lines) {
      line = in.Text();
      if (++all_lines > kMaxNotesLines) in.Fail(text::CFormat("注释合计超过 %zu 行", kMaxNotesLines));
      const size_t bytes = text::Cp936Length(line);
      if (bytes > kMaxNoteLineBytes) in.Fail(text::CFormat("注释的一行超过 %zu 字节", kMaxNoteLineBytes));
      all_bytes += bytes;
      if (all_bytes > kMaxNotesBytes) in.Fail(text::CFormat("注释合计超过 %zu 字节", kMaxNotesBytes));
    }
    auto note = std::make_unique<BText>();
    note->SetContent(lines, manager.GetVariables(), font);
    for (size_t k = 0; k < lines.size(); ++k) {
      const size_t fields = note->BoundFields(k);
      if (fields == 0) continue;
      if (++field_lines > kMaxFieldLines) {
        in.FailAt(first_line + k, text::CFormat("显示变量的注释行合计超过 %zu 行", kMaxFieldLines));
      }
      field_bytes += text::Cp936Length(note->StrippedLine(k)) + fields * kShownNumberWidest;
      if (field_bytes > kMaxFieldLinesBytes) {
        in.FailAt(first_line + k, text::CFormat("显示变量的注释行合计超过 %zu 字节（每个变量域按 %zu 字节计）",
                                                kMaxFieldLinesBytes, kShownNumberWidest));
      }
    }
    note->MoveBy(x, y);
    manager.AddText(std::move(note));
  }
}

void ReadRods(Cursor& in, TManager& manager, const PictureSource& pictures, PictureBudget& budget) {
  const int count = in.Count();
  const SceneNames scene(manager);
  for (int i = 0; i < count; ++i) {
    const std::string name = in.Text();
    const size_t first_line = in.Line();
    const std::string picture_name = in.Text();
    const std::string first = in.Text(), second = in.Text(), gas = in.Text();
    const std::string object = "连接杆" + QuotedName(name);
    const PictureName what{object + "的图片", pictures.FileLabel(PictureSource::Kind::kStock, picture_name),
                           first_line + 1};
    const std::optional<DeferredPicture> picture =
        budget.Weighed(in, what, [&](int64_t left) { return pictures.Stock(picture_name, left); });
    if (!picture) throw PictureMissing(pictures, PictureSource::Kind::kStock, picture_name, object, first_line + 1);
    const SceneNames::Part part1 = scene.Partition(first), part2 = scene.Partition(second);
    Compart* p1 = part1.partition;
    Compart* p2 = part2.partition;
    if (!p1 || !p2) {
      const bool first_missing = !p1;
      throw StopReading{{kMsgCannotCreate, kCaptionError, sys::Icon::Error,
                         "找不到它连接的活塞" + QuotedName(first_missing ? first : second) +
                             Where(object, first_line + (first_missing ? 2 : 3))}};
    }
    // Sized to the gap between the pistons, as weighed.
    gfx::Bitmap rod_picture = Pixels(pictures, *picture);
    int width = picture->Width(), height = picture->Height();
    const auto size_to = [&](bool upright, double gap) {
      const int length = TruncToInt(gap - 7);
      (upright ? height : width) = RodPictureLength(length);
      if (!pictures.Weighs()) SizeRodPicture(rod_picture, upright, length);
    };
    if (p1->x1 == p1->x2) size_to(true, std::fabs(p1->y1 - p2->y1));
    if (p1->y1 == p1->y2) size_to(false, std::fabs(p1->x1 - p2->x1));
    budget.Settle(in, width, height, 0, what);
    auto rod = std::make_unique<Pole>(gas == kNoGas ? nullptr : scene.Gas(gas), rod_picture);
    rod->picture_name = picture_name;
    rod->SetName(name);
    // A rod its pistons cannot take would hang in the scene joined to
    // nothing, or to one piston that does not know it: it is left out.
    if (!rod->Attach(p1, p2)) continue;
    manager.first_vessels.push_back(part1.vessel);
    manager.second_vessels.push_back(part2.vessel);
    manager.linked_rods.push_back(rod.get());
    manager.AddRod(std::move(rod));
  }
}

void Read(Cursor& in, TManager& manager, const PictureSource& pictures, VariableNames& names) {
  PictureBudget budget;
  PartitionCount partitions;
  manager.format = in.Real();
  if (manager.format < 2.0) {
    throw StopReading{{kMsgOldVersion, kCaptionNotice, sys::Icon::Information,
                       "格式 " + text::QuotedValue(in.Last()) + " 早于 2.0（第 1 行）"}};
  }
  in.Text();
  manager.background_colour = static_cast<gfx::Color>(in.Int());
  const int vessels = in.Count();
  for (int i = 0; i < vessels; ++i) {
    VesselHead h;
    h.kind = in.Text();
    h.name = in.Text();
    h.picture = in.Text();
    h.picture_line = in.Line();
    const int x1 = in.Int(), y1 = in.Int(), x2 = in.Int(), y2 = in.Int();
    h.given = {x1, y1, x2, y2};
    // A glass vessel stands at its first end alone.
    const bool glass = h.kind == "GlassWare";
    h.shift_x = ShiftWithin(x1, glass ? x1 : x2);
    h.shift_y = ShiftWithin(y1, glass ? y1 : y2);
    h.x1 = WithinReach(h.MovedX(x1));
    h.y1 = WithinReach(h.MovedY(y1));
    h.x2 = WithinReach(h.MovedX(x2));
    h.y2 = WithinReach(h.MovedY(y2));
    in.Flag();
    if (h.kind == "Cylinder") {
      ReadCylinder(in, manager, pictures, budget, partitions, h);
    } else if (h.kind == "GlassWare") {
      ReadGlassWare(in, manager, pictures, budget, partitions, h);
    } else {
      in.Fail(text::QuotedValue(h.kind) + " 不是容器的种类");
    }
  }
  ReadVariables(in, manager, names);
  ReadCurves(in, manager, pictures, budget);
  ReadAnnotations(in, manager);
  ReadRods(in, manager, pictures, budget);
}

ReadResult ReadOnce(TManager& manager, std::string text, const PictureSource& pictures, VariableNames& names) {
  ReadResult result;
  manager.Clear();
  const size_t names_before = names.Count();
  Cursor in(std::move(text));
  try {
    Read(in, manager, pictures, names);
  } catch (const StopReading& stop) {
    result.messages.push_back(stop.message);
  } catch (const DocumentError& e) {
    manager.Clear();
    names.Truncate(names_before);
    result.error = e.what();
    result.ended_at_line = e.ended_at_line;
    result.refused_at_last_line = e.ended_at_line == 0 && in.AtEnd();
  }
  return result;
}

}  // namespace

namespace {

ReadResult LoadText(TManager& manager, std::string_view cp936_text, const PictureSource& pictures,
                    VariableNames& names) {
  std::string text = text::FromCp936(cp936_text);
  if (!pictures.Weighs()) {
    // The whole document is first read with its pictures weighed, none
    // decoded or drawn: a photo a cylinder takes was decoded whole before a
    // piston after it passed the bound. What that reading refuses is
    // refused so; whatever it reads is read again, its pictures made.
    const size_t names_before = names.Count();
    const ReadResult weighed = ReadOnce(manager, text, pictures.Weighing(), names);
    if (!weighed.error.empty()) return weighed;
    names.Truncate(names_before);
  }
  return ReadOnce(manager, std::move(text), pictures, names);
}

}  // namespace

ReadResult LoadFromText(TManager& manager, std::string_view cp936_text, const PictureSource& pictures,
                        VariableNames& names) {
  const size_t names_before = names.Count();
  ReadResult result = LoadText(manager, cp936_text, pictures, names);
  // Another lab's lesson stumbles at its first line: said for what it is,
  // and nothing of it kept.
  if (!result.Complete()) {
    if (auto other = io::AnotherLabsLesson(cp936_text.substr(0, io::kLessonStartBytes), io::kHeatLab)) {
      manager.Clear();
      names.Truncate(names_before);
      result = ReadResult{};
      result.error = std::move(*other);
    }
  }
  return result;
}

RodCommandPicture TakeRodCommandPicture(const PictureSource& pictures, const std::string& name) {
  RodCommandPicture out;
  const PictureName what{kRodCommandObject, pictures.FileLabel(PictureSource::Kind::kStock, name), 0};
  std::optional<DeferredPicture> picture;
  try {
    picture = pictures.Stock(name, kMaxScenePixels);
  } catch (const PictureTooLarge& claim) {
    out.read.error = TooLargeWords(what, PictureSize::Claimed(claim.pixels)) + Where(what.object + "的图片", 0);
    return out;
  }
  if (!picture) {
    out.read.messages.push_back(PictureMissing(pictures, PictureSource::Kind::kStock, name, what.object, 0).message);
    return out;
  }
  out.picture = Pixels(pictures, *picture);
  return out;
}

StockPictures RodCommandPictures(PictureSource pictures) {
  return [pictures = std::move(pictures)](const std::string& name, std::string& why) -> std::optional<gfx::Bitmap> {
    RodCommandPicture taken = TakeRodCommandPicture(pictures, name);
    if (taken.read.Complete()) return std::move(taken.picture);
    why = taken.read.error.empty() ? taken.read.messages.front().Shown() : taken.read.error;
    return std::nullopt;
  };
}

ReadResult LoadFromFile(TManager& manager, const std::string& path, const PictureSource& pictures,
                        VariableNames& names) {
  const io::LimitedFile file = io::ReadFileAtMost(path, kMaxDocumentBytes);
  if (file.status != io::LimitedRead::kRead) {
    manager.Clear();
    ReadResult result;
    // The document a payload unpacked: its copy's name would mean nothing.
    // A read the process's ending stopped is said as the ending.
    result.error = file.status == io::LimitedRead::kTooLarge ? WithReason(kMsgOpenError, DocumentPastBound("", file.size))
                   : io::detail::EndingBegun()               ? tool_messages::CannotRead(path)
                                                             : "无法打开文件 \"" + path + "\"";
    return result;
  }
  return LoadFromText(manager, std::string_view(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size()),
                      pictures, names);
}

}  // namespace thermal
