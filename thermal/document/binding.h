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

// One picture bind carries: its entry in the payload's directory list and,
// for each file the entry unpacks to (EntryFiles, in that order), the file
// it is read from.
struct BoundPicture {
  DirectoryEntry entry;
  std::vector<std::string> files;
  // The KIND:FILE.bmp argument that gave it; "" for a picture the lesson
  // takes beside it or the player draws. A glass's mask is said as this
  // argument's.
  std::string argument;
  // The file a refusal names for the whole picture: the one given (of a
  // glass, the picture, not its mask).
  const std::string& Named() const { return files.back(); }
  // Whether its `k`th file is the mask found beside a glass given.
  bool GivenMask(size_t k) const;
  // How a refusal names its `k`th file: quoted, or a given glass's mask as
  // the mask of the file given.
  std::string Said(size_t k) const;
};

// What bind makes of one KIND:FILE.bmp argument: the picture (a glass with
// its mask, found beside it as a Windows disk finds it), or what it says
// instead: a refusal, after which it shows its usage when `usage` is set
// (an argument of no such form).
struct PictureArgument {
  std::optional<BoundPicture> picture;
  std::string refusal;
  bool usage = false;
};
PictureArgument ReadPictureArgument(const std::string& argument);

// Why these pictures cannot be bound together: two files given for one
// picture, which would both unpack there, the one leaving the other out
// without a word. "" when they can.
std::string GivenTwice(const std::vector<BoundPicture>& pictures);

// The directory list the pictures make, in their order.
std::vector<DirectoryEntry> EntriesOf(const std::vector<BoundPicture>& pictures);

// A picture file bind is given, open since it was weighed by its length.
struct GivenFile {
  std::shared_ptr<const io::FileReader> file;
  std::string path;  // as it was given, to name it
};

// Opens every file of `pictures`, in block order, after those in `files`;
// "" when all are open, or what bind says of the first it cannot open: the
// file, with the cause (tool_messages::CannotRead), a glass's mask as that.
std::string OpenToBind(const std::vector<BoundPicture>& pictures, std::vector<GivenFile>& files);
// What the player refuses after its program: a payload larger than it
// reads. Of the directory list of `pictures`, `files` (open, in block
// order) and a document of `document_bytes`, weighed by their sizes, unread:
// "" when they fit, else the file that passes the bound, named, with its size.
std::string PastThePayloadBound(const std::vector<BoundPicture>& pictures, const std::vector<GivenFile>& files,
                                uint64_t document_bytes);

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

// The pictures a bare lesson (`document`, beside `root`) takes beyond those
// bind was given (`given`), for its bound player to draw what render of it
// draws. The lesson is read as render reads it, the pictures given taking
// the place of the files beside it: what that reading refuses bind refuses,
// in its words (`read`). Otherwise it takes each picture file of the
// folders beside it (resource/, resource/Cylinder/, user_data/) that its
// reading asks for and, once the player carries any picture (a player that
// carries pictures of its own must carry every one its scene uses), each
// built-in picture it draws, drawn into `folder` (which the caller made
// private) as the file it stands for; the rod pictures too in a scene of
// two partitions or more, whose player's rod command asks for them.
// Nothing is added when the player carries no picture: it draws the
// built-in set.
struct LessonPictures {
  ReadResult read;
  std::vector<BoundPicture> pictures;
  // What cannot be carried (a built-in picture the lesson draws in two
  // shapes, which one file cannot stand for; a drawing that cannot be
  // written): nothing is to be bound then.
  std::string refusal;
};
LessonPictures PicturesTheLessonTakes(std::span<const uint8_t> document, const std::string& root,
                                      const std::vector<BoundPicture>& given, const std::string& folder);

// Writes `out`, a bound player: the program `player` (opened from
// `player_path`) followed by the checked binding's payload. "" when it is
// written; otherwise what bind says: that the player changed under it, with
// its lengths, in the words every bind says a file that changed in, or that
// `out` cannot be written, with the cause. Nothing is written then.
std::string WriteBoundPlayer(const CheckedBinding& binding, const io::FileReader& player, const std::string& player_path,
                             const std::string& out);

}  // namespace thermal
