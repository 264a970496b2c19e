#include "thermal/document/experiment_file.h"

#include <algorithm>

#include "platform/io/file_reader.h"
#include "platform/io/files.h"
#include "platform/io/program_image.h"
#include "platform/text/conversion_message.h"
#include "platform/text/file_errors.h"
#include "platform/io/tool_messages.h"
#include "platform/text/cp936.h"
#include "platform/io/no_text.h"
#include "platform/text/number.h"

namespace thermal {

bool IsBoundPlayer(const std::vector<uint8_t>& head) {
  return head.size() >= 4 && head[0] == 0x7F && head[1] == 'E' && head[2] == 'L' && head[3] == 'F';
}

std::string DocumentPastBound(const std::string& path, uint64_t size) {
  const auto bytes = [](uint64_t n) { return std::to_string(n) + " 字节"; };
  return path.empty() ? "实验文档有 " + bytes(size) + "，至多 " + bytes(kMaxDocumentBytes)
                      : QuotedName(path) + "有 " + bytes(size) + "，一个实验文档至多 " + bytes(kMaxDocumentBytes);
}

std::string PayloadPastBound(const std::string& path, uint64_t size) {
  return tool_messages::PayloadPastBound(text::WellFormedUtf8(io::NameOf(path)), size, kMaxPayloadBytes);
}

namespace {

ExperimentFile Read(const std::string& path, bool program) {
  using Status = ExperimentFile::Status;
  ExperimentFile out;
  out.own_program = program;
  out.path = path;
  out.reason = "无法读取" + QuotedName(path);
  const io::FileReader file(path);
  out.size = file.Size();
  // Not opened, or a read failed: the file named, with why.
  const auto unread = [&](const std::string& why) {
    out.reason = program ? out.reason + "（" + why + "）" : tool_messages::CannotRead(path, why);
    return out;
  };
  // A program cut short (a copy that stopped part-way) is said so, naming
  // it. The player says it of itself as a window says it of any file, by
  // the name it was started by, and not as a file system that failed it.
  const auto cut = [&](const std::string& why) {
    if (!program) return unread(why);
    out.cut_short = true;
    out.reason = text::CannotOpenFile(text::WellFormedUtf8(io::NameOf(path)), why);
    return out;
  };
  if (!file.IsOpen()) return unread(file.UnreadableReason());
  const uint64_t size = file.Size();
  const std::optional<std::vector<uint8_t>> head = file.Read(0, std::min<uint64_t>(size, 4));
  if (!head) return unread(file.ReadFailure());
  if (!program && !IsBoundPlayer(*head)) {
    if (size > kMaxDocumentBytes) {
      out.status = Status::kTooLarge;
      out.reason = DocumentPastBound(path, size);
      return out;
    }
    std::optional<std::vector<uint8_t>> bytes = file.Read(0, size);
    if (!bytes) return unread(file.ReadFailure());
    out.bytes = std::move(*bytes);
    out.status = Status::kRead;
    out.reason.clear();
    return out;
  }
  out.bound = true;
  const std::optional<std::vector<uint8_t>> tail = size >= 8 ? file.Read(size - 4, 4) : std::nullopt;
  if (!tail && size >= 8) return unread(file.ReadFailure());
  if (!tail) {
    out.status = Status::kBadOffset;
    out.reason = text::CFormat("%s只有 %llu 字节，末尾记不下实验数据的位置", QuotedName(path).c_str(),
                               static_cast<unsigned long long>(size));
    return out;
  }
  const uint64_t offset = uint64_t{(*tail)[0]} | uint64_t{(*tail)[1]} << 8 | uint64_t{(*tail)[2]} << 16 |
                          uint64_t{(*tail)[3]} << 24;
  // Cut in its program, or a heat player whole whose last four bytes do not
  // give where its program ends, as those of every bound one do, its
  // payload cut with its offset.
  const auto cut_program = [&]() -> std::optional<std::string> {
    const std::optional<uint64_t> image = io::ElfImageSize(file);
    // The player's own file, which runs, is cut only where its image ends
    // past the file.
    if (program ? image && size < *image : !io::WholeProgram(file)) return text::CutShortWords(size);
    if (io::PlayerLab(file) == io::kHeatLab && image && *image < size && offset != *image)
      return text::CutPlayerWords(io::kHeatLab, size);
    return std::nullopt;
  };
  if (offset > size - 4) {
    if (const std::optional<std::string> words = cut_program()) return cut(*words);
    out.status = Status::kBadOffset;
    out.reason = text::CFormat("%s末尾记的实验数据位置 %llu 在文件之外（文件 %llu 字节）", QuotedName(path).c_str(),
                               static_cast<unsigned long long>(offset), static_cast<unsigned long long>(size));
    return out;
  }
  if (size - 4 - offset > kMaxPayloadBytes) {
    out.status = Status::kTooLarge;
    out.reason = PayloadPastBound(path, size - 4 - offset);
    return out;
  }
  if (const std::optional<std::string> words = cut_program()) return cut(*words);
  // The payload with the offset after it read as 0: where the payload now
  // begins. Read at once, not grown by four bytes after: a payload of tens
  // of megabytes was copied again for them.
  std::optional<std::vector<uint8_t>> payload = file.Read(offset, size - offset);
  if (!payload) return unread(file.ReadFailure());
  out.bytes = std::move(*payload);
  std::fill(out.bytes.end() - 4, out.bytes.end(), 0);
  out.status = Status::kRead;
  out.reason.clear();
  return out;
}

}  // namespace

std::string CutShortRefusal(const std::string& path, uint64_t size, std::string_view text, const ReadResult& read) {
  // An empty file never held a lesson: nothing of it is cut.
  if (size == 0 && read.ended_at_line) return tool_messages::CannotRead(path, io::kEmptyFileWords);
  // Nor did bytes that are no text (a mechanics lesson, a program): said
  // so, rather than the first line the reading stumbled on, quoted.
  if (!read.Complete())
    if (const std::optional<std::string> words = io::NoTextWords(text))
      return tool_messages::CannotRead(path, *words);
  if (read.ended_at_line) return tool_messages::CannotRead(path, text::CutShortWords(size, read.ended_at_line));
  // A last line that ends inside a character was cut, whatever it holds.
  const size_t line =
      read.refused_at_last_line || text::EndsWithinCharacter(text) ? text::LineEndedWithin(text) : 0;
  return line ? tool_messages::CannotRead(path, text::CutShortWords(size, line)) : "";
}

ExperimentFile ReadExperimentFile(const std::string& path) { return Read(path, false); }

ExperimentFile ReadPlayerPayload(const std::string& program_path) { return Read(program_path, true); }

OpenedExperiment OpenExperiment(const ExperimentFile& file, const std::string& bare_root,
                                const std::string& payload_folder, TManager& manager, VariableNames& names) {
  using Status = ExperimentFile::Status;
  OpenedExperiment out;
  switch (file.status) {
    case Status::kRead:
      break;
    case Status::kCannotOpen:
      out.cannot_open = true;
      out.refusal =
          file.own_program && !file.cut_short ? WithReason(kMsgCannotOpenProgram, file.reason) : file.reason;
      return out;
    case Status::kTooLarge:
    case Status::kBadOffset:
      out.refusal = WithReason(kMsgOpenError, file.reason);
      return out;
  }
  if (!file.bound) {
    const std::string_view text(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size());
    const size_t names_before = names.Count();
    out.read = LoadFromText(manager, text, PictureSource(bare_root), names);
    // A file cut short is said so, named, whatever its reading met at its
    // end, and nothing of it is shown.
    if (std::string cut = CutShortRefusal(file.path, file.size, text, out.read); !cut.empty()) {
      manager.Clear();
      names.Truncate(names_before);
      out.read = {};
      out.read.error = std::move(cut);
    }
    return out;
  }
  if (payload_folder.empty()) {
    out.refusal = WithReason(kMsgOpenError, kReasonNoFolder);
    return out;
  }
  const size_t names_before = names.Count();
  out = ReadUnpacked(UnpackPayload(file.bytes, payload_folder), payload_folder, manager, names);
  // What a player carries that is empty or no text at all is said so,
  // naming the player, not as the first line its reading stumbled on,
  // quoted, nor as a lesson cut short.
  if (out.refusal.empty() && !out.read.Complete()) {
    const io::LimitedFile document = io::ReadFileAtMost(out.unpacked.document, kMaxDocumentBytes);
    const std::string_view lesson(reinterpret_cast<const char*>(document.bytes.data()), document.bytes.size());
    const std::optional<std::string> words =
        document.status != io::LimitedRead::kRead ? std::nullopt
        : lesson.empty()                          ? std::optional<std::string>("它带的实验是空的")
                                                  : io::NoTextWords(lesson, 0, "它带的实验");
    if (words) {
      manager.Clear();
      names.Truncate(names_before);
      out.read = {};
      out.read.error = text::CannotOpenFile(text::WellFormedUtf8(io::NameOf(file.path)), *words);
    }
  }
  return out;
}

OpenedExperiment ReadUnpacked(UnpackResult unpacked, const std::string& payload_folder, TManager& manager,
                              VariableNames& names, const std::map<std::string, std::string>* given) {
  OpenedExperiment out;
  out.unpacked = std::move(unpacked);
  if (!out.unpacked.ok) {
    out.refusal = WithReason(out.unpacked.error, out.unpacked.reason);
    return out;
  }
  // A payload with no pictures at all is drawn in the built-in set, as a
  // bare document is; one that brings its own must bring them all.
  const PictureSource pictures(payload_folder, !out.unpacked.carries_pictures);
  out.read =
      LoadFromFile(manager, out.unpacked.document, given ? pictures.NamingGiven(*given) : pictures, names);
  return out;
}

}  // namespace thermal
