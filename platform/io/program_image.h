#pragma once
// Where a program file's own bytes end. A player with an experiment bound to
// it carries the payload after that point; a bare player ends there.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/io/file_reader.h"

namespace io {

// The sums an ELF reader makes of a file's own offsets and sizes, each of
// them up to 64 bits wide: a crafted offset near 2^64 must not wrap round to
// an end inside the file.
// a + b, or nothing when the sum does not fit 64 bits.
std::optional<uint64_t> CheckedSum(uint64_t a, uint64_t b);
// Where a table of `count` entries of `entry_size` bytes from `offset` ends,
// or nothing when that does not fit 64 bits.
std::optional<uint64_t> TableEnd(uint64_t offset, uint64_t entry_size, uint64_t count);

// The length of the ELF image whose first bytes (at least its 64-byte
// header) are given: the end of its section header table or of its program
// header table, whichever lies further. Nothing when the bytes are not a
// little-endian 32- or 64-bit ELF header, or when a table's end does not fit
// 64 bits (no file holds it).
std::optional<uint64_t> ElfImageSize(std::span<const uint8_t> header);
// The same, read from the start of an open program file.
std::optional<uint64_t> ElfImageSize(const FileReader& program);

// A program file that ends where its image ends: a player as built, with
// nothing bound to it (whatever its last bytes would read as for a payload
// offset). False for a file that is no program, and for one that ends
// before its image does: a copy cut short, not a bare player.
bool NothingAppended(const FileReader& program);

// Whether the first bytes given are an ELF file's magic: a program, whole
// or cut short, or an object file.
bool StartsAsElf(std::span<const uint8_t> head);
// The same, of the start of an open file.
bool StartsAsElf(const FileReader& file);

// Whether the program of `image` bytes ends, after what follows its image,
// with four bytes giving that length: where every bind and every compile
// says its player's own bytes end, the last thing it writes.
bool EndsWithItsImageSize(const FileReader& program, uint64_t image);

// A player whose end a copy stopped part-way took with it: an ELF program
// shorter than its image (a linked program ends with its section header
// table), or cut within its header; or one longer than its image whose
// last four bytes do not give where the image ends, as every bind writes
// them, and whose blocks after the image run past the file's end. A
// payload damaged otherwise (bytes appended, its offset overwritten) still
// holds its blocks. False for a whole program, bound or as built, and for
// a file that is no program; false too, with nothing after the image read,
// when more than `most_appended` bytes follow it (more than a bind of the
// caller's lab writes), which its size refuses.
bool ProgramCutShort(const FileReader& program, uint64_t most_appended = UINT64_MAX);

// A program followed by bytes that are no blocks a bind writes, as their
// first count says (below 0, or more than the `most_appended` bytes that
// may follow the image), and that do not end with the image's length: a
// player with something appended that is no lesson, neither bound whole nor
// cut short. False for a file that is no program, and for one with nothing
// or more than `most_appended` bytes after its image.
bool AppendedHoldsNoBlocks(const FileReader& program, uint64_t most_appended);

// A program file that holds all its own bytes: an ELF executable (or shared
// object) with a program header table whose segments, and whose header
// tables, lie within the file. A copy cut short anywhere fails (a stripped
// program ends with its section header table, and its loaded segments run
// to near its end), as does an empty file or one that is no program;
// whatever is appended after the image does not matter.
bool WholeProgram(const FileReader& program);
// The same of a program's bytes held whole.
bool WholeProgram(std::span<const uint8_t> program);

// Each lab's player says which it is in a section of its own, named
// kLabSection, holding its name (TORVANE_PLAYER_OF_LAB in its main): a bind
// tells its lab's player by what the file is, not by what it is called. A
// player made of another lab's would refuse its own payload as it starts.
inline constexpr char kLabSection[] = ".torvane_lab";
inline constexpr char kMechanicsLab[] = "TorvanePlayer";
inline constexpr char kOpticsLab[] = "Lumora";
inline constexpr char kCircuitLab[] = "TorvaneCircuitPlayer";
inline constexpr char kVoltLab[] = "TorvaneVoltPlayer";
inline constexpr char kHeatLab[] = "TorvaneHeatPlayer";
inline constexpr char kLightLab[] = "TorvaneLightPlayer";
inline constexpr std::array<std::string_view, 6> kLabs = {kMechanicsLab, kCircuitLab, kVoltLab,
                                                          kHeatLab,      kLightLab,   kOpticsLab};

// The lab whose player a program is, as its section kLabSection names it:
// one of kLabs, or nothing (no such section, a name no lab has, header
// tables that do not lie within the file, or no program). Reads the section
// header table and two sections, each bounded whatever the headers claim.
std::optional<std::string> PlayerLab(const FileReader& program);
std::optional<std::string> PlayerLab(std::span<const uint8_t> program);

// Why the player template at `path` cannot be opened, in words: "" when it
// is not there; otherwise the cause, a folder on the way that may not be
// entered or a loop of links (said as met on the way), a template that may
// not be read or is no regular file, or one that could not be read. Said in
// tool_messages::CannotOpenTemplate.
std::string TemplateOpenFailure(const std::string& path);

// What a compile or bind says of the player template it was given (`program`,
// read from `path`) to copy for `lab`'s player: nothing when it is that
// lab's player whole; otherwise the refusal, in the common words, of a
// template cut short or of one that is another program.
std::optional<std::string> TemplateRefusal(const FileReader& program, const std::string& path,
                                           std::string_view lab);
std::optional<std::string> TemplateRefusal(std::span<const uint8_t> program, const std::string& path,
                                           std::string_view lab);

}  // namespace io

// Marks the program whose main it stands beside as `lab`'s player (one of
// io::kLabs). The section is loaded with the program, so stripping keeps it.
#define TORVANE_PLAYER_OF_LAB(lab) \
  [[gnu::section(".torvane_lab"), gnu::used]] constexpr auto torvane_player_lab = std::to_array(lab)
