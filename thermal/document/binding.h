#pragma once
// What heat-tool bind makes of a document and the picture files given for
// it: the payload a copy of the player carries, read first as that player
// will read it, so that nothing it would refuse is bound.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/io/appended_payload.h"
#include "thermal/document/experiment_file.h"
#include "thermal/document/payload.h"

namespace io {
class FileReader;
}

namespace thermal {

// A picture file bind is given, open since it was weighed by its length.
struct GivenFile {
  std::shared_ptr<const io::FileReader> file;
  std::string path;  // as it was given, to name it
};

// What bind makes of a document (its bytes) and the picture files given for
// it (one for each of the entries' EntryFiles, in that order): their
// payload, read first as the player will read it. Each file is read once,
// into `folder` (which the caller made private): its headers, which are
// weighed with the whole document before any more of a file is read (one
// past the bound, or a document its pictures do not serve, is copied no
// further), then the rest; the copies are then read, their pictures
// decoded, as the player reads what it unpacks, and the payload binds those
// very copies, whatever becomes of the files meanwhile. Nothing is left in
// the folder.
struct CheckedBinding {
  // What reading it said; it is bound only when the reading is complete.
  OpenedExperiment check;
  // The first entry whose pictures the document never asks for (nor the
  // player's rod command, for rod pictures in a scene of two partitions or
  // more): a picture bound for nothing. Nothing is bound then, and no more
  // of the files read than their headers.
  std::optional<size_t> unused_entry;
  // Then: the directory list, the copies and the document, in block order.
  io::PayloadFileWriter payload;
  // Why the check's copies could not be written into the folder ("" when
  // they were): nothing can be bound then, for that cause.
  std::string unwritten;
};
CheckedBinding CheckBinding(const std::vector<DirectoryEntry>& entries, const std::vector<GivenFile>& files,
                            std::span<const uint8_t> document, const std::string& folder);

// The pictures a bare lesson (`document`, read beside `root`) takes beyond
// those bind was given (`given`), for its bound player to draw what render
// of it draws: each picture file of the folders beside it (resource/,
// resource/Cylinder/, user_data/) that its reading asks for, as bind takes
// it, and, once the player carries any picture (a player that carries
// pictures of its own must carry every one its scene uses), each built-in
// picture it draws, drawn into `folder` (which the caller made private) as
// the file it stands for; the rod pictures too in a scene of two partitions
// or more, whose player's rod command asks for them. Nothing is added when
// the player carries no picture (it draws the built-in set), nor when the
// lesson cannot be read (the check says why).
struct LessonPictures {
  std::vector<DirectoryEntry> entries;
  // The file for each of the entries' EntryFiles, in that order.
  std::vector<std::string> files;
  // What cannot be carried (a built-in picture the lesson draws in two
  // shapes, which one file cannot stand for; a drawing that cannot be
  // written): nothing is to be bound then.
  std::string refusal;
};
LessonPictures PicturesTheLessonTakes(std::span<const uint8_t> document, const std::string& root,
                                      const std::vector<DirectoryEntry>& given, const std::string& folder);

// Writes `out`, a bound player: the program `player` (opened from
// `player_path`) followed by the checked binding's payload. "" when it is
// written; otherwise what bind says: that the player changed under it, with
// its lengths, in the words every bind says a file that changed in, or that
// `out` cannot be written, with the cause. Nothing is written then.
std::string WriteBoundPlayer(const CheckedBinding& binding, const io::FileReader& player, const std::string& player_path,
                             const std::string& out);

}  // namespace thermal
