#pragma once
// Letter case over the whole of Unicode, as a disk that ignores case
// compares the names it holds: exFAT and NTFS fold "É" with "é", "Α" with
// "α" and the full-width "Ａ" a Chinese input method types with "ａ", not
// only the ASCII letters (ascii.h). Names are UTF-8; a byte that is no part
// of a well-formed character stays as it is and matches only itself.
#include <string>
#include <string_view>

namespace text {

// The UTF-8 text with each character folded to one case by its simple
// (one character for one) mappings: a character's upper case taken to lower
// case, so "Σ", "σ" and "ς" fold alike. It folds at least what the disks
// fold; a little more ("ı" with "i") never makes two names a disk tells
// apart into one file, since a caller asks the folder which it holds.
std::string FoldCase(std::string_view utf8);

// Whether the two are one name but for letter case (FoldCase).
bool SameButForCase(std::string_view a, std::string_view b);

}  // namespace text
