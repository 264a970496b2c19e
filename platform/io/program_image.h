#pragma once
// Where a program file's own bytes end. A player with an experiment bound to
// it carries the payload after that point; a bare player ends there.
#include <cstdint>
#include <optional>
#include <span>

#include "platform/io/file_reader.h"

namespace io {

// The length of the ELF image whose first bytes (at least its 64-byte
// header) are given: the end of its section header table or of its program
// header table, whichever lies further. Nothing when the bytes are not a
// little-endian 32- or 64-bit ELF header.
std::optional<uint64_t> ElfImageSize(std::span<const uint8_t> header);
// The same, read from the start of an open program file.
std::optional<uint64_t> ElfImageSize(const FileReader& program);

// A program file that ends where its image ends: a player as built, with
// nothing bound to it (whatever its last bytes would read as for a payload
// offset). False for a file that is no program.
bool NothingAppended(const FileReader& program);

// A program file that holds all its own bytes: an ELF executable (or shared
// object) with a program header table whose segments, and whose header
// tables, lie within the file. A copy cut short anywhere fails (a stripped
// program ends with its section header table, and its loaded segments run
// to near its end), as does an empty file or one that is no program;
// whatever is appended after the image does not matter.
bool WholeProgram(const FileReader& program);
// The same of a program's bytes held whole.
bool WholeProgram(std::span<const uint8_t> program);

}  // namespace io
