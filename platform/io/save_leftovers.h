#pragma once
// A save writes a temporary file beside its target and renames it over the
// target; a save killed part-way leaves that temporary behind. The next save
// or open in the folder clears such leftovers, and nothing else.
#include <initializer_list>
#include <string>
#include <string_view>

namespace io {

// Removes from `folder` ("" for the current one) the temporaries that saves
// of files ending in one of `extensions` (".exp"; any letter case) left
// behind: regular files of this user, named as a save names its temporary,
// that no running save holds. Returns how many were removed.
int RemoveSaveLeftovers(const std::string& folder, std::initializer_list<std::string_view> extensions);

}  // namespace io
