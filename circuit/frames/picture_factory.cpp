#include "circuit/frames/picture_factory.h"

#include "circuit/catalogue/catalogue.h"
#include "circuit/pictures/component_pictures.h"

namespace circuit {

std::unique_ptr<Graphics_Entity> NewComponentPicture(ComponentType code) {
  if (FindCatalogueEntry(code) == nullptr) return nullptr;
  switch (code) {
    case 5: return std::make_unique<G_OriBattery>();
    case 15: return std::make_unique<Single_Switch>();
    case 16: return std::make_unique<Double_Switch>();
    case 24: return std::make_unique<G_Light>();
    case 25: return std::make_unique<G_Bell>();
    case 26: return std::make_unique<Signal_Light>();
    case 30: return std::make_unique<G_Fuse>();
    case 31: return std::make_unique<G_Relay>();
    case 33: return std::make_unique<Lighting_Diode>();
    case 39: return std::make_unique<G_Vosc>();
    default: return std::make_unique<Graphics_Entity>();
  }
}

}  // namespace circuit
