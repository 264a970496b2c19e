#pragma once
// Opening a page or a document for the user, saying so when the desktop
// cannot: a command whose whole work is to show something must not end in
// silence.
#include <string>

namespace sys {

// What the user is told when the desktop has nothing to open `target` with.
std::string ShellOpenFailedMessage(const std::string& target);

// Hands `target` to the desktop (Ui().ShellOpen); when the desktop cannot
// open it, shows ShellOpenFailedMessage in a message box titled `title`.
// True when it was opened.
bool OpenOrSay(const std::string& target, const std::string& title);

}  // namespace sys
