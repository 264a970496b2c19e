#pragma once
// A save writes an unnamed file and names it only when it is whole; where
// the file system cannot make one, it writes a named temporary beside its
// target, which a save killed part-way leaves behind (as did every save of
// builds before unnamed files). Each save clears those of its own target; an
// experiment's open or save clears those of every experiment in its folder.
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
