#pragma once
// The second pass of a code browser: the HTML5 page with links. LinkWriter is
// Html5Writer with every name in code that the tree declares wrapped in a
// link (to its one declaration, or to its page where the reader could not
// tell which), an include or import wrapped in a link to its file, and every
// line that holds such a name handed to a UseSink with its text, for the
// names' pages. Everything else it leaves to the writer it wraps, so the page
// is the plain HTML5 page's but for the links.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/html5_writer.h"
#include "engine/name_table.h"

// Where the lines with names go: one call for each such line.
class UseSink {
 public:
  struct Use {
    std::uint32_t name;
    bool declaration;  // the line declares it
  };
  virtual ~UseSink() = default;
  // html: the line as a name's page shows it, coloured, cut where long.
  virtual void line(std::uint32_t file, std::uint64_t line, std::string_view html, const std::vector<Use>& uses) = 0;
};

// An include or import of the page's source that leads to a file of the tree.
struct IncludeLink {
  std::uint64_t line;
  Inclusion::Form form;
  std::uint32_t file;
  // Import: the word that leads to the file, and a static import's member.
  std::string className;
  std::string member;
};

// What one page's links need.
struct PageLinks {
  const NameTable* names = nullptr;
  // Of every file of the tree: its page's URL from the top of the tree.
  const std::vector<std::string>* pageUrls = nullptr;
  std::uint32_t file = 0;
  // From this page to the top of the tree: "", "../", "../../"...
  std::string root;
  // The files this one includes or imports, and those they include in turn,
  // sorted.
  std::vector<std::uint32_t> includes;
  // By line.
  std::vector<IncludeLink> includeLinks;
  // The functions' parameters and locals, by line; the classes' type
  // parameters, by their first lines.
  const std::vector<LocalScope>* locals = nullptr;
  const std::vector<LocalScope>* typeParameters = nullptr;
  UseSink* uses = nullptr;
};

// The colours of a line's text on a name's page, each kind of token an
// element of its own: short, since a large tree's names' pages hold
// millions of lines. Index: LinkState's Span.
inline constexpr std::string_view LineTextElements[] = {"", "i", "kbd", "samp", "s", "u", "b", "var"};

// The folder, below the top of the tree, of the names' pages.
inline constexpr std::string_view NamePagesFolder = "xref";

class LinkState;
class LinkWriter {
 public:
  LinkWriter(Html5Writer page, LinkState& state) : page_(page), state_(&state) {}

  void putChar(int c);
  const unsigned char* putRun(const unsigned char* from, const unsigned char* end, const PageRun& run);
  static PageRun makeRun(const RunStops& stops) { return Html5Writer::makeRun(stops); }
  void putWord(WordKind kind, const char* text, std::size_t length);
  void openComment();
  void closeComment();
  void openDirective();
  void closeDirective();
  void openKeyword() { page_.openKeyword(); }
  void closeKeyword() { page_.closeKeyword(); }
  void openClassName() { page_.openClassName(); }
  void closeClassName() { page_.closeClassName(); }
  void openCharLiteral();
  void closeCharLiteral();
  void openStringLiteral();
  void closeStringLiteral();
  void openNumber();
  void closeNumber();

  static constexpr bool JoinsHyphenatedWords = Html5Writer::JoinsHyphenatedWords;
  static constexpr bool ReadsWholeNumbers = Html5Writer::ReadsWholeNumbers;
  static constexpr bool SpacesDirectives = Html5Writer::SpacesDirectives;
  static constexpr bool ReadsProse = Html5Writer::ReadsProse;
  static constexpr bool QuietsMarksInText = Html5Writer::QuietsMarksInText;

 private:
  Html5Writer page_;
  LinkState* state_;
};

// What a LinkWriter keeps between its calls.
class LinkState {
 public:
  LinkState(const PageLinks& links, TextWriter& out);
  // The last line, which no line break ends.
  void finish();

 private:
  friend class LinkWriter;
  friend bool writeLinkedPage(TextReader&, Language, const WordTable&, const Html5Options&, std::string_view,
                              const PageLinks&, TextWriter&);
  enum class Span { None, Comment, Directive, Char, String, Number, Keyword, ClassName };

  void text(const unsigned char* from, const unsigned char* to);
  void lineBreak();
  void startLine();
  void open(Span span);
  void close();
  void closeElement();
  void appendText(unsigned char c);
  // Where a use of the name on the current line leads: a declaration, or
  // (none) its page; and whether the line declares it.
  struct Target {
    const NameTable::Place* place;
    bool declaration;
  };
  Target targetOf(std::uint32_t id);
  void appendWord(const char* text, std::size_t length);
  // The name table's id of a word (None: no name of the tree's), through
  // the words the thread met last: a tree uses the same names again and
  // again, and its table is large.
  std::uint32_t find(std::string_view word);
  // Where a use of a name leads in this page but for the line, kept for the
  // names the page met last.
  struct RecentTarget {
    std::uint32_t id = NameTable::None;
    // The name's declarations in this file: the first and how many.
    std::uint32_t inFile = 0;
    std::uint32_t inFileCount = 0;
    // Elsewhere: the one declaration meant, or none (its page).
    const NameTable::Place* place = nullptr;
  };
  std::array<RecentTarget, 1021> targets_{};
  // The parameter or local of the function around the current line that
  // the word names (its latest declaration up to this line), or none.
  const LocalScope::Name* localOf(std::string_view word) const;
  std::size_t scope_ = 0;
  // The classes around the current line that have type parameters, and
  // the next one to begin.
  std::vector<const LocalScope*> classes_;
  std::size_t nextClass_ = 0;
  void writePlace(const NameTable::Place& place);
  void writeNamePage(std::uint32_t id);
  void openLink() { out_.write("<a href=\"", 9); }
  void openFileLink(std::uint32_t file);
  void beforeChar(int c);
  void afterChar(int c);
  void endLinkOpen() { out_.write("\">", 2); }
  void closeLink() { out_.write("</a>", 4); }
  void addUse(std::uint32_t id, bool declaration);

  const PageLinks& links_;
  TextWriter& out_;
  std::uint64_t line_ = 1;
  std::size_t nextInclude_ = 0;
  // This line's include or import, when it leads to a file.
  const IncludeLink* include_ = nullptr;
  bool includeLinkOpen_ = false;
  // A directive whose words are no names (#include, #error, #pragma...), or
  // Java's import and package lines.
  bool noNames_ = false;
  bool firstWord_ = true;
  bool awaitingDirectiveWord_ = false;
  Span span_ = Span::None;
  bool inDirectiveWord_ = false;
  bool directiveWordEnded_ = false;
  std::string directiveWord_;
  // The line as a name's page shows it.
  std::string html_;
  bool spanWritten_ = false;
  bool cut_ = false;
  // A character of the line other than a blank has been shown.
  bool started_ = false;
  std::vector<UseSink::Use> uses_;
};

// The HTML5 page of a source (open, not yet read) with its links; as
// HtmlConverter::writeHtml5Page, false with nothing written when the
// encoding is not one known here.
bool writeLinkedPage(TextReader& source, Language language, const WordTable& words, const Html5Options& options,
                     std::string_view encoding, const PageLinks& links,
                     TextWriter& output);
