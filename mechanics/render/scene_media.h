#pragma once
// The drawing surfaces an opened experiment needs: its object pictures and
// animated pictures decoded from the bytes the file carried, shaded balls
// for the objects without a picture, the background picture and the
// function-object plots at their stored sizes.
#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "mechanics/files/experiment_media.h"
#include "mechanics/files/picture_words.h"
#include "mechanics/render/scene_view.h"
#include "platform/gfx/gif.h"
#include "platform/gfx/picture_key.h"

namespace gfx {
class PictureShare;
}

namespace mech {

// The keys (gfx::PictureKeyOf) of the picture files PrepareSurfaces decodes
// of an experiment: each object's picture and animation, and the
// background. Worked out once where a page weighs the pictures by them
// before it shares their decoding by them.
struct MediaPictureKeys {
  std::array<std::optional<gfx::PictureKey>, kMaxMovingObjects> bitmaps, gifs;
  std::optional<gfx::PictureKey> background;
};
MediaPictureKeys KeyMediaPictures(const Model& model, const ExperimentMedia& media);

// Fills `surfaces` from the model and its media as the window does after a
// successful open. Objects whose picture cannot be decoded fall back to the
// shaded ball. With `share`, pictures are decoded through it, sharing their
// pixels (an animated GIF its frames) with every other experiment it has
// decoded the same picture file for (the objects of one web page). With
// `left_out`, each picture left out is told there, in words for the user:
// which picture and why ("运动对象1的图片没有画出：这是 PNG 图片，…"). With
// `keys` (KeyMediaPictures of the same model and media), the share takes
// each picture's key from there.
void PrepareSurfaces(Model& model, const ExperimentMedia& media, RenderSurfaces& surfaces,
                     gfx::PictureShare* share = nullptr, std::vector<std::string>* left_out = nullptr,
                     const MediaPictureKeys* keys = nullptr);

// A picture an experiment carries, decoded; one that cannot be is told in
// `left_out` (when given) as "WHAT没有画出：WHY", WHAT naming the picture
// (kBackgroundWords, ObjectPictureWords, ObjectGifWords) and WHY in words for
// the user (a JPEG as its decoder found it).
std::optional<gfx::Bitmap> DecodeCarriedPicture(std::span<const uint8_t> bytes, const std::string& what,
                                                std::vector<std::string>* left_out);
std::optional<gfx::GifImage> DecodeCarriedGif(std::span<const uint8_t> bytes, const std::string& what,
                                              std::vector<std::string>* left_out);
std::string ObjectPictureWords(int slot, const Model& model);  // "运动对象1（小车）的图片"
std::string ObjectGifWords(int slot, const Model& model);      // "运动对象1（小车）的 GIF 动画"
// The pictures left out, said in one line.
std::string JoinLeftOut(const std::vector<std::string>& left_out);

// Object i's picture `b` of an experiment just opened, made ready to draw as
// every program that opens one makes it: an object without a picture gets
// the shaded ball; a picture leaves out its background colour, a block's or
// a wedge's leaves out white.
void KeyOpenedPicture(Model& model, int i, gfx::Bitmap& b);

// The function-object plots of a model just read: every stored object's
// bitmap at its stored size with its frame drawn, so that it shows and can
// be picked before any run.
void PrepareFunGraphPictures(Model& model, const ExperimentMedia& media, RenderSurfaces& surfaces);
// What a save stores of the plots: each function object's size as the scene
// shows it (made by its dialog, changed by dragging its corners).
void TakeFunGraphSizes(const Model& model, const RenderSurfaces& surfaces, ExperimentMedia& media);

// RenderExperimentPng for an experiment that carries pictures; each picture
// it leaves out is told in `left_out` (PrepareSurfaces).
bool RenderExperimentPng(Model& model, const ExperimentMedia& media, const std::string& out_png, int ticks,
                         int width, int height, std::string* error, std::vector<std::string>* left_out = nullptr);

}  // namespace mech
