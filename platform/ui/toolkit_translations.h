#pragma once
// The toolkit's own texts (file dialogs' "Look in", "Cancel", ...) in the
// language of our interface, from the translations the toolkit ships.
#include <string>

namespace ui {

// Loads the toolkit's Simplified Chinese translations from `folder` (the
// toolkit's own translations folder when empty) into the running
// application. False, and nothing changed, when they are not there.
bool LoadToolkitTranslations(const std::string& folder = "");
// Back to the toolkit's own English texts.
void RemoveToolkitTranslations();

}  // namespace ui
