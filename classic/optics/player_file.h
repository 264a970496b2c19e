#pragma once
// Where the experiment text of a bound player lies. The text follows the
// program's own bytes: it starts at byte 883712, the length of the player
// the format was made for, or, when our player's ELF image (as its own
// headers describe it: ELF header, program and section headers, segments and
// sections) ends beyond that, right at the end of that image. Binding fills
// a shorter player with zero bytes up to 883712. The player and light-tool
// bind both use this one rule, so a player finds what bind appended.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "classic/optics/experiment_text.h"

namespace light {

inline constexpr uint64_t kTextOffset = 883712;

// The end of the ELF image described by the headers at the start of
// `file` (0 when it is no ELF file). Entries that point outside the file
// are not counted, nor header tables larger than a player's own.
uint64_t ElfImageEnd(std::span<const uint8_t> file);
// The same for a file of `size` bytes read through `read` (n bytes at an
// offset; false when they are not all there).
using ElfReader = std::function<bool(uint64_t offset, size_t n, uint8_t* out)>;
uint64_t ElfImageEnd(uint64_t size, const ElfReader& read);
// Whether a file starts like a program (ELF or MZ magic).
bool IsProgram(std::span<const uint8_t> head);
// The byte where the text of this player file starts.
uint64_t TextOffsetOf(std::span<const uint8_t> file);

struct ExperimentBytes {
  enum class Status { Ok, Unreadable, TooLong };
  Status status = Status::Unreadable;
  std::string text;     // code page 936 bytes as stored
  uint64_t length = 0;  // of a text refused as too long
  // The player a text too long came appended to ("" for a bare text): a
  // class reads the refusal on the player's screen, which names it.
  std::string player;
  // Why an unreadable file was not read, in io::FileReader's words.
  std::string reason;
  // The file the text was read from, as given, and its length: a text that
  // ends early is said of it, named ("" for bytes from no file).
  std::string path;
  uint64_t file_size = 0;
  // A player cut within its own program (Unreadable, `reason` saying where
  // it ends): a copy that stopped part-way, said of the file as a text cut
  // short is.
  bool cut_in_program = false;
  // The text is the tail of a bound player, which bind ends with a line
  // end: one that does not end so was cut within its last line.
  bool bound = false;
};

// The text of a file: the tail of a bound player, or a bare text file
// whole. Non-regular files are refused unread.
ExperimentBytes ReadExperimentFile(const std::string& path);
// The text appended to a player file (the program's own executable).
ExperimentBytes ReadAppendedText(const std::string& player_path);
// A file taken whole as a bare text, whatever its first bytes.
ExperimentBytes ReadBareText(const std::string& path);
// Loads the bytes into the tables as the player does, the lines into
// `lines`; an unreadable or overlong text is refused with its message. A
// text read from a file that ends early (its lines run out before the
// tables do, or its last line, left without a line end, holds what is no
// number where one is due) is refused as a file cut short, naming it and
// where it ends. A last line without a line end is otherwise whole, but
// for a bound player's, and for one that ends inside a character.
LoadReport LoadExperimentBytes(ObjectTables& t, const ExperimentBytes& bytes,
                               std::vector<std::string>& lines);
// Whether a bound text ends with a line end: LF, or CR where its first
// line does not end with CR LF. All its bytes count, a zero byte's
// followers too.
bool EndsItsLastLine(std::string_view text);
// The player program cut to its own image, filled to the text's start and
// followed by the text, ended with a line end (CR LF, or the LF of a CR
// left alone) when it has none: a text runs to the player's end, and only
// its line end tells a whole one from one cut within its last line.
std::vector<uint8_t> BindText(std::span<const uint8_t> player, std::span<const uint8_t> text);

}  // namespace light
