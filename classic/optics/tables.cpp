/*
 * Resets the scene by setting counts to zero, and maps a kind code to the size of its table. An
 * emptied table keeps its old records in storage, so readers must stop at count, as begin() and
 * end() do. A slot that is filled again still holds its former values until they are overwritten.
 */
#include "classic/optics/tables.h"

namespace light {

void ClearQj(ObjectTables& t) {
  t.LightRayTable.count = 0;
  t.GlassBlockTable.count = 0;
  t.PrismTable.count = 0;
  t.ArcBlockTable.count = 0;
  t.ArcSlabTable.count = 0;
  t.ConvexLensTable.count = 0;
  t.ConcaveLensTable.count = 0;
  t.ConvexMirrorTable.count = 0;
  t.ConcaveMirrorTable.count = 0;
  t.PlaneMirrorTable.count = 0;
  t.LineObjectTable.count = 0;
  t.TextObjectTable.count = 0;
  t.AngleToolTable.count = 0;
  t.LuminousObjectTable.count = 0;
  t.ImageLinkTable.count = 0;
  t.LightSourceTable.count = 0;
  t.RodMarkerTable.count = 0;
  t.ImagePointTable.count = 0;
  t.ImageLinkLineTable.count = 0;
  t.ImageTrailTable.count = 0;
  t.PickedKind = 0;
  t.LineWidth = 1;
  t.ShowNormals = 1;
  t.ShowPartialReflection = 1;
  t.ShowReflectedExtensions = 1;
  t.ShowRefractedExtensions = 1;
  t.ShowIncidentExtensions = 0;
  t.ShowGuideLines = 0;
}

int TableCapacity(int32_t kind) {
  switch (kind) {
    case kLightRay:
      return decltype(ObjectTables::LightRayTable)::kCapacity;
    case kLuminousObject:
      return decltype(ObjectTables::LuminousObjectTable)::kCapacity;
    case kImageLink:
      return decltype(ObjectTables::ImageLinkTable)::kCapacity;
    case kLightSource:
      return decltype(ObjectTables::LightSourceTable)::kCapacity;
    case kRodMarker:
      return decltype(ObjectTables::RodMarkerTable)::kCapacity;
    case kGlassBlock:
    case kPrism:
    case kArcBlock:
    case kArcSlab:
    case kConvexLens:
    case kConcaveLens:
    case kConvexMirror:
    case kConcaveMirror:
    case kPlaneMirror:
    case kLineObject:
    case kTextObject:
    case kAngleTool:
      // The twelve kinds above have tables declared with 30 places in ObjectTables. The number is
      // repeated here, not read from kCapacity, so changing one of those declarations means
      // changing this case too.
      return 30;
    default:
      return 0;
  }
}

}  // namespace light
