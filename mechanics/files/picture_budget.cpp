#include "mechanics/files/picture_budget.h"

#include <algorithm>
#include <string_view>

#include "mechanics/files/experiment_io.h"
#include "mechanics/files/leading_counts.h"
#include "mechanics/model/model.h"
#include "platform/gfx/picture.h"
#include "platform/io/files.h"
#include "platform/sys/interaction.h"
#include "platform/sys/tr.h"
#include "platform/text/pixel_words.h"

namespace mech {

namespace {

uint64_t Area(const FunGraphSize& f) {
  return uint64_t(std::max(f.width, 0)) * uint64_t(std::max(f.height, 0));
}

// One picture as a reader meets it: its file, or its size alone for a
// function object's bitmap and for a picture weighed before it is made;
// What() says which it is to the user.
struct FoundPicture {
  enum Kind { kObjectPicture, kObjectGif, kBackground, kFunGraph } kind;
  int index = 0;
  std::span<const uint8_t> bytes;
  uint64_t area = 0;  // without bytes
  bool changed = false;
  gfx::PictureWeights Weight() const {
    return bytes.empty() ? gfx::PictureWeights{area, area} : gfx::WeighPicture(bytes);
  }
};

std::string What(const FoundPicture& p, const Model& model) {
  switch (p.kind) {
    case FoundPicture::kObjectPicture:
      return MovingObjectWords(p.index, model) + "的图片";
    case FoundPicture::kObjectGif:
      return MovingObjectWords(p.index, model) + "的 GIF 动画";
    case FoundPicture::kBackground:
      return "底图";
    case FoundPicture::kFunGraph:
      return "曲线对象" + std::to_string(p.index + 1) + "的图";
  }
  return {};
}

// Every picture of `model`, in the order a reader meets them: `saved` false
// visits everything the media hold, as a reader does; true only what a save
// of it stores, with `c` made. Function objects count by their bitmaps'
// sizes up to the first free one; the slots after it hold a fresh bitmap
// each, the same for every experiment, which no teacher placed and no
// budget of theirs pays for.
template <class Visit>
void EachPicture(const Model& model, const ExperimentMedia& media, bool saved, const PictureChange& c,
                 Visit&& visit) {
  for (int i = 0; i < kMaxMovingObjects; ++i) {
    const bool changed = i == c.object && c.record;
    const std::span<const uint8_t> bitmap = changed ? c.bitmap : media.objects[i].bitmap;
    const uint64_t bitmap_area = changed ? c.bitmap_pixels : 0;
    const std::span<const uint8_t> gif = changed ? c.gif : media.objects[i].gif;
    if (!saved) {
      visit(FoundPicture{FoundPicture::kObjectPicture, i, bitmap, bitmap_area, changed});
      visit(FoundPicture{FoundPicture::kObjectGif, i, gif, 0, changed});
      continue;
    }
    const S_OBJ& o = changed ? *c.record : model.objects[i];
    if (o.kind == 0) break;  // the file keeps the objects before the first free slot
    if (o.has_picture != 1) continue;
    visit(FoundPicture{FoundPicture::kObjectPicture, i, bitmap, bitmap_area, changed});
    if (IsGifName(o.picture_file)) visit(FoundPicture{FoundPicture::kObjectGif, i, gif, 0, changed});
  }
  if (c.background)
    visit(FoundPicture{FoundPicture::kBackground, 0, *c.background, 0, true});
  else if (!saved || media.background_mode != kNoBackground)
    visit(FoundPicture{FoundPicture::kBackground, 0, media.background, 0, false});
  const int used = LeadingFunGraphs(model);
  for (int i = 0; i < used; ++i) {
    const FunGraphSize size = i == c.fun_graph ? c.fun_graph_size : media.fun_graph_sizes[i];
    visit(FoundPicture{FoundPicture::kFunGraph, i, {}, Area(size), i == c.fun_graph});
  }
}

uint64_t Sum(const Model& model, const ExperimentMedia& media, bool saved, const PictureChange& c) {
  uint64_t pixels = 0;
  EachPicture(model, media, saved, c, [&](const FoundPicture& p) { pixels += p.Weight().kept; });
  return pixels;
}

// "…解码时要占 X 万像素，一张图片最多 6710.8 万像素", for a picture whose
// decode would hold more than any may.
std::string DecodeWords(const std::string& what, uint64_t decoding) {
  return what + "解码时要占 " + text::PixelWordsAgainst(decoding, kMaxPictureDecodingPixels) + "，一张图片最多 " +
         text::PixelBoundWords(kMaxPictureDecodingPixels);
}

// What is refused of the pictures `EachPicture` visits, in words without
// their full stop; empty when nothing is.
struct Refused {
  bool decode = false;  // a single picture's decode, not the pictures together
  std::string words;
};
Refused Refusal(const Model& model, const ExperimentMedia& media, bool saved) {
  Refused r;
  uint64_t total = 0, largest = 0;
  std::string largest_what;
  EachPicture(model, media, saved, {}, [&](const FoundPicture& p) {
    if (r.decode) return;
    const gfx::PictureWeights weight = p.Weight();
    if (weight.decoding > kMaxPictureDecodingPixels) {
      r = {true, DecodeWords(What(p, model), weight.decoding)};
      return;
    }
    total += weight.kept;
    if (weight.kept > largest) {
      largest = weight.kept;
      largest_what = What(p, model);
    }
  });
  if (!r.decode && !PicturesFit(total))
    r.words = "图片合计 " + text::PixelWordsAgainst(total, kMaxPicturePixels) + "，其中最大的是" + largest_what +
              "，有 " + text::PixelPartWords(largest, kMaxPicturePixels);
  return r;
}

// The largest picture file a save of `model` stores, by its bytes, in words
// naming it and its file where that is known ("运动对象2（小车）的图片“car.gif”，
// 有 N 字节"); empty when the experiment stores no picture file.
std::string LargestPictureFileWords(const Model& model, const ExperimentMedia& media) {
  size_t largest = 0;
  std::string words;
  EachPicture(model, media, true, {}, [&](const FoundPicture& p) {
    if (p.bytes.size() <= largest) return;
    largest = p.bytes.size();
    const std::string& file = p.kind == FoundPicture::kBackground ? model.background_picture_file
                              : p.kind == FoundPicture::kFunGraph ? std::string()
                                                                  : model.objects[p.index].picture_file;
    const std::string name = io::NameOf(io::FromStoredPath(file));
    words = What(p, model) + (name.empty() ? "" : "“" + name + "”") + "，有 " + std::to_string(largest) + " 字节";
  });
  return words;
}

}  // namespace

std::string MovingObjectWords(int slot, const Model& model) {
  std::string words = "运动对象" + std::to_string(slot + 1);
  // The editor names the objects it makes by their place: such a name is
  // said once.
  const std::string& name = model.objects[slot].name;
  if (!name.empty() && name != words) words += "（" + name + "）";
  return words;
}

std::string PicturesCheck::Words() const {
  if (fits) return {};
  return decode ? why : PictureBudgetWords() + "。\n" + why;
}

uint64_t PicturePixels(const Model& model, const ExperimentMedia& media) { return Sum(model, media, false, {}); }

uint64_t SavedPicturePixels(const Model& model, const ExperimentMedia& media, const PictureChange& change) {
  return Sum(model, media, true, change);
}

PicturesCheck CheckChangedPictures(const Model& model, const ExperimentMedia& media, const PictureChange& change,
                                   const std::string& what) {
  uint64_t total = 0, taken = 0, decoding = 0, curves = 0;
  EachPicture(model, media, true, change, [&](const FoundPicture& p) {
    const gfx::PictureWeights weight = p.Weight();
    total += weight.kept;
    if (!p.changed) {
      if (p.kind == FoundPicture::kFunGraph) curves += weight.kept;
      return;
    }
    taken += weight.kept;
    decoding = std::max(decoding, weight.decoding);
  });
  if (decoding > kMaxPictureDecodingPixels) return {false, true, DecodeWords(what, decoding) + "。"};
  if (PicturesFit(total)) return {};
  // The curve objects' plots are pictures the teacher may not think of as such.
  const std::string of_which =
      curves > 0 ? "（其中曲线对象的图 " + text::PixelPartWords(curves, kMaxPicturePixels) + "）" : "";
  return {false, false,
          what + "有 " + text::PixelPartWords(taken, kMaxPicturePixels) + "，实验中的其他图片已有 " +
              text::PixelPartWords(total - taken, kMaxPicturePixels) + of_which + "。"};
}

PicturesCheck ObjectPicturesFit(const Model& model, const ExperimentMedia& media, int slot, const S_OBJ& record,
                                std::span<const uint8_t> bitmap, std::span<const uint8_t> gif,
                                const std::string& what) {
  PictureChange change;
  change.object = slot;
  change.record = &record;
  change.bitmap = bitmap;
  change.gif = gif;
  return CheckChangedPictures(model, media, change, what);
}

std::string DecodeRefusal(std::span<const uint8_t> file, const std::string& what) {
  const uint64_t decoding = gfx::DecodingPixels(file);
  return decoding > kMaxPictureDecodingPixels ? DecodeWords(what, decoding) + "。" : std::string();
}

std::string PicturesRefusal(const Model& model, const ExperimentMedia& media) {
  const Refused r = Refusal(model, media, false);
  if (r.words.empty()) return {};
  return r.decode ? r.words + "。" : PictureBudgetWords() + "：" + r.words + "。";
}

std::string PictureBudgetWords() { return "实验中所有图片合计不能超过 " + text::PixelBoundWords(kMaxPicturePixels); }

bool RefusedForPictures(const Model& model, const ExperimentMedia& media, size_t experiment_bytes,
                        const std::string& action) {
  std::string why;
  if (const Refused r = Refusal(model, media, true); r.decode)
    why = r.words + "，不能" + action + "。";
  else if (!r.words.empty())
    why = PictureBudgetWords() + "，不能" + action + "。\n" + r.words + "。";
  else if (experiment_bytes > kMaxExperimentFileBytes) {
    // The sentence every refusal of an experiment's size says, its full
    // stop giving way to the largest picture file when there is one.
    why = "实验中的图片文件太大，不能" + action + "。\n" + ExperimentSizeWords("实验", experiment_bytes);
    const std::string largest = LargestPictureFileWords(model, media);
    if (!largest.empty()) why = why.substr(0, why.size() - std::string_view("。").size()) + "；其中最大的是" + largest + "。";
  }
  else
    return false;
  sys::Ui().MessageBox(why, sys::Tr(2, "提示"), sys::Buttons::Ok);
  return true;
}

void SayBackgroundNotTaken(const ExperimentMedia& media, const std::string& output) {
  if (media.background_not_taken.empty()) return;
  sys::Ui().MessageBox(media.background_not_taken + "\n" + output + "里没有这张底图。", sys::Tr(2, "提示"),
                       sys::Buttons::Ok);
}

}  // namespace mech
