#pragma once
// A lesson whose background block holds a PNG's bytes, a kind no lesson
// draws: written with a JPEG's first bytes in their place, which the writer
// keeps as they stand, then the PNG's put over them. What a host that plays
// it says of the background, in the words of Torvane's status line.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "mechanics/files/experiment_file.h"
#include "mechanics/model/model.h"

namespace mech::crafted {

struct PngBackground {
  std::vector<uint8_t> file;
  std::string said = "底图没有画出：这是 PNG 图片，实验只能使用 BMP、JPEG 或 GIF 图片。";
  PngBackground() {
    const std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                                      0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    const std::vector<uint8_t> jpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0x5A, 0xA5};
    auto m = NewModel();
    ExperimentMedia media;
    media.background_mode = kBackgroundTopLeft;
    media.background = jpeg;
    file = WriteExperiment(*m, media);
    const auto at = std::search(file.begin(), file.end(), jpeg.begin(), jpeg.end());
    if (at != file.end()) std::copy(png.begin(), png.end(), at);
  }
};

}  // namespace mech::crafted
