#pragma once
// Sound files that event programs play, carried after the experiment in a
// compiled player and in web courseware: a count, then for each sound its
// name (int32 length, code page 936 bytes, NUL), its size and its bytes.
#include <string>
#include <string_view>
#include <vector>

#include "platform/io/stream.h"

namespace mech {

class Model;

inline constexpr int kMaxSoundNames = 500;
// Key of the message shown for a sound name that is not one plain file name.
inline constexpr int kUnsafeSoundNameKey = 9001;

// The sound file named by the play-sound statement of one program line, or
// "" when the line has none. The statement is the keyword "播放声音" (or the
// token "playsnd" that loading turns it into), one character (normally "("),
// blanks, then the name up to ")", a blank or the end of the line. Works on
// the line's code page 936 bytes, as the statement was stored.
std::string FindWavFile(std::string_view line);

// Distinct sound names of programs 0 .. count-1, in order of first use,
// at most 500.
std::vector<std::string> CollectSoundNames(const Model& model);

// Appends the sound block. A name is kept only when it is one plain file
// name; others are left out, each with a message. Files are read from
// `folder` ("" = the current folder); one that cannot be read is stored with
// size 0.
void WriteSoundBlock(io::Writer& out, const std::vector<std::string>& names, const std::string& folder);

}  // namespace mech
