/*
 * Gets an experiment's drawing surfaces ready from the picture bytes it carries. PrepareSurfaces
 * walks the objects, decodes a still picture or animation directly or through a share, then sets
 * the transparent colour or draws a shaded ball instead. The background and the function plots
 * follow. Pictures that fail are described in the caller's optional list as they are met, so its
 * order is that of the decoding. Transparency and ball placement are written into the model as
 * well as the bitmaps, so the two must be used together.
 */
#include "mechanics/render/scene_media.h"

#include <algorithm>
#include <optional>

#include "mechanics/files/picture_budget.h"
#include "mechanics/files/picture_words.h"
#include "platform/gfx/gif.h"
#include "platform/gfx/picture.h"
#include "platform/gfx/picture_share.h"

namespace mech {

namespace {

// The shaded ball, only its disc drawn: black is left out around it.
void ShadedBall(Model& model, int i, gfx::Bitmap& b) {
  S_OBJ& o = model.objects[i];
  DrawBallPicture(model, i, b);
  // Stored in the model too because KeyOpenedPicture copies this field into the bitmap after
  // calling here; a colour left from before would replace the black key.
  o.pic_back_color = 0;
  o.transparent = 1;
  b.transparent = true;
  b.transparent_color = gfx::clBlack;
}

// Why a picture the experiment carries was not decoded: not a kind it
// takes, more than a decode may hold, or damaged (a JPEG as its decoder
// found it).
std::string LeftOutWords(std::span<const uint8_t> bytes, std::optional<gfx::JpegFailure> jpeg_failure) {
  // The first reason that applies wins: kind, then decode limit, then damage. The decoder's own
  // JPEG finding is used only when the bytes really look like a JPEG; other cases get the general
  // words for their type.
  if (std::string why = KindNotTakenWords(bytes); !why.empty()) return why;
  if (std::string why = DecodeRefusal(bytes, "这个图片"); !why.empty()) return why;
  const gfx::PictureType type = gfx::SniffPictureType(bytes);
  if (type == gfx::PictureType::Jpeg && jpeg_failure) return UndecodedJpegWords(*jpeg_failure);
  return UndecodedPictureWords(type);
}

// A picture left out, or a JPEG drawn only as far as its data went, is
// said: what the decoder found is in `notes`.
void TellDecoded(std::vector<std::string>* left_out, const std::string& what, std::span<const uint8_t> bytes,
                 bool decoded, const gfx::PictureNotes& notes) {
  // A null list turns reporting off, and a picture decoded whole adds nothing.
  if (!left_out) return;
  if (!decoded)
    left_out->push_back(what + "没有画出：" + LeftOutWords(bytes, notes.jpeg_failure));
  else if (notes.cut_short)
    left_out->push_back(what + kDrawnInPartWords + CutJpegWords());
}

}  // namespace

std::optional<gfx::Bitmap> DecodeCarriedPicture(std::span<const uint8_t> bytes, const std::string& what,
                                                std::vector<std::string>* left_out) {
  gfx::PictureNotes notes;
  std::optional<gfx::Bitmap> picture = gfx::LoadPicture(bytes, &notes);
  TellDecoded(left_out, what, bytes, picture.has_value(), notes);
  return picture;
}

std::optional<gfx::GifImage> DecodeCarriedGif(std::span<const uint8_t> bytes, const std::string& what,
                                              std::vector<std::string>* left_out) {
  gfx::GifImage gif;
  if (gif.LoadFromBytes(bytes)) return gif;
  // No notes come from the GIF decoder here, so the reason is worked out from the bytes alone.
  TellDecoded(left_out, what, bytes, false, {});
  return std::nullopt;
}

std::string ObjectPictureWords(int slot, const Model& model) { return MovingObjectWords(slot, model) + "的图片"; }
std::string ObjectGifWords(int slot, const Model& model) { return MovingObjectWords(slot, model) + "的 GIF 动画"; }

std::string JoinLeftOut(const std::vector<std::string>& left_out) {
  std::string line;
  // The separator goes in only once something is there: "a" and "b" give "a b", and an empty list
  // gives an empty line.
  for (const std::string& words : left_out) line += (line.empty() ? "" : " ") + words;
  return line;
}

void KeyOpenedPicture(Model& model, int i, gfx::Bitmap& b) {
  S_OBJ& o = model.objects[i];
  // Tests the model's flag, not whether `b` holds pixels: with the flag at 0, whatever `b` held is
  // drawn over, for any kind of object.
  if (o.has_picture == 0) ShadedBall(model, i, b);
  if (o.has_picture != 0 || o.kind == kBall) {
    b.transparent = true;
    b.transparent_color = static_cast<gfx::Color>(o.pic_back_color);
  }
  // A block's texture is turned to its slope and a wedge's cut to its
  // triangle on white paper, whatever the object's own switch says.
  if (o.kind == kSlider || o.kind == kSlope) {
    b.transparent = true;
    b.transparent_color = gfx::clWhite;
  }
}

namespace {

// Whether PrepareSurfaces decodes the object's picture or animation.
bool ObjectShowsPicture(const Model& model, const ExperimentMedia& media, int i, bool gif) {
  // Both are needed: bytes carried by an object whose flag is 0 are ignored, and a flag without
  // bytes decodes nothing.
  const ObjectPicture& m = media.objects[i];
  return model.objects[i].has_picture != 0 && !(gif ? m.gif : m.bitmap).empty();
}

}  // namespace

MediaPictureKeys KeyMediaPictures(const Model& model, const ExperimentMedia& media) {
  MediaPictureKeys keys;
  // Objects fill the slots from 0, and the first with kind 0 ends them. This walk and its tests
  // match those in PrepareSurfaces, so a key exists for just the pictures decoded there; the other
  // entries stay empty.
  for (int i = 0; i < kMaxMovingObjects && model.objects[i].kind != 0; ++i) {
    if (ObjectShowsPicture(model, media, i, false)) keys.bitmaps[i] = gfx::PictureKeyOf(media.objects[i].bitmap);
    if (ObjectShowsPicture(model, media, i, true)) keys.gifs[i] = gfx::PictureKeyOf(media.objects[i].gif);
  }
  if (!media.background.empty()) keys.background = gfx::PictureKeyOf(media.background);
  return keys;
}

void PrepareSurfaces(Model& model, const ExperimentMedia& media, RenderSurfaces& surfaces, gfx::PictureShare* share,
                     std::vector<std::string>* left_out, const MediaPictureKeys* keys) {
  // Through the share as without it, a picture is said as its decoding found it.
  const auto load = [&](std::span<const uint8_t> bytes, const std::optional<gfx::PictureKey>* key,
                        const std::string& what) -> std::optional<gfx::Bitmap> {
    // Keys serve only the share, so they are not looked at here.
    if (!share) return DecodeCarriedPicture(bytes, what, left_out);
    gfx::PictureNotes notes;
    // A key may be missing in two ways, a null pointer (no `keys` given) or an empty optional;
    // either way it is computed from the bytes.
    std::optional<gfx::Bitmap> picture = share->Load(bytes, key && *key ? **key : gfx::PictureKeyOf(bytes), &notes);
    TellDecoded(left_out, what, bytes, picture.has_value(), notes);
    return picture;
  };
  const auto load_gif = [&](std::span<const uint8_t> bytes, const std::optional<gfx::PictureKey>* key,
                            const std::string& what) -> std::optional<gfx::GifImage> {
    if (!share) return DecodeCarriedGif(bytes, what, left_out);
    std::optional<gfx::GifImage> gif = key && *key ? share->LoadGif(bytes, **key) : share->LoadGif(bytes);
    if (!gif) TellDecoded(left_out, what, bytes, false, {});
    return gif;
  };
  for (int i = 0; i < kMaxMovingObjects && model.objects[i].kind != 0; ++i) {
    S_OBJ& o = model.objects[i];
    gfx::Bitmap& b = surfaces.obj_bitmap[i];
    // Surfaces may be filled more than once, so an earlier animation must not outlive its object.
    surfaces.obj_gif[i].reset();
    bool has_picture = false;
    if (ObjectShowsPicture(model, media, i, false)) {
      if (std::optional<gfx::Bitmap> loaded =
              load(media.objects[i].bitmap, keys ? &keys->bitmaps[i] : nullptr, ObjectPictureWords(i, model))) {
        b = std::move(*loaded);
        has_picture = true;
      }
    }
    if (ObjectShowsPicture(model, media, i, true)) {
      if (std::optional<gfx::GifImage> read =
              load_gif(media.objects[i].gif, keys ? &keys->gifs[i] : nullptr, ObjectGifWords(i, model))) {
        auto gif = std::make_unique<gfx::GifImage>(std::move(*read));
        // A decoded still picture takes precedence and the animation is only kept beside it;
        // otherwise frame 0 becomes the object's bitmap. The frame is read before `gif` is moved
        // away below, which leaves the pointer null.
        if (!has_picture && gif->FrameCount() > 0) {
          b = gif->Frame(0);
          has_picture = true;
        }
        surfaces.obj_gif[i] = std::move(gif);
      }
    }
    // The local flag says a picture was decoded, the model's that one is expected. Both unset
    // means the ball is wanted, which KeyOpenedPicture draws. Expected but not decoded needs the
    // direct call below, since KeyOpenedPicture would see the model's flag and draw no ball.
    if (has_picture || o.has_picture == 0) {
      KeyOpenedPicture(model, i, b);
    } else if (o.kind == kBall) {
      ShadedBall(model, i, b);  // in place of a picture that cannot be decoded
    }
    // Objects with a decoded picture keep their stored rectangle. For a ball, a bitmap 41 wide
    // gives left -20 and right 20, as the halves are whole numbers.
    if (has_picture || o.kind != kBall) continue;
    // The ball's disc centred on the object.
    o.pic_left = -(b.Width() / 2);
    o.pic_top = -(b.Height() / 2);
    o.pic_right = b.Width() / 2;
    o.pic_bottom = b.Height() / 2;
  }
  surfaces.background_mode = static_cast<uint8_t>(media.background_mode);
  // Cleared first, so a background that is absent or fails to decode leaves an empty bitmap, not
  // the previous one.
  surfaces.background_picture = gfx::Bitmap();
  if (!media.background.empty()) {
    if (std::optional<gfx::Bitmap> loaded =
            load(media.background, keys ? &keys->background : nullptr, kBackgroundWords))
      surfaces.background_picture = std::move(*loaded);
  }
  if (left_out && !media.background_not_taken.empty()) left_out->push_back(media.background_not_taken);
  PrepareFunGraphPictures(model, media, surfaces);
}

void PrepareFunGraphPictures(Model& model, const ExperimentMedia& media, RenderSurfaces& surfaces) {
  RenderHost plain;
  SceneRenderer renderer(model, surfaces, plain);
  for (int i = 0; i < kMaxFunGraphs; ++i) {
    const FunGraphSize& size = media.fun_graph_sizes[i];
    // Stored sizes come from a file and are held to 0 to 4096: -5 becomes 0 and 9000 becomes 4096.
    // Unused slots are sized too, but only used ones get a frame, which needs the size set first.
    surfaces.fun_bitmap[i].SetSize(std::clamp(size.width, 0, 4096), std::clamp(size.height, 0, 4096));
    if (model.fun_graphs[i].used != 0) renderer.DrawFunGraphFrame(surfaces.fun_bitmap[i], i);
  }
}

void TakeFunGraphSizes(const Model& model, const RenderSurfaces& surfaces, ExperimentMedia& media) {
  // Stops at the first unused slot, unlike PrepareFunGraphPictures, which visits every one. An
  // empty bitmap has no size worth storing, so the size already in `media` stays.
  for (int i = 0; i < kMaxFunGraphs && model.fun_graphs[i].used != 0; ++i) {
    const gfx::Bitmap& b = surfaces.fun_bitmap[i];
    if (!b.Empty()) media.fun_graph_sizes[i] = {b.Width(), b.Height()};
  }
}

}  // namespace mech
