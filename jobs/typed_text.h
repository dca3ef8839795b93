// Typed text to a page: saved to a temporary source file with a fixed name
// in the TEMP folder (or the current one), converted in the language chosen,
// on the calling thread.
#pragma once

#include <string>

#include "engine/source_language.h"

class KeywordFiles;

struct TypedTextResult {
  enum Outcome {
    TooShort,   // fewer than 10 bytes once trimmed: nothing written
    NotSaved,   // the source file could not be made: nothing else done
    Converted,  // the page's path is in `page` (whether or not it was made)
  };
  Outcome outcome;
  std::wstring page;
};

// text is the edit box's whole text in code page 949.
TypedTextResult convertTypedText(const std::string& text, Language language, const KeywordFiles& keywords);
