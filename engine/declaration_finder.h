#pragma once
// The first pass of a code browser: where a source declares its names, and
// which files it includes or imports. It reads the source through the lexer,
// as a page of its own that writes nothing, so that its tokens are the page's
// tokens and its lines the page's lines (CR LF, a lone CR, Ctrl-Z, the
// decoded text all counted as the page counts them).
//
// What it finds, by the shape of the tokens and nothing else (no macro is
// expanded, no header read): at file, namespace and class level, functions
// and their prototypes, methods, classes, structs, unions, enums and their
// constants, typedefs and aliases, namespaces, fields and variables; macros
// wherever they stand; Java's types, methods, fields and enum constants.
// Function bodies are passed over: their locals are no name of the tree's.
// Of #if ... #else the first branch is read (the #else of an #if 0), so that
// braces that each branch opens again do not count twice. Constructors,
// destructors, operators and forward declarations (struct S;) are not
// declarations of their own: a class is found at its body.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/keyword_list.h"
#include "engine/page_run.h"
#include "engine/source_language.h"
#include "engine/text_stream.h"

enum class DeclarationKind : std::uint8_t {
  Macro,
  Function,
  Prototype,
  Method,
  Class,
  Struct,
  Union,
  Enum,
  Enumerator,
  Typedef,
  Alias,
  Namespace,
  Field,
  Variable,
  Interface,
  Record,
  Annotation,
};
inline constexpr int DeclarationKinds = static_cast<int>(DeclarationKind::Annotation) + 1;

// "function", "struct", ... as a name page and the search show it.
const char* declarationKindName(DeclarationKind kind);

struct Declaration {
  std::string name;
  DeclarationKind kind;
  std::uint64_t line;
};

// #include "a/b.h", #include <a/b.h>, import a.b.C; and import static a.b.C.m;
struct Inclusion {
  enum class Form : std::uint8_t { Quoted, Angled, Import };
  Form form;
  // As written between the quotes or brackets; for an import the class's
  // path, a/b/C.java.
  std::string path;
  // import static: the member's name; otherwise empty.
  std::string member;
  // import: the class's own name, the word that leads to its file.
  std::string className;
  std::uint64_t line;
};

// A function's parameters and the locals of its body, each with the line
// that declares it: a use of one of these names within the function means
// it, whatever the tree declares under the same name.
struct LocalScope {
  struct Name {
    std::string name;
    std::uint64_t line;
  };
  // From the function's head to its closing brace.
  std::uint64_t firstLine;
  std::uint64_t lastLine;
  std::vector<Name> names;
};

struct Findings {
  std::vector<Declaration> declarations;
  std::vector<Inclusion> inclusions;
  // In the order of their lines.
  std::vector<LocalScope> locals;
  // The type parameters of classes (template <class T> class A, class A<T>),
  // from the class's head to its closing brace, in the order of their first
  // lines; they may nest. A function's own go with its locals.
  std::vector<LocalScope> typeParameters;
};

// Reads the source to its end (open, decoded as its page will be, not yet
// read) and returns what it declares and includes, in the order found.
Findings findDeclarations(TextReader& source, Language language, const WordTable& words);

// What the lexer drives: the operations of a page, which feed the finder's
// tokens to a parser that only keeps declarations. A handle, as every page
// is; the parser is FinderState.
class FinderState;
class FinderPage {
 public:
  explicit FinderPage(FinderState& state) : state_(&state) {}

  void putChar(int c);
  const unsigned char* putRun(const unsigned char* from, const unsigned char* end, const PageRun& run);
  static PageRun makeRun(const RunStops& stops);
  void putWord(WordKind kind, const char* text, std::size_t length);
  void openComment();
  void closeComment();
  void openDirective();
  void closeDirective();
  void openKeyword() {}
  void closeKeyword() {}
  void openClassName() {}
  void closeClassName() {}
  void openCharLiteral();
  void closeCharLiteral();
  void openStringLiteral();
  void closeStringLiteral();
  void openNumber();
  void closeNumber();

  // The tokens must be the HTML5 page's, whose lines the links point at.
  static constexpr bool JoinsHyphenatedWords = true;
  static constexpr bool ReadsWholeNumbers = true;
  static constexpr bool SpacesDirectives = true;
  static constexpr bool ReadsProse = true;

 private:
  FinderState* state_;
};
