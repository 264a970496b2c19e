// make-res FOLDER: draws the pictures the mechanics programs read from res/
// beside them and writes them into FOLDER: the wood textures muwen1.bmp
// (plates and slopes) and muwen2.bmp (sliders), and the player's ground
// picture ground.pic (a BMP file). The build runs it for bin/res.
#include <cstdio>
#include <string>

#include "mechanics/render/ground_picture.h"
#include "mechanics/render/wood_texture.h"
#include "platform/io/files.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make-res FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  const std::pair<gfx::Bitmap, const char*> pictures[] = {{mech::WoodTexture(mech::Wood::kLight), "muwen1.bmp"},
                                                          {mech::WoodTexture(mech::Wood::kDark), "muwen2.bmp"},
                                                          {mech::GroundPicture(), "ground.pic"}};
  for (const auto& [picture, name] : pictures) {
    const std::string path = io::JoinPath(folder, name);
    if (!picture.SaveToFile(path)) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
