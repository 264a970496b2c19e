#include "mechanics/files/experiment_io.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <new>
#include <optional>
#include <system_error>

#include "mechanics/files/file_limits.h"
#include "mechanics/files/lesson_texts.h"
#include "mechanics/files/old_conversion.h"
#include "mechanics/files/output_checks.h"
#include "mechanics/files/picture_budget.h"
#include "mechanics/files/picture_words.h"
#include "mechanics/model/integrator.h"
#include "mechanics/model/model.h"
#include "platform/gfx/picture.h"
#include "platform/gfx/picture_kind.h"
#include "platform/io/file_reader.h"
#include "platform/io/files.h"
#include "platform/io/stream.h"
#include "platform/sys/interaction.h"
#include "platform/sys/tr.h"
#include "platform/text/ascii.h"
#include "platform/text/cp936.h"
#include "platform/text/file_errors.h"
#include "platform/text/file_links.h"
#include "platform/io/no_text.h"

namespace mech {

std::unique_ptr<Model> FreshModel(const Model* previous) {
  // Made once and reset once: the reset below is the one that makes it blank.
  auto fresh = std::make_unique<Model>();
  if (previous) {
    // What a reset in place would keep: the vector display settings, the
    // grid switches, the reserved block and the window's state.
    fresh->settings = previous->settings;
    fresh->reserved_block = previous->reserved_block;
    fresh->edit = previous->edit;
    fresh->slot_listener = previous->slot_listener;
    // The tick switch belongs to the window: an experiment opened from an
    // event program must not leave the ticks off.
    fresh->engine.tick_enabled = previous->engine.tick_enabled;
  }
  fresh->ResetExperiment();
  return fresh;
}

void AdoptReadExperiment(std::unique_ptr<Model>& model, ExperimentMedia& media, std::unique_ptr<Model> read,
                         ExperimentMedia& read_media) {
  CentreDrawnBalls(*read);
  KeyObjectsWithoutPicture(*read);
  read->edit.scene_mode = 0;
  read->edit.scene_ready = 1;
  read->edit.current_tool = 0;
  model = std::move(read);
  media.objects = std::move(read_media.objects);
  media.background_mode = read_media.background_mode;
  media.background = std::move(read_media.background);
  media.background_not_taken = std::move(read_media.background_not_taken);
  media.fun_graph_sizes = read_media.fun_graph_sizes;
}

// A drawn ball is placed by its picture rectangle. A file that stores an
// empty or inverted one (written by a tool rather than the object dialog)
// would put the ball's top-left corner on its position, so the ball gets
// the rectangle the dialog gives it: the pixel radius about the centre.
void CentreDrawnBalls(Model& model) {
  for (int i = 0; i < kMaxMovingObjects && model.objects[i].kind != 0; ++i) {
    S_OBJ& o = model.objects[i];
    if (o.kind != kBall || o.has_picture != 0) continue;
    if (o.pic_right > o.pic_left && o.pic_bottom > o.pic_top) continue;
    if (o.pixel_r < 3) o.pixel_r = ScreenRadius(model.settings, o.r);
    o.pic_left = o.pic_top = -o.pixel_r;
    o.pic_right = o.pic_bottom = o.pixel_r;
  }
}

// Every object stored without a picture, not only a ball, is keyed as the
// object dialog keys a drawn ball; a file written otherwise gets it here, on
// every path that opens one, so that the window and torvane-tool save the
// same lesson.
void KeyObjectsWithoutPicture(Model& model) {
  for (int i = 0; i < kMaxMovingObjects && model.objects[i].kind != 0; ++i) {
    S_OBJ& o = model.objects[i];
    if (o.has_picture != 0) continue;
    o.pic_back_color = 0;
    o.transparent = 1;
  }
}

namespace {

// The bitmap's name in the lesson's own spelling: its name with "bmp" for
// the last three letters, beside where its links lead (lessons are opened
// through links to where they were copied). Empty for a name too short.
std::string OwnBitmapName(const std::string& path) {
  const std::string lesson = text::FollowLinks(path).path;
  if (io::NameOf(lesson).size() < 3) return {};
  return lesson.substr(0, lesson.size() - 3) + "bmp";
}

}  // namespace

std::string BackgroundBesidePath(const std::string& path) {
  // Lessons come copied from disks that ignore letter case ("lab.exp" beside
  // "lab.BMP").
  const std::string beside = OwnBitmapName(path);
  if (beside.empty()) return {};
  return io::FindFileAnyCase(io::FolderOf(beside), io::NameOf(beside)).value_or("");
}

namespace {

// Why the file at `path` is no background of a 2.00 lesson, or nothing when
// it is not there at all (a link to nothing included: a picture missing
// is no loss the format knew of). Its bytes, when they are taken, in `bytes`.
std::optional<std::string> OldBackgroundRefusal(const std::string& path, const Model& fresh,
                                                io::SharedBytes& bytes) {
  std::error_code error;
  if (!std::filesystem::exists(std::filesystem::symlink_status(path, error))) return std::nullopt;
  // Opened without waiting: a FIFO named so is said, not waited on.
  io::LimitedFile file = io::ReadFileAtMost(path, file_limits::kPictureAllowance);
  if (file.missing) return std::nullopt;  // a link to nothing
  if (file.status == io::LimitedRead::kTooLarge) return PictureFileSizeWords(file.size);
  if (file.status != io::LimitedRead::kRead) return file.reason + "。";
  if (std::string why = KindNotTakenWords(file.bytes); !why.empty()) return why;
  if (gfx::SniffPictureType(file.bytes) != gfx::PictureType::Bmp)
    return "这是 " + std::string(gfx::PictureKindName(file.bytes)) +
           " 图片，2.00 版的实验只用 BMP 图片作底图。";
  // Weighed with what else the lesson holds, as a save's file will be when
  // it is opened again, before it is decoded.
  ExperimentMedia alone;
  alone.background = std::move(file.bytes);
  if (std::string why = PicturesRefusal(fresh, alone); !why.empty()) return why;
  if (!gfx::LoadPicture(alone.background)) return UndecodedPictureWords(gfx::PictureType::Bmp);
  bytes = std::move(alone.background);
  return std::string();
}

}  // namespace

OldBackground ReadOldBackground(const std::string& path, const Model& fresh) {
  OldBackground out;
  const std::string beside = OwnBitmapName(path);
  if (beside.empty()) return out;
  const std::string folder = io::FolderOf(beside);
  // A good copy in another letter case is taken over a damaged one in the
  // lesson's own: a folder copied from a disk that ignores case can hold
  // both, the one the lesson was made with being whichever reads. When none
  // reads, the first there is said.
  const std::string own = io::NameOf(beside);
  std::vector<std::string> names = {own};
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string candidate = io::JoinPath(folder, names[i]);
    const std::optional<std::string> why = OldBackgroundRefusal(candidate, fresh, out.bytes);
    if (why && why->empty()) {
      out.not_taken.clear();
      return out;
    }
    if (why && out.not_taken.empty())
      out.not_taken =
          std::string(kBackgroundWords) + "“" + text::WellFormedUtf8(candidate) + "”没有画出：" + *why;
    // The folder is listed only once its own spelling was not taken; that
    // name is looked for even where the folder cannot be listed.
    if (i == 0) {
      const std::vector<std::string> others = io::OtherSpellingsIn(folder, own);
      names.insert(names.end(), others.begin(), others.end());
    }
  }
  return out;
}

std::string ExperimentSizeWords(const std::string& what, uint64_t size) {
  return text::PastBoundWords(what, size, kMaxExperimentFileBytes);
}

OpenResult ExperimentPastFileBound(const std::string& what, uint64_t size) {
  OpenResult result;
  result.status = OpenStatus::kPastBound;
  result.detail = "larger than any experiment";
  result.reason = ExperimentSizeWords(what, size);
  return result;
}

namespace {

// A file past the bound, named as the user knows it: by its name, its
// folder being the one the open dialog or the command line gave.
OpenResult TooLarge(const std::string& path, uint64_t size) {
  return ExperimentPastFileBound("文件“" + text::WellFormedUtf8(io::NameOf(path)) + "”", size);
}

// A file that is there but could not be read, named, with why: a FIFO or a
// folder is not a missing file, and the user would look for it in vain.
OpenResult CannotRead(const std::string& path, const std::string& why) {
  OpenResult result;
  result.detail = "cannot be read";
  result.reason = text::CannotOpenFile(text::WellFormedUtf8(path), why);
  result.cause = why;
  return result;
}

// A lesson whose bytes end before its contents do: a copy cut short or
// still under way, not a lesson of another version nor a damaged one.
OpenResult EndsEarly(const std::string& path, uint64_t size) {
  OpenResult result = CannotRead(path, text::CutShortWords(size));
  result.ends_early = true;
  return result;
}

// Fewer bytes than a header, all of them a header's first: a file cut
// before its header ended (an empty one included).
bool StartOfAHeader(std::span<const uint8_t> bytes) {
  if (bytes.size() >= kHeaderBytes) return false;
  const auto starts = [&](std::string_view header) {
    const size_t n = std::min(bytes.size(), header.size());
    return std::equal(bytes.begin(), bytes.begin() + std::ptrdiff_t(n), header.begin());
  };
  return starts("plox") || starts("tovra.y3.") || starts("       5");
}

// A lesson of `size` bytes that the memory the process may have does not
// hold: whole and readable, so neither missing nor damaged.
OpenResult NoRoomToRead(const std::string& path, uint64_t size) {
  return CannotRead(path, text::FileErrorWords(ENOMEM) + "，读不下它的 " + std::to_string(size) + " 字节");
}

void (*lesson_read_watch)(const std::string& path) = nullptr;

}  // namespace

void WatchLessonReadsForTests(void (*watch)(const std::string& path)) { lesson_read_watch = watch; }

OpenResult LoadExperiment(const std::string& path, const Model* previous, std::unique_ptr<Model>& model,
                          ExperimentMedia& media) {
  const io::FileReader file(path);
  if (!file.IsOpen()) {
    // A missing file keeps the program's own sentence, which says just that.
    if (file.Missing()) {
      OpenResult missing;
      missing.cause = file.UnreadableReason();
      return missing;
    }
    return CannotRead(path, file.UnreadableReason());
  }
  if (file.Size() > kMaxExperimentFileBytes) return TooLarge(path, file.Size());
  // An empty file never held a lesson: nothing of it is cut.
  if (file.Size() == 0) return CannotRead(path, io::kEmptyFileWords);
  if (lesson_read_watch) lesson_read_watch(path);
  std::optional<io::SharedBytes> bytes;
  try {
    bytes = file.ReadShared(0, file.Size());
  } catch (const std::bad_alloc&) {
    return NoRoomToRead(path, file.Size());
  }
  // Cut or rewritten under the read (a copy still under way: the read
  // compares the file's stamp once it has its bytes), or the disk failed it.
  if (!bytes) return CannotRead(path, file.ReadFailure());
  OpenResult result = LoadExperiment(*bytes, path, previous, model, media);
  if (result.ends_early) return EndsEarly(path, bytes->size());
  return result;
}

OpenResult LoadExperiment(const io::SharedBytes& held, const std::string& path, const Model* previous,
                          std::unique_ptr<Model>& model, ExperimentMedia& media) {
  if (held.size() > kMaxExperimentFileBytes) return TooLarge(path, held.size());
  OpenResult result;
  // The pictures read are parts of these bytes rather than copies, so a
  // lesson whose background is most of its file holds it once. They keep the
  // whole file (its tables' bytes too) for as long as the lesson is open,
  // which is never more than the read itself held.
  const std::span<const uint8_t> bytes = held;
  result.generation = RecogniseHeader(bytes);
  if (result.generation == FileGeneration::kUnknown) {
    result.status = OpenStatus::kUnknownGeneration;
    result.ends_early = StartOfAHeader(bytes);
    return result;
  }
  result.sensor_variant = result.generation == FileGeneration::k50 && bytes[8] == 's';

  std::unique_ptr<Model> fresh;
  std::unique_ptr<ExperimentMedia> fresh_media;
  try {
    // The tables, made beside the bytes read: what a process short of
    // memory may fail to make first.
    fresh = FreshModel(previous);
    fresh_media = std::make_unique<ExperimentMedia>();
    switch (result.generation) {
      case FileGeneration::k50:
        ReadExperiment5(bytes, *fresh, *fresh_media, &held);
        break;
      case FileGeneration::k320:
        ReadExperiment320(bytes, *fresh, *fresh_media, &held);
        break;
      case FileGeneration::k250:
        ReadExperiment250(bytes, *fresh, *fresh_media, &held);
        break;
      case FileGeneration::k200: {
        OldBackground background = ReadOldBackground(path, *fresh);
        ReadExperiment200(bytes, *fresh, *fresh_media, std::move(background.bytes));
        fresh_media->background_not_taken = std::move(background.not_taken);
        break;
      }
      case FileGeneration::kUnknown:
        break;
    }
  } catch (const BoundError& e) {
    result.status = OpenStatus::kPastBound;
    result.detail = result.reason = e.what();
    return result;
  } catch (const std::bad_alloc&) {
    // What the lesson unpacks into took more than the process may have:
    // the lesson is not damaged for that.
    return NoRoomToRead(path, held.size());
  } catch (const std::exception& e) {  // io::ReadError, FormatError
    result.status = OpenStatus::kInvalidFile;
    result.detail = e.what();
    // The one reader over the whole file ran out of bytes, or a length it
    // read goes on past them.
    result.ends_early = dynamic_cast<const io::ReadError*>(&e) || dynamic_cast<const EndsEarlyError*>(&e);
    return result;
  }
  if (result.generation != FileGeneration::k50) make_name_in_old_version(*fresh);
  AdoptReadExperiment(model, media, std::move(fresh), *fresh_media);
  result.status = OpenStatus::kOpened;
  return result;
}

std::string OpenFailureWords(const std::string& invalid, const OpenResult& result, const std::string& what) {
  const std::string named = what.empty() ? "" : "（" + what + "）";
  if (result.status == OpenStatus::kPastBound) return PastBoundWords(result.reason) + named;
  return result.reason.empty() ? invalid + named : invalid + named + "\n" + result.reason;
}

std::string PastBoundWords(const std::string& reason) { return reason + "\n因此不能打开这个实验。"; }

void ShowOpenFailure(const OpenResult& result, const std::string& what) {
  switch (result.status) {
    case OpenStatus::kOpened:
      return;
    case OpenStatus::kCannotOpen:
      // A missing file in the program's own sentence; one that is there,
      // named with why it was not read.
      sys::Ui().MessageBox(result.reason.empty() ? sys::Tr(4, "不能打开这个文件,请检查这个文件是否存在.") : result.reason,
                           sys::Tr(2, "提示"), sys::Buttons::OkCancel);
      return;
    case OpenStatus::kUnknownGeneration:
    case OpenStatus::kInvalidFile:
    case OpenStatus::kPastBound:
      sys::Ui().MessageBox(
          OpenFailureWords(sys::Tr(1, "当前的版本不能打开这个高版本的文件;或这是一个无效的实验文件."), result, what),
          sys::Tr(2, "提示"), sys::Buttons::Ok);
      return;
  }
}

OpenResult OpenExperiment(const std::string& path, std::unique_ptr<Model>& model, ExperimentMedia& media) {
  OpenResult result = LoadExperiment(path, model.get(), model, media);
  ShowOpenFailure(result);
  return result;
}

std::string RelativeExperimentPath(const std::string& current_file, const std::string& name) {
  if (current_file.empty()) return {};
  return io::JoinPath(io::FolderOf(current_file), io::FromStoredPath(name));
}

OpenResult OpenRelativeExperiment(std::string& current_file, const std::string& name,
                                  std::unique_ptr<Model>& model, ExperimentMedia& media) {
  if (current_file.empty()) {
    sys::Ui().MessageBox(sys::Tr(3, "请先保存当前的实验。"), "", sys::Buttons::Ok);
    return OpenResult{};
  }
  const std::string path = RelativeExperimentPath(current_file, name);
  OpenResult result = OpenExperiment(path, model, media);
  if (result.Ok()) current_file = path;
  return result;
}

bool SaveExperiment(Model& model, const ExperimentMedia& media, const std::string& path) {
  // Written a piece at a time, the pictures from where they are held, so a
  // save holds a lesson's pictures once.
  const ExperimentPieces pieces(model, media);
  // The old file stays rather than being replaced by one that cannot be opened.
  if (RefusedForPictures(model, media, pieces.Size(), "保存")) return false;
  if (RefusedForTexts(pieces, sys::Tr(9642, "保存失败："), path)) return false;
  std::string reason;
  const bool saved = io::WriteFileAtomicBy(path, [&](const io::WritePiece& put) { return pieces.WriteTo(put); }, &reason);
  model.SeedRandom();
  if (saved) {
    SayBackgroundNotTaken(media, "保存的实验");
    return true;
  }
  // Which file and why, so the user can act on it: a full disk is not a
  // read-only file, and the system's English reason is no message.
  sys::Ui().MessageBox(SaveFailureWords(path, reason), sys::Tr(2, "提示"), sys::Buttons::OkCancel);
  return false;
}

}  // namespace mech
