#include "circuit/documents/payload.h"

#include "circuit/documents/experiment_text.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <system_error>

#include "platform/io/appended_payload.h"
#include "platform/io/file_reader.h"
#include "platform/io/files.h"
#include "platform/io/program_image.h"
#include "platform/io/scratch_file.h"
#include "platform/text/cp936.h"
#include "platform/text/file_errors.h"
#include "platform/text/line_cursor.h"
#include "platform/text/string_list.h"
#include "platform/io/tool_messages.h"

namespace circuit {

namespace {

UnpackedExperiment Failed(const char* message) {
  UnpackedExperiment u;
  u.message = message;
  return u;
}

// A payload that ends before the block `missing`: refused, naming the
// player (`program_name`, when known) and what it lacks, where the board
// stayed empty without a word.
UnpackedExperiment CutShort(const std::string& program_name, const std::string& missing) {
  UnpackedExperiment u = Failed(kMsgPayloadOpenError);
  u.message += "：" + (program_name.empty() ? std::string() : "“" + text::WellFormedUtf8(program_name) + "”末尾的") +
               "实验数据在" + missing + "之前就结束了";
  return u;
}

// One plain file name, with nothing a path could make of it.
bool PlainName(const std::string& name) {
  return io::SafeName(name).has_value() && name.find(':') == std::string::npos &&
         io::SafeName(name + ".bmp").has_value();
}

// The folder with no files in it (made when it is not there).
bool FreshFolder(const std::string& folder) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (entry.is_regular_file(ec)) std::filesystem::remove(entry.path(), ec);
  }
  std::filesystem::create_directories(folder, ec);
  return io::FolderExists(folder);
}

// Longer than any file name a folder can hold.
constexpr size_t kMaxPictureNameBytes = 255;

std::string_view Chars(std::span<const uint8_t> bytes) {
  return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

}  // namespace

bool IsBoundPlayer(std::span<const uint8_t> bytes) {
  return bytes.size() >= 4 && bytes[0] == 0x7F && bytes[1] == 'E' && bytes[2] == 'L' && bytes[3] == 'F';
}

namespace {

// A file of the private folder that could not be written: which, and why,
// in the words every writer uses. The player is not to blame for a full disk.
UnpackedExperiment CannotWrite(const std::string& path, const std::string& why) {
  UnpackedExperiment u = Failed(kMsgPayloadOpenError);
  u.message += "：" + tool_messages::CannotWrite(text::WellFormedUtf8(path), why);
  u.unwritten = why;
  return u;
}

// `program_name`, when known, names the player in a refusal of its text.
UnpackedExperiment UnpackBlocks(std::span<const uint8_t> program, const std::string& temp_folder, const std::string& folder,
                          const std::string& program_name) {
  std::optional<io::PayloadReader> payload = io::PayloadReader::Open(program);
  if (!payload) return Failed(kMsgPayloadOpenError);
  const auto names_block = payload->Next();
  if (!names_block) return CutShort(program_name, "图片名单");
  if (temp_folder.empty()) return Failed(kMsgTempFile1);
  std::string why;
  const std::string list_path = io::JoinPath(temp_folder, kPictureListFile);
  if (!io::WriteScratchFile(list_path, *names_block, &why)) return CannotWrite(list_path, why);
  // Counted before any name is made, and each name weighed before it is
  // decoded: a block of millions of empty lines or one huge line costs
  // nothing but its bytes.
  text::LineCursor lines(Chars(*names_block), text::LineEncoding::kCp936);
  if (lines.Count() > kMaxPictures) return Failed(kMsgPayloadOpenError);
  std::vector<std::string> names;
  while (!lines.AtEnd()) {
    if (lines.PeekRaw().size() > kMaxPictureNameBytes) return Failed(kMsgPayloadOpenError);
    names.push_back(lines.Next());
    if (!PlainName(names.back())) return Failed(kMsgPayloadOpenError);
  }
  if (folder.empty() || !FreshFolder(folder)) return Failed(kMsgTempFolder2);
  UnpackedExperiment u;
  u.folder = folder;
  for (const std::string& name : names) {
    const auto block = payload->Next();
    if (!block) return CutShort(program_name, "图片“" + text::WellFormedUtf8(name) + ".bmp”");
    const std::string path = io::JoinPath(folder, name + ".bmp");
    if (!io::WriteScratchFile(path, *block, &why)) return CannotWrite(path, why);
    u.pictures.push_back(name);
  }
  for (const char* sound : {kFuseSoundName, kBellSoundName}) {
    const auto block = payload->Next();
    if (!block) return CutShort(program_name, std::string("声音“") + sound + "”");
    const std::string path = io::JoinPath(folder, sound);
    if (!io::WriteScratchFile(path, *block, &why)) return CannotWrite(path, why);
  }
  const auto text = payload->Next();
  if (!text) return CutShort(program_name, "实验文本");
  // Refused by its size before it is copied, naming the player that carries
  // it: the reader's own refusal could name no file.
  if (text->size() > kMaxExperimentTextBytes) {
    UnpackedExperiment past = Failed(kMsgPayloadOpenError);
    past.message += "：" + (program_name.empty() ? std::string() : "“" + text::WellFormedUtf8(program_name) + "”末尾的") +
                    TextPastBoundWords(text->size());
    return past;
  }
  u.text_path = io::JoinPath(temp_folder, kExperimentFile);
  if (!io::WriteScratchFile(u.text_path, *text, &why)) return CannotWrite(u.text_path, why);
  u.text = std::string(Chars(*text));
  u.ok = true;
  return u;
}

// A payload refused part way leaves none of what it unpacked, before its
// refusal is said: a folder that filled holds nothing of it meanwhile.
UnpackedExperiment Unpack(std::span<const uint8_t> program, const std::string& temp_folder, const std::string& folder,
                          const std::string& program_name) {
  UnpackedExperiment u = UnpackBlocks(program, temp_folder, folder, program_name);
  if (u.ok) return u;
  if (!temp_folder.empty()) {
    for (const char* file : {kPictureListFile, kExperimentFile}) io::RemoveFile(io::JoinPath(temp_folder, file));
  }
  if (!folder.empty()) FreshFolder(folder);
  return u;
}

}  // namespace

UnpackedExperiment UnpackCircuitPayload(std::span<const uint8_t> program, const std::string& temp_folder,
                                        const std::string& folder) {
  return Unpack(program, temp_folder, folder, "");
}

UnpackedExperiment UnpackCircuitProgram(const std::string& program_path, const std::string& temp_folder,
                                        const std::string& folder) {
  const io::FileReader program(program_path);
  if (!program.IsOpen()) return Failed(kMsgCannotOpenProgram);
  return UnpackCircuitProgram(program, temp_folder, folder, program_path);
}

// Only the payload is read, never the program before it: its offset first,
// then, when what it spans is no larger than a payload can be, its bytes,
// with the offset now counting from their start.
UnpackedExperiment UnpackCircuitProgram(const io::FileReader& program, const std::string& temp_folder,
                                        const std::string& folder, const std::string& program_path) {
  const uint64_t size = program.Size();
  // A copy stopped part-way leaves no offset in the last four bytes, only
  // whatever bytes it stopped at: said for what it is, before they are read
  // as one.
  if (io::ProgramCutShort(program, kMaxPayloadBytes)) {
    UnpackedExperiment cut;
    cut.message = text::CannotOpenFile(text::WellFormedUtf8(io::NameOf(program_path)), text::CutShortWords(size));
    cut.ends_early = true;
    return cut;
  }
  const std::optional<std::vector<uint8_t>> end = size >= 4 ? program.Read(size - 4, 4) : std::nullopt;
  if (!end) return Failed(kMsgPayloadOpenError);
  const uint32_t offset = uint32_t{(*end)[0]} | uint32_t{(*end)[1]} << 8 | uint32_t{(*end)[2]} << 16 |
                          uint32_t{(*end)[3]} << 24;
  if (offset > INT32_MAX || offset > size - 4) return Failed(kMsgPayloadOpenError);
  if (size - offset > kMaxPayloadBytes) {
    UnpackedExperiment past = Failed(kMsgPayloadOpenError);
    past.message += "：" + tool_messages::PayloadPastBound(text::WellFormedUtf8(io::NameOf(program_path)),
                                                          size - offset - 4, kMaxPayloadBytes - 4);
    return past;
  }
  std::optional<std::vector<uint8_t>> payload = program.Read(offset, size - offset);
  if (!payload) return Failed(kMsgCannotOpenProgram);
  std::fill(payload->end() - 4, payload->end(), uint8_t{0});
  return Unpack(*payload, temp_folder, folder, io::NameOf(program_path));
}

std::vector<uint8_t> BindCircuitPayload(std::span<const uint8_t> player, const std::vector<NamedPicture>& pictures,
                                        std::span<const uint8_t> fuse_sound, std::span<const uint8_t> bell_sound,
                                        std::string_view text) {
  text::StringList names;
  if (pictures.size() > kMaxPictures) return {};
  for (const NamedPicture& p : pictures) {
    if (!PlainName(p.name)) return {};
    names.Add(p.name);
  }
  io::PayloadWriter w;
  w.Add(text::ToCp936(names.Text()));
  for (const NamedPicture& p : pictures) w.Add(p.bmp);
  w.Add(fuse_sound);
  w.Add(bell_sound);
  w.Add(text);
  return w.Bind(player);
}

}  // namespace circuit
