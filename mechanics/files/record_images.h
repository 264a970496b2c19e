#pragma once
// Byte images of the stored records: every field at its position in the
// experiment file, written and read one by one (never by copying a struct).
// Bytes that no field occupies are kept in each record's `spare` array so a
// read followed by a write gives back the same image.
#include "mechanics/model/tables.h"
#include "platform/io/stream.h"

namespace mech {

inline constexpr int kMovingObjectImage = 480;
inline constexpr int kMovingObjectImage250 = 304;
inline constexpr int kMovingObjectImage200 = 126;
inline constexpr int kAuxPointImage = 84;
inline constexpr int kMeasurementImage = 64;
inline constexpr int kNoteImage = 44;
inline constexpr int kNoteImage200 = 40;  // without `frame`
inline constexpr int kMultiLineNoteImage = 44;
inline constexpr int kFunGraphImage = 288;
inline constexpr int kVariableImage = 40;
inline constexpr int kVariableImageOld = 52;
inline constexpr int kProgramHeadImage = 16;
inline constexpr int kStringWrapImage = 1864;
inline constexpr int kRopePulleyImage = 120;
inline constexpr int kAttributeNumbers = 111;
inline constexpr int kGraphSetImage = 50;

void WriteImage(io::Writer& w, const S_OBJ& o);
void ReadImage(io::Reader& r, S_OBJ& o);
// The moving-object records of the older generations (read only).
void ReadImage250(io::Reader& r, S_OBJ& o);
void ReadImage200(io::Reader& r, S_OBJ& o);

void WriteImage(io::Writer& w, const GU_DING_DIAN& p);
void ReadImage(io::Reader& r, GU_DING_DIAN& p);
void WriteImage(io::Writer& w, const DU_LIANG& m);
void ReadImage(io::Reader& r, DU_LIANG& m);
void WriteImage(io::Writer& w, const ZHU_SHI& n);
void ReadImage(io::Reader& r, ZHU_SHI& n);
// The first 40 bytes of a one-line note (the 2.00 layout, no `frame`).
void ReadImage200(io::Reader& r, ZHU_SHI& n);
void WriteImage(io::Writer& w, const ZHU_SHI_S& n);
void ReadImage(io::Reader& r, ZHU_SHI_S& n);
void WriteImage(io::Writer& w, const FUN_GRAPH& f);
void ReadImage(io::Reader& r, FUN_GRAPH& f);
// The ten integer words of a variable.
void WriteImage(io::Writer& w, const bl& v);
void ReadImage(io::Reader& r, bl& v);
// The four head words of a program.
void WriteImage(io::Writer& w, const cx& p);
void ReadImage(io::Reader& r, cx& p);
void WriteImage(io::Writer& w, const StringWrapRecord& s);
void ReadImage(io::Reader& r, StringWrapRecord& s);
void WriteImage(io::Writer& w, const RopePulleyList& p);
void ReadImage(io::Reader& r, RopePulleyList& p);
// The numeric fields of a common-attribute record (texts and lines follow separately).
void WriteImage(io::Writer& w, const SUB_STRUCT& s);
void ReadImage(io::Reader& r, SUB_STRUCT& s);
// The stored fields of the curve-window settings (its name is not stored).
void WriteImage(io::Writer& w, const GRAPH_SET& g);
void ReadImage(io::Reader& r, GRAPH_SET& g);

}  // namespace mech
