// The linked page: names, includes and the lines that the names' pages show.

#include "engine/link_writer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

#include "engine/char_classes.h"
#include "engine/html_text.h"
#include "engine/lexer.h"

namespace {

constexpr int LineFeed = 10;
constexpr int CarriageReturn = 13;

// What a name's page shows of a line at most (the markup of its colours
// aside, a little more): a line of a generated file may be megabytes long.
constexpr std::size_t MaxLineText = 100;

// The bytes a line's text on a name's page takes as they are: printable
// ASCII but for the three that HTML marks, and every byte of a character
// beyond ASCII (the reader has made each one a page may hold).
constexpr auto LineTextPlain = [] {
  std::array<bool, 256> plain{};
  for (int c = 0; c < 256; ++c) plain[c] = (c >= 0x20 && c < 0x7F && c != '&' && c != '<' && c != '>') || c >= 0x80;
  return plain;
}();

// Directives whose words are no names to follow.
bool directiveHasNoNames(std::string_view word) {
  static constexpr std::string_view words[] = {"include", "include_next", "import", "error", "warning",
                                               "pragma",  "line",         "ident",  "sccs",  "assert",
                                               "unassert", "embed"};
  return std::find(std::begin(words), std::end(words), word) != std::end(words);
}

}  // namespace

LinkState::LinkState(const PageLinks& links, TextWriter& out) : links_(links), out_(out) { startLine(); }

void LinkState::startLine() {
  include_ = nullptr;
  if (links_.locals != nullptr)
    while (scope_ < links_.locals->size() && (*links_.locals)[scope_].lastLine < line_) ++scope_;
  if (links_.typeParameters != nullptr) {
    std::erase_if(classes_, [this](const LocalScope* c) { return c->lastLine < line_; });
    while (nextClass_ < links_.typeParameters->size() && (*links_.typeParameters)[nextClass_].firstLine <= line_)
      classes_.push_back(&(*links_.typeParameters)[nextClass_++]);
  }
  const std::vector<IncludeLink>& includes = links_.includeLinks;
  while (nextInclude_ < includes.size() && includes[nextInclude_].line < line_) ++nextInclude_;
  if (nextInclude_ < includes.size() && includes[nextInclude_].line == line_) include_ = &includes[nextInclude_];
  noNames_ = false;
  firstWord_ = true;
  awaitingDirectiveWord_ = false;
  if (span_ != Span::None && span_ != Span::Directive) {
    // A comment or a raw string goes on over the line break.
    const Span span = span_;
    span_ = Span::None;
    open(span);
  }
}

void LinkState::open(Span span) {
  span_ = span;
  if (cut_) return;
  html_ += '<';
  html_ += LineTextElements[static_cast<int>(span)];
  html_ += '>';
  spanWritten_ = true;
}

void LinkState::closeElement() {
  html_ += "</";
  html_ += LineTextElements[static_cast<int>(span_)];
  html_ += '>';
}

void LinkState::close() {
  if (spanWritten_) closeElement();
  spanWritten_ = false;
  span_ = Span::None;
}

void LinkState::appendText(unsigned char c) {
  if (cut_) return;
  started_ = true;
  if (html_.size() >= MaxLineText && (c & 0xC0) != 0x80) {
    cut_ = true;
    html_ += "\xE2\x80\xA6";  // an ellipsis
    return;
  }
  if (c < 0x80)
    appendAsciiText(html_, c);
  else
    html_ += static_cast<char>(c);
}

const LocalScope::Name* LinkState::localOf(std::string_view word) const {
  const LocalScope::Name* found = nullptr;
  if (links_.locals != nullptr && scope_ < links_.locals->size() && (*links_.locals)[scope_].firstLine <= line_) {
    for (const LocalScope::Name& name : (*links_.locals)[scope_].names)
      if (name.line <= line_ && name.name == word && (found == nullptr || name.line >= found->line)) found = &name;
  }
  if (found != nullptr) return found;
  // A class's type parameter, the innermost class's first.
  for (auto at = classes_.rbegin(); at != classes_.rend(); ++at)
    for (const LocalScope::Name& name : (*at)->names)
      if (name.name == word && name.line <= line_) return &name;
  return nullptr;
}

namespace {

// The words a thread looked up last, for the table they were looked up in.
struct RecentWord {
  static constexpr std::size_t Room = 30;
  char text[Room];
  std::uint8_t length = 0xFF;
  std::uint32_t id = 0;
};
struct RecentWords {
  const NameTable* table = nullptr;
  std::array<RecentWord, 4093> words{};
};
thread_local RecentWords recentWords;

}  // namespace

std::uint32_t LinkState::find(std::string_view word) {
  if (word.size() > RecentWord::Room) return links_.names->find(word);
  RecentWords& recent = recentWords;
  if (recent.table != links_.names) {
    recent = RecentWords{};
    recent.table = links_.names;
  }
  const std::size_t slot =
      (static_cast<unsigned char>(word[0]) * 31u + static_cast<unsigned char>(word.back()) * 7u + word.size() * 131u +
       static_cast<unsigned char>(word[word.size() / 2]) * 1031u +
       static_cast<unsigned char>(word[word.size() > 1 ? 1 : 0]) * 17u) %
      recent.words.size();
  RecentWord& hit = recent.words[slot];
  if (hit.length == word.size() && std::memcmp(hit.text, word.data(), word.size()) == 0) return hit.id;
  hit.id = links_.names->find(word);
  hit.length = static_cast<std::uint8_t>(word.size());
  std::memcpy(hit.text, word.data(), word.size());
  return hit.id;
}

void LinkState::appendWord(const char* text, std::size_t length) {
  // A word is letters, digits and "_": shown as it is.
  started_ = true;
  if (cut_) return;
  if (html_.size() >= MaxLineText) {
    appendText(static_cast<unsigned char>(text[0]));
    return;
  }
  html_.append(text, length);
}

void LinkState::text(const unsigned char* from, const unsigned char* to) {
  while (from != to) {
    const unsigned char c = *from;
    if (c == LineFeed || c == CarriageReturn) {
      lineBreak();
      ++from;
      continue;
    }
    if (inDirectiveWord_) {
      // The word after the "#" and its blanks; what follows it in the
      // same span (#include<x.h>) is the rest of the line.
      if (c == '#' || c == ' ' || c == '\t') {
        if (!directiveWord_.empty()) directiveWordEnded_ = true;
      } else if (!directiveWordEnded_ && charclass::isWordChar(c)) {
        if (directiveWord_.size() < 32) directiveWord_ += static_cast<char>(c);
      } else {
        directiveWordEnded_ = true;
      }
      appendText(c);
      ++from;
      continue;
    }
    // A name's page shows a line from its first character that is no blank.
    if (!started_ && (c == ' ' || c == '\t')) {
      ++from;
      continue;
    }
    started_ = true;
    if (cut_) {
      // Nothing more of this line is shown: on to its end.
      while (from != to && *from != LineFeed && *from != CarriageReturn) ++from;
      continue;
    }
    // Most of a line is bytes shown as they are: taken in one piece.
    const unsigned char* plain = from;
    while (plain != to && LineTextPlain[*plain]) ++plain;
    if (plain == from) {
      appendText(c);
      ++from;
      continue;
    }
    const std::size_t room = html_.size() < MaxLineText ? MaxLineText - html_.size() : 0;
    const unsigned char* end = plain;
    if (static_cast<std::size_t>(end - from) > room) {
      // Cut where a character begins.
      end = from + room;
      while (end != plain && (*end & 0xC0) == 0x80) ++end;
    }
    html_.append(reinterpret_cast<const char*>(from), static_cast<std::size_t>(end - from));
    from = end;
    if (end != plain) appendText(*end);
  }
}

void LinkState::lineBreak() {
  const Span span = span_;
  if (spanWritten_) closeElement();
  spanWritten_ = false;
  if (!uses_.empty() && links_.uses != nullptr) links_.uses->line(links_.file, line_, html_, uses_);
  uses_.clear();
  html_.clear();
  cut_ = false;
  started_ = false;
  ++line_;
  span_ = span;
  startLine();
}

void LinkState::finish() {
  if (spanWritten_) closeElement();
  spanWritten_ = false;
  if (!uses_.empty() && links_.uses != nullptr) links_.uses->line(links_.file, line_, html_, uses_);
  uses_.clear();
}

void LinkState::addUse(std::uint32_t id, bool declaration) {
  for (const UseSink::Use& use : uses_)
    if (use.name == id) return;
  uses_.push_back({id, declaration});
}

LinkState::Target LinkState::targetOf(std::uint32_t id) {
  // Its own declaration leads to its page; a use to the one declaration the
  // reader would take: the only one in the tree, else the only one in this
  // file, else the only one in a file this one includes or those include;
  // else to the page that lists them all. All but the first hold for the
  // whole page, and are kept for the names it met last.
  const auto places = links_.names->places(id);
  RecentTarget& recent = targets_[id % targets_.size()];
  if (recent.id != id) {
    recent.id = id;
    const auto inFile = std::equal_range(
        places.begin(), places.end(), NameTable::Place{links_.file, DeclarationKind::Macro, 0},
        [](const NameTable::Place& a, const NameTable::Place& b) { return a.file < b.file; });
    recent.inFile = static_cast<std::uint32_t>(inFile.first - places.begin());
    recent.inFileCount = static_cast<std::uint32_t>(inFile.second - inFile.first);
    recent.place = nullptr;
    // Beyond this many declarations the page that lists them is what helps.
    constexpr std::size_t MaxLookedAt = 64;
    if (places.size() == 1) {
      recent.place = &places[0];
    } else if (recent.inFileCount == 1) {
      recent.place = &*inFile.first;
    } else if (recent.inFileCount == 0 && places.size() <= MaxLookedAt && !links_.includes.empty()) {
      const NameTable::Place* only = nullptr;
      int found = 0;
      for (const NameTable::Place& place : places) {
        if (std::binary_search(links_.includes.begin(), links_.includes.end(), place.file)) {
          only = &place;
          ++found;
        }
      }
      if (found == 1) recent.place = only;
    }
  }
  for (std::uint32_t at = recent.inFile; at < recent.inFile + recent.inFileCount; ++at)
    if (places[at].line == line_) return {nullptr, true};
  return {recent.place, false};
}

void LinkState::writePlace(const NameTable::Place& place) {
  if (place.file != links_.file) {
    out_.write(links_.root.data(), links_.root.size());
    const std::string& url = (*links_.pageUrls)[place.file];
    out_.write(url.data(), url.size());
  }
  char number[24] = "#L";
  const auto end = std::to_chars(number + 2, number + sizeof number, place.line).ptr;
  out_.write(number, static_cast<std::size_t>(end - number));
}

void LinkState::writeNamePage(std::uint32_t id) {
  out_.write(links_.root.data(), links_.root.size());
  out_.write(NamePagesFolder.data(), NamePagesFolder.size());
  char page[32] = "/n";
  char* end = std::to_chars(page + 2, page + sizeof page, NameTable::pageOf(id)).ptr;
  std::memcpy(end, ".html#", 6);
  out_.write(page, static_cast<std::size_t>(end + 6 - page));
  const std::string& name = links_.names->name(id);
  out_.write(name.data(), name.size());
}

void LinkState::openFileLink(std::uint32_t file) {
  openLink();
  out_.write(links_.root.data(), links_.root.size());
  const std::string& url = (*links_.pageUrls)[file];
  out_.write(url.data(), url.size());
  endLinkOpen();
}

// An include's <...> is a link: it opens before its "<" and closes after its
// ">", or before a line break that comes first (a link never holds a line's
// anchor).
void LinkState::beforeChar(int c) {
  const bool angled = include_ != nullptr && include_->form == Inclusion::Form::Angled;
  const bool pastDirectiveWord =
      span_ == Span::Directive && (directiveWordEnded_ || (!directiveWord_.empty() && !charclass::isWordChar(c)));
  if (angled && !includeLinkOpen_ && c == '<' && (span_ == Span::None || pastDirectiveWord)) {
    openFileLink(include_->file);
    includeLinkOpen_ = true;
  }
  if (includeLinkOpen_ && (c == LineFeed || c == CarriageReturn)) {
    closeLink();
    includeLinkOpen_ = false;
  }
}

void LinkState::afterChar(int c) {
  if (include_ != nullptr && include_->form == Inclusion::Form::Angled && includeLinkOpen_ && c == '>') {
    closeLink();
    includeLinkOpen_ = false;
    include_ = nullptr;
  }
}

void LinkWriter::putChar(int c) {
  LinkState& s = *state_;
  s.beforeChar(c);
  page_.putChar(c);
  s.afterChar(c);
  const unsigned char byte = static_cast<unsigned char>(c);
  s.text(&byte, &byte + 1);
}

const unsigned char* LinkWriter::putRun(const unsigned char* from, const unsigned char* end, const PageRun& run) {
  LinkState& s = *state_;
  if (!s.includeLinkOpen_ && (s.include_ == nullptr || s.include_->form != Inclusion::Form::Angled)) {
    const unsigned char* stop = page_.putRun(from, end, run);
    s.text(from, stop);
    return stop;
  }
  // On a line whose <...> is a link: the run in pieces, each "<", ">" and
  // line break through putChar's rules, but written by the run itself.
  while (from != end) {
    const unsigned char* special = from;
    while (special != end && *special != '<' && *special != '>' && *special != LineFeed &&
           *special != CarriageReturn)
      ++special;
    const unsigned char* stop = page_.putRun(from, special, run);
    s.text(from, stop);
    if (stop != special || special == end) return stop;
    if (run.entries[*special].length == PageRun::Stop) return special;
    s.beforeChar(*special);
    page_.putRun(special, special + 1, run);
    s.afterChar(*special);
    s.text(special, special + 1);
    from = special + 1;
  }
  return from;
}

void LinkWriter::putWord(WordKind kind, const char* text, std::size_t length) {
  LinkState& s = *state_;
  const std::string_view word(text, length);
  const bool first = s.firstWord_;
  s.firstWord_ = false;
  // The line's text for the names' pages.
  const auto appendWord = [&] {
    if (kind != WordKind::Plain) s.open(kind == WordKind::Keyword ? LinkState::Span::Keyword : LinkState::Span::ClassName);
    s.appendWord(text, length);
    if (kind != WordKind::Plain) s.close();
  };
  if (s.awaitingDirectiveWord_) {
    // "# include" where the directive's word came apart from its "#".
    s.awaitingDirectiveWord_ = false;
    if (directiveHasNoNames(word)) s.noNames_ = true;
    page_.putWord(kind, text, length);
    appendWord();
    return;
  }
  if (kind == WordKind::Keyword) {
    if (first && (word == "import" || word == "package")) s.noNames_ = true;
    page_.putWord(kind, text, length);
    appendWord();
    return;
  }
  const IncludeLink* include = s.include_;
  if (include != nullptr && include->form == Inclusion::Form::Import &&
      (word == include->className || (!include->member.empty() && word == include->member))) {
    const bool member = !include->member.empty() && word == include->member && word != include->className;
    const std::uint32_t id = member ? s.links_.names->find(word) : NameTable::None;
    const NameTable::Place* place = nullptr;
    if (id != NameTable::None)
      for (const NameTable::Place& p : s.links_.names->places(id))
        if (p.file == include->file && place == nullptr) place = &p;
    if (!member || place != nullptr) {
      if (member) {
        s.openLink();
        s.writePlace(*place);
        s.endLinkOpen();
      } else {
        s.openFileLink(include->file);
      }
      page_.putWord(kind, text, length);
      s.closeLink();
      if (member) s.addUse(id, false);
      appendWord();
      return;
    }
  }
  if (const LocalScope::Name* local = s.noNames_ ? nullptr : s.localOf(word)) {
    // A parameter or a local: to its declaration in this page, where that
    // is another line; on its own line it is plain (which of the line's
    // words declares it is not known).
    if (local->line == s.line_) {
      page_.putWord(kind, text, length);
    } else {
      s.openLink();
      s.writePlace({s.links_.file, DeclarationKind::Variable, local->line});
      s.endLinkOpen();
      page_.putWord(kind, text, length);
      s.closeLink();
    }
    appendWord();
    return;
  }
  const std::uint32_t id = s.noNames_ ? NameTable::None : s.find(word);
  if (id == NameTable::None) {
    page_.putWord(kind, text, length);
    appendWord();
    return;
  }
  const LinkState::Target target = s.targetOf(id);
  s.openLink();
  if (target.place != nullptr)
    s.writePlace(*target.place);
  else
    s.writeNamePage(id);
  s.endLinkOpen();
  page_.putWord(kind, text, length);
  s.closeLink();
  s.addUse(id, target.declaration);
  appendWord();
}

void LinkWriter::openComment() {
  page_.openComment();
  state_->open(LinkState::Span::Comment);
}
void LinkWriter::closeComment() {
  page_.closeComment();
  state_->close();
}
void LinkWriter::openDirective() {
  page_.openDirective();
  LinkState& s = *state_;
  s.open(LinkState::Span::Directive);
  s.inDirectiveWord_ = true;
  s.directiveWordEnded_ = false;
  s.directiveWord_.clear();
}
void LinkWriter::closeDirective() {
  LinkState& s = *state_;
  if (s.includeLinkOpen_) {
    // #include<x.h ends inside the directive's span: the link first.
    s.closeLink();
    s.includeLinkOpen_ = false;
  }
  page_.closeDirective();
  s.close();
  s.inDirectiveWord_ = false;
  if (directiveHasNoNames(s.directiveWord_)) s.noNames_ = true;
  s.awaitingDirectiveWord_ = s.directiveWord_.empty();
}
void LinkWriter::openCharLiteral() {
  page_.openCharLiteral();
  state_->open(LinkState::Span::Char);
}
void LinkWriter::closeCharLiteral() {
  page_.closeCharLiteral();
  state_->close();
}
void LinkWriter::openStringLiteral() {
  LinkState& s = *state_;
  if (s.include_ != nullptr && s.include_->form == Inclusion::Form::Quoted && !s.includeLinkOpen_) {
    s.openFileLink(s.include_->file);
    s.includeLinkOpen_ = true;
  }
  page_.openStringLiteral();
  s.open(LinkState::Span::String);
}
void LinkWriter::closeStringLiteral() {
  page_.closeStringLiteral();
  LinkState& s = *state_;
  s.close();
  if (s.includeLinkOpen_ && s.include_ != nullptr && s.include_->form == Inclusion::Form::Quoted) {
    s.closeLink();
    s.includeLinkOpen_ = false;
    s.include_ = nullptr;
  }
}
void LinkWriter::openNumber() {
  page_.openNumber();
  state_->open(LinkState::Span::Number);
}
void LinkWriter::closeNumber() {
  page_.closeNumber();
  state_->close();
}

bool writeLinkedPage(TextReader& source, Language language, const WordTable& words, const Html5Options& options,
                     std::string_view encoding, const PageLinks& links,
                     TextWriter& output) {
  if (!source.decodeToUtf8(encoding)) return false;
  Html5Page page(options);
  Html5Writer writer(output, page);
  LinkState state(links, output);
  writer.writeDocumentHead();
  writer.openCode();
  bool spanOpen = runLexer(source, language, words, LinkWriter(writer, state));
  if (state.includeLinkOpen_) {
    // The file ended inside an include's link: closed inside out.
    if (spanOpen) output.write("</span>", 7);
    state.closeLink();
    spanOpen = false;
  }
  state.finish();
  writer.closeCode(spanOpen);
  writer.writeDocumentTail();
  return true;
}
