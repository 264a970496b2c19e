// The property sheets of the measuring tools and the imaging system: rows top
// to bottom, positions in axis coordinates, refusals shown with their
// messages while the rows after a refused one are still applied.
#include "optics/properties/property_list.h"
#include "optics/scene/imaging_system.h"
#include "optics/scene/property_rows.h"
#include "optics/scene/protractor.h"
#include "optics/scene/ruler.h"

namespace optics {

namespace {

using L = PropertyList;

std::vector<PropertyRow> PointRows(const DrawObjectUnit& o, std::initializer_list<BaseDataStruct> points) {
  std::vector<PropertyRow> rows;
  int i = 1;
  for (const BaseDataStruct& p : points) {
    rows.push_back(AxisRow(o, ("X" + std::to_string(i)).c_str(), p.x, 1));
    rows.push_back(AxisRow(o, ("Y" + std::to_string(i)).c_str(), p.y, 2));
    ++i;
  }
  return rows;
}

// A "是"/"否" row: exactly one of them sets the flag, anything else leaves it.
void ApplyExactYesNo(const PropertyList& list, const char* key, uint8_t& flag) {
  const std::string v = list.Value(key);
  if (v == "是") flag = 1;
  if (v == "否") flag = 0;
}

}  // namespace

void Ruler::ShowProperties(PropertyList& list) {
  std::vector<PropertyRow> rows = PointRows(*this, {Segment.start, Segment.end});
  rows.push_back(L::Colour("颜色", Color));
  rows.push_back(L::ReadOnly("长度", LengthText()));
  list.Fill(std::move(rows));
}

bool Ruler::ApplyProperties(PropertyList& list) {
  Color = list.ToColour("颜色");
  return ApplyPoints(*this, list, {&Segment.start, &Segment.end});
}

void OPticsLine::ShowProperties(PropertyList& list) {
  std::vector<PropertyRow> rows = PointRows(*this, {Segment.start, Segment.end});
  rows.push_back(L::Colour("颜色", Color));
  rows.push_back(L::YesNo("是否实线", Solid != 0, true));
  rows.push_back(L::YesNo("是否显示长度", ShowLength != 0, true));
  rows.push_back(L::ReadOnly("长度", LengthText()));
  list.Fill(std::move(rows));
}

bool OPticsLine::ApplyProperties(PropertyList& list) {
  ApplyExactYesNo(list, "是否显示长度", ShowLength);
  ApplyExactYesNo(list, "是否实线", Solid);
  Color = list.ToColour("颜色");
  return ApplyPoints(*this, list, {&Segment.start, &Segment.end});
}

void Protractor::ShowProperties(PropertyList& list) {
  std::vector<PropertyRow> rows = PointRows(*this, {Points[0], Points[1], Points[2]});
  rows.push_back(L::Colour("颜色", Color));
  list.Fill(std::move(rows));
}

bool Protractor::ApplyProperties(PropertyList& list) {
  Color = list.ToColour("颜色");
  return ApplyPoints(*this, list, {&Points[0], &Points[1], &Points[2]});
}

void ImagingSystem::ShowProperties(PropertyList& list) {
  list.Fill({L::YesNo("是否关联物体", Linked != 0, false), L::Typed("凸透镜焦距", FloatText(FocalLength)),
             L::YesNo("是否显示边框", ShowFrame, false)});
}

bool ImagingSystem::ApplyProperties(PropertyList& list) {
  Linked = list.ToBool("是否关联物体") ? 1 : 0;
  ShowFrame = list.ToBool("是否显示边框");
  // Any number is a focal length; drawing keeps the focal marks finite.
  return ApplyFloat(list, "凸透镜焦距", FocalLength, "x1,不是有用的数值,请输入一个数值");
}

}  // namespace optics
