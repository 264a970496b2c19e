// TForm1::str_bl_to_str: {name} references of note texts expanded.
#include "mechanics/script/script.h"
#include "platform/text/cp936.h"

namespace mech {

// Replaces each {name} in a note with that variable's display text, scanning left to right in a
// working copy. Script::str_bl_to_str syncs the index before handing it over; without an index the
// variable list is searched directly. Text already over the note limit comes back unexpanded.
std::string ExpandNoteReferences(const allbl& variables, int digits, const std::string& text,
                                 const VariableIndex* index) {
  if (text.find('{') == std::string::npos) return text;
  if (!NoteTextFits(text)) return text;
  std::string work = text;
  size_t pos = 0;
  while (pos < work.size()) {
    const size_t open = work.find('{', pos);
    if (open == std::string::npos) break;
    const size_t close = work.find('}', open + 1);
    if (close == std::string::npos) {
      pos = open + 1;  // an unclosed brace stays as it is
      continue;
    }
    const std::string_view name = std::string_view(work).substr(open + 1, close - open - 1);
    const int i = name.size() > kMaxProgramLineBytes ? -1 : index ? index->Find(name) : variables.find_bl(name);
    // One unknown name undoes everything: the original text is returned, without the replacements
    // already made in work.
    if (i < 0) return text;
    std::string shown;
    DisplayValue(variables[i].value, digits, shown);
    work.replace(open, close - open + 1, shown);
    // The value itself is never scanned for references; the rest is.
    pos = open + shown.size();
    if (!NoteTextFits(work)) {
      work = text::TruncateCp936(work, kMaxNoteTextBytes);
      // The cut may fall inside the value just inserted, leaving pos beyond the shortened text.
      pos = std::min(pos, work.size());
    }
  }
  return work;
}

std::string Script::str_bl_to_str(const std::string& text) {
  if (text.find('{') == std::string::npos) return text;
  index_.Sync(model_.variables);
  return ExpandNoteReferences(model_.variables, model_.settings.digits, text, &index_);
}

}  // namespace mech
