#pragma once
// Keyed translation: every caption and message has a number and its built-in
// text; a loaded language replaces the texts it knows.
#include <string>
#include <string_view>

namespace sys {

// The loaded text for key, or default_text when none is loaded for it.
std::string Tr(int key, std::string_view default_text);
// Sets or replaces one text (tests, and the language file reader).
void SetTranslation(int key, std::string text);
// Back to the built-in texts.
void ClearTranslations();
// True once any text is loaded: the program then shows another language.
bool TranslationLoaded();
// Reads a language file: code page 936 lines "key=text"; other lines are
// ignored. Adds to what is loaded; false when the file cannot be read.
bool LoadLanguageFile(const std::string& path);

}  // namespace sys
