/*
 * Creates the picture object that stands for a circuit component, chosen by its type code. Codes
 * absent from the catalogue yield null, and listed ones without a class of their own get the plain
 * base picture. The rheostat has a separate function because its object is built from bitmaps
 * taken out of the frame cache.
 */
#include "circuit/frames/picture_factory.h"

#include "circuit/catalogue/catalogue.h"
#include "circuit/pictures/component_pictures.h"
#include "circuit/pictures/control_pictures.h"
#include "circuit/pictures/machine_pictures.h"
#include "circuit/pictures/meter_faces.h"
#include "circuit/pictures/rheostat_picture.h"

namespace circuit {

std::unique_ptr<Graphics_Entity> NewComponentPicture(ComponentType code) {
  // This check has to come first: the default case below would otherwise return a plain picture
  // for an unknown code. Callers must therefore handle null.
  if (FindCatalogueEntry(code) == nullptr) return nullptr;
  switch (code) {
    case 5: return std::make_unique<G_OriBattery>();
    case 10: return std::make_unique<ResistanceBox>();
    case 13: return std::make_unique<Var_Capacitor>();
    case 15: return std::make_unique<Single_Switch>();
    case 16: return std::make_unique<Double_Switch>();
    case 17: return std::make_unique<Niddle_Voltmeter>();
    case 18: return std::make_unique<Niddle_Ammeter>();
    case 19: return std::make_unique<Niddle_Galvanometer>();
    case 20: return std::make_unique<Digital_Voltmeter>();
    case 21: return std::make_unique<Digital_Ammeter>();
    case 22: return std::make_unique<Digital_Ohm>();
    case 23: return std::make_unique<Niddle_Multimeter>();
    case 24: return std::make_unique<G_Light>();
    case 25: return std::make_unique<G_Bell>();
    case 26: return std::make_unique<Signal_Light>();
    // Two type codes share one class, so the object's class alone does not tell them apart.
    case 27:
    case 28: return std::make_unique<G_dcmotor>();
    case 29: return std::make_unique<G_AcGenerator>();
    case 30: return std::make_unique<G_Fuse>();
    case 31: return std::make_unique<G_Relay>();
    case 33: return std::make_unique<Lighting_Diode>();
    case 34: return std::make_unique<Photoemission>();
    case 39: return std::make_unique<G_Vosc>();
    default: return std::make_unique<Graphics_Entity>();
  }
}

std::unique_ptr<Graphics_Entity> NewRheostatPicture(const FrameCache& frames) {
  const std::vector<const gfx::Bitmap*> picture = frames.PictureRange(kRheostatType);
  const std::vector<const gfx::Bitmap*> symbol = frames.SymbolRange(kRheostatType);
  // A list that is too short gives a null pointer instead of an out-of-range read.
  const auto at = [](const std::vector<const gfx::Bitmap*>& list, size_t k) {
    return k < list.size() ? list[k] : nullptr;
  };
  // Entry 0 of both views comes first, then entry 1 of both.
  return std::make_unique<Graphics_Potentiometer>(at(picture, 0), at(symbol, 0), at(picture, 1), at(symbol, 1));
}

}  // namespace circuit
