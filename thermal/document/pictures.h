#pragma once
// Where a document's pictures come from: the folders "resource/",
// "resource/Cylinder/" and "user_data/" under a root (where a payload was
// unpacked, or beside a bare document), and the built-in set for a name
// that no file answers. One rule for render, bind and the player: a file
// there answers for its picture, taken or refused for what it is (too
// large, no BMP picture, empty, unreadable), never passed over for the
// built-in picture of its name.
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/bitmap.h"
#include "thermal/partitions/compart.h"
#include "thermal/partitions/deferred_picture.h"

namespace thermal {

// What a reading stopped by a picture says: the player, whose unpacked
// folder no longer holds what was bound, and bind.
inline constexpr char kMsgPictureMissing[] = "相关目录或文件被修改，无法打开";
inline constexpr char kMsgCannotBind[] = "无法绑定";

// A picture name that names one plain file: not empty, not "." or "..", no
// separator ("/", "\"), no drive or stream (":"), no control character.
bool IsPlainPictureName(std::string_view name);

// A name from a file (a picture's, an object's, a path) as the lab's
// messages show it: between “ and ”, control bytes written out, a long one cut.
std::string QuotedName(std::string_view name);

// What weighing a picture file reads of it: its headers, palette and masks
// (a BMP's size is in its first 26 or 54 bytes).
inline constexpr uint64_t kPictureHeadBytes = 1024;

// A picture file whose headers claim more pixels than its reader has left:
// nothing of it was decoded.
struct PictureTooLarge {
  uint64_t pixels = 0;  // what the headers claim
};

// A picture file is weighed by its headers, as its loader reads them, before
// it is decoded: one claiming more than `pixels_left` throws PictureTooLarge.
// The built-in set draws only pictures the document's own sizes call for,
// which the reader weighs itself. Every picture comes with its size; a
// built-in cylinder or glass is drawn when first looked at.
class PictureSource {
 public:
  static constexpr int64_t kNoBound = std::numeric_limits<int64_t>::max();

  // The three places a picture comes from, each a KIND of `bind`'s arguments.
  enum class Kind { kStock, kCylinder, kGlass };

  // Without the built-in set only the folders answer: a bound player that
  // carries pictures of its own must carry every one its document names,
  // or a scene of the author's pictures would be finished in ours.
  explicit PictureSource(std::string root, bool builtin = true) : root_(std::move(root)), builtin_(builtin) {}
  const std::string& Root() const { return root_; }

  // The same folders and set giving each picture's size alone, a file's
  // read from its headers, and no pixels (nothing is decoded or drawn): a
  // document is weighed so, whole, before any picture of it is decoded. A
  // file whose headers a decoder would refuse answers as no picture.
  PictureSource Weighing() const {
    PictureSource weighing = *this;
    weighing.weighing_ = true;
    return weighing;
  }
  bool Weighs() const { return weighing_; }

  // The same, noting in `asked` every picture file asked for, found or not,
  // by where it unpacks ("resource/Cylinder/green.bmp", as EntryFiles names
  // it; `asked` outlives the source and its copies): what a document uses,
  // so that bind can tell a picture given for nothing and take the ones a
  // lesson uses.
  PictureSource NotingAsked(std::set<std::string>& asked) const {
    PictureSource noting = *this;
    noting.asked_ = &asked;
    return noting;
  }

  // Bind's check: the files in the folders are copies of the files given
  // for them, and `given` maps each picture as bind takes it
  // ("Cylinder:green.bmp") to the path it was given as (`given` outlives
  // the source and its copies). A picture that does not decode is named by
  // that path, and a reading stopped by a picture says that the lesson
  // cannot be bound, where a player says its files were changed.
  PictureSource NamingGiven(const std::map<std::string, std::string>& given) const {
    PictureSource naming = *this;
    naming.given_ = &given;
    return naming;
  }
  // Bind's reading of a bare lesson: each picture in `given` (as above) is
  // read from the path given for it, in place of the file beside the
  // lesson, and a reading it stops says that the lesson cannot be bound,
  // naming that path; any other picture is taken, or refused, in the words
  // render says it in.
  PictureSource GivenInPlace(const std::map<std::string, std::string>& given) const {
    PictureSource in_place = NamingGiven(given);
    in_place.in_place_ = true;
    return in_place;
  }
  // What a message box of a reading stopped by the picture of that kind and
  // name says before why.
  const char* MissingMessage(Kind kind, const std::string& name) const;

  // "resource/" + name + ".bmp": pistons, arrows, rods.
  std::optional<DeferredPicture> Stock(const std::string& name, int64_t pixels_left = kNoBound) const;
  // "resource/Cylinder/" + name + ".bmp"; the ends size a built-in picture.
  std::optional<DeferredPicture> Cylinder(const std::string& name, int x1, int y1, int x2, int y2,
                                          int64_t pixels_left = kNoBound) const;
  // "user_data/" + name + ".bmp" (a mask is asked for as "M" + name); the
  // outline sizes a built-in picture.
  std::optional<DeferredPicture> Glass(const std::string& name, const std::vector<Slice>& outline,
                                       int64_t pixels_left = kNoBound) const;

  // Why the picture of that kind and name was not given, naming it as
  // `bind` takes it ("Cylinder:green.bmp"), or by the path given for it: a
  // name that is not one plain file name, a file that cannot be read (with
  // the cause), that is empty or no BMP picture, or none (and no built-in
  // one).
  std::string WhyMissing(Kind kind, const std::string& name) const;
  // False when no picture of that kind and name can be given: no file in
  // the folders and no built-in one. Looks at no file's bytes.
  bool MayHave(Kind kind, const std::string& name) const;
  // The picture of that kind and name as `bind` takes it ("Cylinder:green.bmp")
  // when a file answers for it (anything of its name in the folders, or a
  // file given in its place); "" when the built-in set does.
  std::string FileLabel(Kind kind, const std::string& name) const;
  // Every file in the folders a picture may be read from (each "*.bmp" of
  // the three): what a command showing the document must not write over.
  std::vector<std::string> Files() const;

 private:
  // Where a picture of that kind and name unpacks ("resource/Cylinder/green.bmp"),
  // and where it is read from: the file given in its place, or the one in
  // the folders.
  static std::string Relative(Kind kind, const std::string& name);
  std::string FilePath(Kind kind, const std::string& name) const;
  // That path when anything is there to answer for the picture; "" when
  // nothing is (the built-in set answers then).
  std::string FoundPath(Kind kind, const std::string& name) const;
  // The path given for it, when bind was given one; nullptr otherwise.
  const std::string* Given(Kind kind, const std::string& name) const;
  // The picture of that kind and name: the file that answers for it, or,
  // when none does, the built-in one `builtin` draws (when the source has
  // the set). Nothing when the file is no picture, or neither is there.
  template <class Builtin>
  std::optional<DeferredPicture> Take(Kind kind, const std::string& name, int64_t pixels_left,
                                      const Builtin& builtin) const;
  std::optional<DeferredPicture> FromFile(const std::string& path, int64_t pixels_left) const;
  std::string root_;
  bool builtin_ = true;
  bool weighing_ = false;
  bool in_place_ = false;
  std::set<std::string>* asked_ = nullptr;
  const std::map<std::string, std::string>* given_ = nullptr;
};

}  // namespace thermal
