#pragma once
// What a document named by an experiment may be handed to the desktop as:
// web and mail addresses go to their handlers; a file that the desktop
// would run rather than show never goes.
#include <string>
#include <string_view>

namespace io {

// "http:", "https:" or "mailto:" at the start, in any letter case.
bool IsWebOrMailAddress(std::string_view target);
// A "mailto:" address with a field that would make a mail program attach a
// local file: one called "attach…" (whatever its value), or any field whose
// value is a path or a "file:" address.
bool MailAddressNamesLocalFile(std::string_view target);
// A name ending in a program's or script's extension (in any letter case) or
// that the shared MIME database's patterns give a program type, a regular
// file with an execute permission bit whose name they give no type (a
// document's name keeps it a document, as on an exFAT stick, where every
// file has the bit), or one whose first bytes make it a
// program the desktop would start or install. Whatever the name: what leads
// a program or a package (a "#!" script, an ELF or Windows program, a
// desktop entry, a Java Web Start file, a Debian, RPM or flatpak package).
// Beyond those, the database's content rules count as the desktop weighs
// them: any rule of a program type for a name its patterns give no type,
// and only a rule of priority 80 or more against a name they type, so that
// notes.txt stays text whatever words it begins with.
bool IsRunnableFile(const std::string& path);

// Where an experiment's "open" statement may lead. An address is passed on
// exactly as written (a mail address that names a local file counts as
// leading outside) and never looked up as a file, so a folder that happens
// to be called "http:" cannot turn it into a path. Anything else must be one
// plain name of an existing regular file that, with every link followed,
// still lies inside `folder`, and that the desktop would not run.
struct OpenTarget {
  enum class Kind {
    kAddress,   // `target` is the address as written
    kDocument,  // `target` is the document's full path, links resolved
    kOutside,   // not one name, or it leads out of the folder
    kMissing,   // no such regular file (or no folder to look in)
    kRunnable,  // a program or script
  };
  Kind kind = Kind::kMissing;
  std::string target;
};
OpenTarget CheckOpenTarget(std::string_view target, const std::string& folder);

}  // namespace io
