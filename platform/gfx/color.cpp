#include "platform/gfx/color.h"

namespace gfx {

Color ColorToRgb(Color c) {
  if ((c & 0xFF000000u) == 0x80000000u) {
    // The classic desktop scheme, by system colour index.
    switch (c & 0xFF) {
      case 0:
        return 0xC8C8C8;  // scroll bar
      case 1:
        return 0x808000;  // desktop
      case 5:
        return 0xFFFFFF;  // window
      case 8:
        return 0x000000;  // window text
      case 13:
        return 0x6A240A;  // highlight
      case 14:
        return 0xFFFFFF;  // highlight text
      case 15:
        return 0xC0C0C0;  // button face
      case 16:
        return 0x808080;  // button shadow
      case 17:
        return 0x808080;  // grey text
      case 18:
        return 0x000000;  // button text
      case 24:
        return 0xE1FFFF;  // tooltip background
      default:
        return 0x000000;
    }
  }
  return c & 0x00FFFFFFu;
}

}  // namespace gfx
