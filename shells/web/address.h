#pragma once
// The addresses a page and its objects are known by, as a browser parses
// them: an http(s) address, a "file:" address of a page on disk, or a local
// path, and a name joined to the folder of one.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace shells {

// Where the path of an http(s) or "file:" address ends: at its first "?" or
// "#", which begin its query and fragment. The whole text of anything else
// (a local path, whose names may hold either).
size_t AddressPathEnd(std::string_view address);
// The address up to and including the last "/" (or "\") of its path, as a
// browser resolves a relative name against a page: a "/" in the query or
// fragment is no folder. An http address naming no path has its host's
// root ("http://h/"); a text with no "/" has none ("").
std::string FolderOfAddress(std::string_view address);
// What follows FolderOfAddress: the last name of the path, with its query
// and fragment.
std::string_view NameInFolder(std::string_view address);

// The name joined to the folder of `base` (FolderOfAddress; the name alone
// when `base` is empty), as a web control's rule joins a courseware's name
// to its page: always onto the folder, an address of its own
// ("http://g/x.nxp") and a name from the root ("/x.nxp") too, backslashes
// kept as they are written. Against an http(s) or "file:" address the
// address joined is then resolved as a browser resolves one: blanks and
// control characters around the name left out; its "." and ".." segments
// resolved ("%2E" as a dot too; ".." at the root stays there; the query and
// fragment as they are); a name that is only a query ("?x") gives the page's
// own path that query, one that is only a fragment ("#x") the page's path
// and query that fragment, and an empty one the page without its fragment.
// A local path is joined as it is.
std::string JoinAddress(const std::string& base, const std::string& name);

// Whether the text is a "file:" address (any letter case).
bool IsFileAddress(std::string_view text);

// The local path a "file:" address names, as file managers, browsers and
// the desktop's %u write one: "file:///p", "file://localhost/p" (or this
// computer's name) and "file:/p", every "%XX" made the byte it writes (a
// folder named in Chinese arrives as the escapes of its UTF-8 bytes), a
// "?" or "#" and what follows left out. Nothing, with `why` in the user's
// words, for an address of another computer, one without an absolute path,
// one whose escapes write a NUL byte or a "/" (no file has either in its
// name), and, when `strict`, one with a "%" not followed by two hex digits
// (which a page names leniently, the "%" standing for itself, as a browser
// takes it).
std::optional<std::string> FileAddressPath(std::string_view address, bool strict, std::string* why = nullptr);

// The "file://" address of an absolute local path, every byte an address
// cannot hold as it is escaped: FileAddressPath gives the path back whole.
std::string FileAddress(std::string_view path);

// The page's address as a browser's location.href gives it: an http(s)
// address unchanged, a local path or a "file:" address as the absolute
// "file:///" address of its path (nothing, with `why`, for a "file:"
// address that names no local path).
std::optional<std::string> PageAddress(const std::string& page, std::string* why = nullptr);

}  // namespace shells
