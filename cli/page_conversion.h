#pragma once
// One source to its page: the source read, the page written, and the page
// put in place only when both went through.

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "cli/options.h"
#include "engine/html5_writer.h"
#include "engine/keyword_list.h"
#include "engine/source_language.h"

class Reporter;
struct PageLinks;

// Both lists of one language and their table, read and made once and shared
// read-only by every thread: a tree of small files would otherwise make the
// table again for every page. The table is made only for a language the
// run has a source of (Java's classic lists hold thousands of class names).
struct KeywordSet {
  KeywordList keywords;
  KeywordList classNames;
  // Points into the lists, which are never moved: a set is not copied.
  std::optional<WordTable> words;

  KeywordSet() = default;
  KeywordSet(const KeywordSet&) = delete;
  KeywordSet& operator=(const KeywordSet&) = delete;
};

struct KeywordSets {
  KeywordSet c;
  KeywordSet java;
  const KeywordSet& of(Language language) const { return language == Language::Java ? java : c; }
  // Before the run's threads start.
  void makeWordsOf(Language language) {
    KeywordSet& set = language == Language::Java ? java : c;
    if (!set.words) set.words.emplace(set.keywords, set.classNames);
  }
};

struct Source {
  std::string path;
  // As the user named it, for messages and the list of pages.
  std::string page;
  Language language;
  // Known only when a progress line counts the bytes.
  std::uint64_t size = 0;
  // A page that is a device or a pipe (-o /dev/null, -o /dev/stdout) is
  // written into directly, with no temporary file to move over it.
  bool pageInPlace = false;
  // A pipe named as a source (<(git show HEAD:a.c)) is read whole first, as
  // standard input is.
  bool isPipe = false;
  // The file that takes the page: the page itself, or the file a link
  // named with -o leads to. Empty: the page itself.
  std::string pageFile;
};

// How the pages of a run are written: the classic page, or the HTML5 page or
// fragment with the options of the run (each page gets its own title) and
// the sources' charset (empty: each source's own, by the rule of the reader).
struct PageFormat {
  Options::PageKind kind = Options::PageKind::Classic;
  Html5Options html5;
  std::string encoding;
  // An HTML5 page of a code browser: its names' and includes' links.
  const PageLinks* links = nullptr;
};

// A page in a file goes through a temporary file beside it that replaces the
// page only when everything was read and written. The conversion ends at
// the first failed read or write and at a request to stop; either way the
// temporary file goes and the page there stays as it was. True when the
// page was written; lines, when given, then holds the source's lines.
bool convertOne(const Source& source, const KeywordSets& sets, const PageFormat& format, Reporter& reporter,
                std::FILE* in, std::FILE* out, std::uint64_t* lines = nullptr);
