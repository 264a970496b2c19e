#pragma once
// The largest files the mechanics programs open. An experiment's tables and
// texts are bounded by the capacities; its pictures are not, and get a
// generous allowance, which also holds the lines of its notes (at most
// kMaxNoteLines a note) and of its attribute records (kMaxAttributeLines). A file
// beyond these sizes cannot be a document of its kind and is refused by its
// size before it is read.
#include <cstdint>

#include "mechanics/files/record_images.h"
#include "mechanics/files/sound_block.h"
#include "mechanics/model/engine_globals.h"
#include "mechanics/model/tables.h"

namespace mech {

namespace file_limits {

inline constexpr uint64_t kText = 4 + kMaxTextBytes + 1;  // length, bytes, terminator
inline constexpr uint64_t kElementNumbers = 7 + 3 + 3 + 6 + 6 + 6 + 5 + 11 + 7 + 6 + 5 + 6 + 5;

// A 5.0 file with every table full and every text at its longest, the sensor
// tail included, pictures and lines left out.
inline constexpr uint64_t kFullTables =
    10 + 168                                                                             // header, settings
    + 13 * 8 + kMaxElements * (kElementNumbers * 8 + kStringWrapImage + kRopePulleyImage)  // element tables
    + 4 + kMaxMeasurements * (kMeasurementImage + 6 * kText)                             // measurements
    + 8 + kMaxMultiLineNotes * (kMultiLineNoteImage + kText + 4)                         // multi-line notes
    + 8 + kMaxMovingObjects * (kMovingObjectImage + 2 * kText + 2 * 4)                   // moving objects
    + 8 + kMaxAuxPoints * (kAuxPointImage + 5 * kText)                                   // auxiliary points
    + 8 + kMaxNotes * (kNoteImage + 2 * kText)                                           // one-line notes
    + kReservedBlockBytes                                                                //
    + 4 + uint64_t{kMaxVariables} * (kVariableImage + 6 * kText)                         // variables
    + 4 + kMaxPrograms * (kProgramHeadImage + uint64_t{kMaxProgramLines} * kText)        // programs
    + kGraphSetImage + 4 + kMaxFunGraphs * (kFunGraphImage + 10 * kText + 8)             // curves, functions
    + 13 * 4 + 13 * kMaxElements * kText + 4                                             // element names
    + 8 + kMaxNails * (20 + kText) + 8 + kMaxPulleys * (24 + 2 * kText)                  // nails, pulleys
    + 4 + kMaxRegistry * (kAttributeNumbers + 5 * kText + 4)                             // attributes
    + 1 + 4                                                                              // background, digits
    + 10 * 8 * (4 + 5 * kText) + 8 + 4 + kMaxDataSourcesRead * 4 * kText + 16;          // sensor tail

// Pictures (a bitmap and a GIF per moving object, the background) and the
// lines of notes and attribute records.
inline constexpr uint64_t kPictureAllowance = uint64_t{256} << 20;
// The sounds a lesson's programs play.
inline constexpr uint64_t kSoundAllowance = uint64_t{64} << 20;

}  // namespace file_limits

// The pictures of one experiment together, in pixels (moving objects' pictures
// and every frame of their GIFs, the background, the curve objects' plots):
// a few kilobytes of run-length rows can claim hundreds of megabytes, so
// they are weighed by their headers before any is decoded. What a teacher
// puts in a lesson fits, a camera's 20 MP photo as the background beside a
// phone's 12 MP photo on a ball (32.2 million), as on an optics page. The
// fresh plot a reader gives each curve slot no curve object uses (at most
// kMaxFunGraphs of 240 x 240) is the same for every experiment and outside
// this weight.
inline constexpr uint64_t kMaxPicturePixels = 40'000'000;

// What decoding one of them may hold at once (gfx::DecodingPixels), picture
// by picture: what the decoder itself takes. A JPEG's decode holds three
// bytes for each of these pixels at its peak (the larger of the bitmap it
// fills and a progressive file's coefficients, which its output gives back
// as it fills the bitmap), 201 MB at the bound, so that an experiment is
// first drawn within about 300 MB besides its file's bytes. That takes every progressive
// photo with its colour halved both ways (as cameras write) that the
// pictures' bound takes, and one of 33 million pixels in full colour (a 24
// MP camera's photo as photo editors write it at high quality), and refuses
// a progressive 6000 x 6000 photo in full colour, whose decode would hold
// 220 MB.
inline constexpr uint64_t kMaxPictureDecodingPixels = uint64_t{64} * 1024 * 1024;

// An experiment file of any generation.
inline constexpr uint64_t kMaxExperimentFileBytes = file_limits::kFullTables + file_limits::kPictureAllowance;
// What follows an experiment in a courseware file or a compiled player: the
// sounds and a few words.
inline constexpr uint64_t kMaxPayloadBytes = kMaxExperimentFileBytes + file_limits::kSoundAllowance + 4 * kMaxSoundNames + 64;

static_assert(kMaxPayloadBytes < uint64_t{1} << 30, "a gigabyte file is never a mechanics document");

}  // namespace mech
