#pragma once
// The pictures an experiment file carries, kept as the bytes of their files
// beside the model's tables (the drawing decodes them in memory), and the
// sizes of the function-object bitmaps. A picture read from a file is a part
// of the file's bytes as they were read, not a copy of it (io::SharedBytes).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "mechanics/model/engine_globals.h"
#include "mechanics/model/model.h"
#include "mechanics/model/tables.h"
#include "platform/io/shared_bytes.h"

namespace mech {

struct ObjectPicture {
  io::SharedBytes bitmap;  // a complete BMP file (or another picture file to be stored as one)
  io::SharedBytes gif;     // a complete GIF file, for objects whose picture file is a GIF
};

struct FunGraphSize {
  int32_t width = 240;
  int32_t height = 240;
};

// Background placement: 0 none, 1 top-left, 2 centred, 3 stretched.
enum BackgroundMode : int32_t {
  kNoBackground = 0,
  kBackgroundTopLeft = 1,
  kBackgroundCentred = 2,
  kBackgroundStretched = 3
};

struct ExperimentMedia : SlotListener {
  std::array<ObjectPicture, kMaxMovingObjects> objects;
  int32_t background_mode = kNoBackground;
  // A complete picture file: JPEG as stored, or BMP from a 2.00 experiment
  // (written as JPEG on the next save).
  io::SharedBytes background;
  // Why the bitmap a 2.00 lesson takes its background from, found beside it
  // but damaged, unreadable or past a bound, was not taken, in the words of
  // a picture left out ("底图“…/lab.bmp”没有画出：…"): said wherever the
  // lesson's pictures left out are, and by each writer, whose output then
  // has no background. Empty when the picture was taken or is not there;
  // given up with the background (放置底图, 清除底图, 新建).
  std::string background_not_taken;
  std::array<FunGraphSize, kMaxFunGraphs> fun_graph_sizes{};

  // Keeps the pictures with their objects when the model compacts a table.
  void MovingObjectMoved(int from, int to) override;
  void MovingObjectCleared(int slot) override;
  void FunGraphMoved(int from, int to) override;
  // A copied object's stored pictures go into the copy buffer, and a pasted
  // one is saved with them.
  void MovingObjectCopied(int slot, OPERATE& buffer) override;
  void MovingObjectPasted(const OPERATE& buffer, int slot) override;
  // A pasted object's pictures must leave the experiment one that opens.
  bool MovingObjectPasteFits(const Model& model, const OPERATE& buffer, int slot, std::string* why) const override;
};

// Whether a picture file name ends in "gif" (any letter case): such an
// object's picture is stored a second time as its GIF file.
bool IsGifName(const std::string& picture_file);

}  // namespace mech
