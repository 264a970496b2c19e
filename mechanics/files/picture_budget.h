#pragma once
// What an experiment's pictures weigh together. The readers hold a file to
// kMaxPicturePixels, and each picture's decode to kMaxPictureDecodingPixels,
// before they decode a picture; the editor holds the
// experiment to the same weight, by the same weighing, before it takes a
// picture in and before it writes a file, so that nothing it keeps or saves
// is a file its readers refuse.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "mechanics/files/experiment_media.h"
#include "mechanics/files/file_limits.h"

namespace mech {

// Moving object `slot` as the user is told of its pictures: "运动对象2（小车）",
// or "运动对象2" when that is its name too.
std::string MovingObjectWords(int slot, const Model& model);

// The largest function-object bitmap a file may give, each way.
inline constexpr int32_t kMaxFunGraphSide = 4096;
// The largest picture the editor and the object dialog make for an object
// (a shaded ball, the wood of a plate, a slope or a slider), each way,
// whatever size the object stores.
inline constexpr int kMaxMadePictureSide = 4096;

// A change an experiment is weighed with before it is made. What it does not
// name is weighed as the model and the media hold it.
struct PictureChange {
  // Moving object `object` becomes `record`, holding these pictures (their
  // bytes as the media would hold them). A picture file not yet decoded
  // gives its bitmap's pixels instead of its bytes.
  int object = -1;
  const S_OBJ* record = nullptr;
  std::span<const uint8_t> bitmap, gif;
  uint64_t bitmap_pixels = 0;  // with no bitmap bytes
  // A picture file placed as the background.
  const std::vector<uint8_t>* background = nullptr;
  // Function object `fun_graph`'s bitmap at another size.
  int fun_graph = -1;
  FunGraphSize fun_graph_size;
};

// Every picture `media` hold, each by the size its headers claim
// (gfx::ClaimedPixels), and the bitmap of each function object of `model`
// before its first free one by its size: what a reader weighs of the
// pictures it has just read. The slots after those hold a fresh bitmap
// (FunGraphSize) each whatever the file, kMaxFunGraphs of them at most, and
// are no part of the weight.
uint64_t PicturePixels(const Model& model, const ExperimentMedia& media);

// The same weighing of what a save of `model` stores: the pictures of the
// objects before the first free slot that show one (the GIF only under a GIF
// name), the background while it is placed and each used function object's
// bitmap, as a reader of the file will find them. A picture the save
// converts is weighed as it is held, which is never less than what is
// written.
uint64_t SavedPicturePixels(const Model& model, const ExperimentMedia& media,
                            const PictureChange& change = {});

inline bool PicturesFit(uint64_t pixels) { return pixels <= kMaxPicturePixels; }

// Whether the pictures of an experiment fit, and when they do not, why, in
// words for the user.
struct PicturesCheck {
  bool fits = true;
  bool decode = false;  // refused for what a single decode would hold, not for the pictures together
  std::string why;      // which picture, what it weighs, and against what
  // What the user is told: PictureBudgetWords and why, or why alone for a decode.
  std::string Words() const;
};

// Whether a save of `model` still fits with `change` made, the changed
// picture weighed first against kMaxPictureDecodingPixels and then with
// the others; `what` names it for the user ("这个图片").
PicturesCheck CheckChangedPictures(const Model& model, const ExperimentMedia& media, const PictureChange& change,
                                   const std::string& what);

// Whether a save of `model` still fits with moving object `slot` made
// `record`, holding these pictures (the bytes the media would hold).
PicturesCheck ObjectPicturesFit(const Model& model, const ExperimentMedia& media, int slot, const S_OBJ& record,
                                std::span<const uint8_t> bitmap, std::span<const uint8_t> gif,
                                const std::string& what = "这个运动对象的图片");

// Why a picture file is refused before it is decoded when its decode
// would hold more than kMaxPictureDecodingPixels, in words for the user naming it `what`
// ("这个图片解码时要占 … 万像素，一张图片最多 … 万像素。"); empty when it
// would not.
std::string DecodeRefusal(std::span<const uint8_t> file, const std::string& what);

// What a reader of `model` and `media` refuses of their pictures, in words
// for the user: the first picture whose decode would hold more than
// kMaxPictureDecodingPixels (which one, what it would hold and the bound),
// or else pictures that pass kMaxPicturePixels together (the largest of
// them, the total and the bound). Empty when the reader takes them.
std::string PicturesRefusal(const Model& model, const ExperimentMedia& media);

// "实验中所有图片合计不能超过 4000 万像素": what every refusal for the
// pictures' weight tells the user.
std::string PictureBudgetWords();

// After a writer wrote a lesson whose 2.00 background was not taken
// (ExperimentMedia::background_not_taken): why, and that `output` ("保存的实验",
// "编译出的播放器", "网络课件") has no background, in a box; nothing else.
void SayBackgroundNotTaken(const ExperimentMedia& media, const std::string& output);

// Before a save, a compile or a courseware is written: when the pictures a
// reader would find in it pass kMaxPicturePixels (or one of them what a
// decode may hold), or the experiment would be larger than any experiment
// file, the user is told that it cannot be `action` ("保存"), and why (for
// the file's size: the largest picture file in it, by its name), and true
// is returned; nothing is written then.
bool RefusedForPictures(const Model& model, const ExperimentMedia& media, size_t experiment_bytes,
                        const std::string& action);

}  // namespace mech
