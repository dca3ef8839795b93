// The declarations and inclusions a source's tokens show: each kind in each
// language with its line, the shapes that declare nothing, and lines that
// are the HTML5 page's lines whatever the line breaks.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/declaration_finder.h"
#include "engine/html_converter.h"
#include "engine/text_stream.h"
#include "resources/keyword_data.h"

namespace {

// The two word lists that readKeywordText fills for one language: plain keywords, and the class
// names that follow the list's "//class" line.
struct Lists {
  KeywordList keywords;
  KeywordList classNames;
};

// Both languages' lists are built once, on the first call, and shared by every later find and by
// the line test, so no case pays to read them again.
const Lists& listsOf(Language language) {
  // Reads the built-in keyword bytes from memory through a TextReader, as a file would be read,
  // and lets readKeywordText split them by the rules of language l.
  static const auto make = [](Language l) {
    Lists lists;
    const KeywordData data = currentKeywords(l);
    TextReader text;
    text.openBytes(data.bytes, data.size);
    readKeywordText(lists.keywords, lists.classNames, text, l);
    return lists;
  };
  static const Lists c = make(Language::C);
  static const Lists java = make(Language::Java);
  // Java gets the Java lists; any other language gets the C lists, which the C++ cases use too.
  return language == Language::Java ? java : c;
}

// Runs the finder over source held in memory, with a WordTable made from that language's lists.
Findings find(const std::string& source, Language language) {
  const Lists& lists = listsOf(language);
  TextReader reader;
  reader.openBytes(reinterpret_cast<const unsigned char*>(source.data()), source.size());
  // As the converter reads it: decoded as its page will be.
  EXPECT_TRUE(reader.decodeToUtf8(""));
  // A fresh table on each call; only the lists behind it are shared.
  const WordTable words(lists.keywords, lists.classNames);
  return findDeclarations(reader, language, words);
}

// "name kind line", one a declaration, in the order found.
std::vector<std::string> shown(const Findings& findings) {
  // Each entry reads like "MAX macro 1": the name, the text declarationKindName gives for the
  // kind, then the line, counted from 1.
  std::vector<std::string> lines;
  for (const Declaration& d : findings.declarations)
    lines.push_back(d.name + " " + declarationKindName(d.kind) + " " + std::to_string(d.line));
  return lines;
}

// One table row: what names the case, and declarations holds shown()'s strings in the order the
// finder must give them.
struct FinderCase {
  const char* what;
  Language language;
  std::string source;
  std::vector<std::string> declarations;
};

// Googletest uses this to name a failing row by its what text instead of dumping the struct's
// bytes.
void PrintTo(const FinderCase& c, std::ostream* os) { *os << c.what; }

class Finder : public testing::TestWithParam<FinderCase> {};

// The whole vector is compared, so order counts, and a missing or extra declaration fails the row.
// The source is printed alongside.
TEST_P(Finder, FindsTheDeclarationsWithTheirKindsAndLines) {
  const FinderCase& c = GetParam();
  EXPECT_EQ(shown(find(c.source, c.language)), c.declarations) << c.source;
}

// Short names for the case tables below; C++ sources are read in C mode.
const Language C = Language::C;
const Language Java = Language::Java;

INSTANTIATE_TEST_SUITE_P(
    Declarations, Finder,
    testing::Values(
        // C
        FinderCase{"macro", C, "#define MAX 10\n#  define F(x) (x)\n", {"MAX macro 1", "F macro 2"}},
        FinderCase{"function and prototype", C, "int f(void);\n\nstatic int\ng(int a)\n{\n  return a;\n}\n",
                   {"f prototype 1", "g function 4"}},
        FinderCase{"struct with fields", C, "struct point {\n  int x, y;\n};\n",
                   {"point struct 1", "x field 2", "y field 2"}},
        FinderCase{"union", C, "union u {\n  int i;\n  float f;\n};\n", {"u union 1", "i field 2", "f field 3"}},
        FinderCase{"enum and enumerators", C, "enum colour {\n  RED,\n  GREEN = 2,\n  BLUE\n};\n",
                   {"colour enum 1", "RED enumerator 2", "GREEN enumerator 3", "BLUE enumerator 4"}},
        FinderCase{"typedef", C, "typedef unsigned long size;\ntypedef struct { int a; } pair;\n",
                   {"size typedef 1", "a field 2", "pair typedef 2"}},
        FinderCase{"function-pointer typedef", C, "typedef int (*handler)(int, char **);\n",
                   {"handler typedef 1"}},
        FinderCase{"global variables, several declarators", C, "int a, *b, c[4] = {1}, d = 3;\n",
                   {"a variable 1", "b variable 1", "c variable 1", "d variable 1"}},
        FinderCase{"braced initializer", C, "int x{3};\nint y[] = {1, 2}, z;\n",
                   {"x variable 1", "y variable 2", "z variable 2"}},
        FinderCase{"pointer to a function as a variable", C, "void (*hook)(void);\n", {"hook variable 1"}},
        FinderCase{"extern", C, "extern int counter;\nextern \"C\" {\nint h(void);\n}\n",
                   {"counter variable 1", "h prototype 3"}},
        // C++
        FinderCase{"namespace", C, "namespace outer {\nnamespace inner {\nint v;\n}\n}\n",
                   {"outer namespace 1", "inner namespace 2", "v variable 3"}},
        FinderCase{"class with fields and methods", C,
                   "class Shape {\n public:\n  int area() const;\n  void draw() { go(); }\n private:\n  int sides_;\n};\n",
                   {"Shape class 1", "area method 3", "draw method 4", "sides_ field 6"}},
        FinderCase{"out-of-class method", C, "int Shape::area() const {\n  return 0;\n}\n", {"area method 1"}},
        FinderCase{"using alias", C, "using Id = unsigned;\nusing std::string;\n", {"Id alias 1"}},
        FinderCase{"template class and function", C,
                   "template <typename T, int N = (1 > 0)>\nclass Box {\n  T item;\n};\n"
                   "template <class T>\nT biggest(T a, T b) { return a; }\n",
                   {"Box class 2", "item field 3", "biggest function 6"}},
        FinderCase{"enumerators with shifts, comparisons and templates", C,
                   "enum flags {\n  READ = 1 << 0,\n  WRITE = READ << 1,\n  BIG = (3 > 2),\n"
                   "  SIZE = sizeof(Pair<int, long>),\n  LAST = Max<1, 2>::value,\n  END\n};\n",
                   {"flags enum 1", "READ enumerator 2", "WRITE enumerator 3", "BIG enumerator 4", "SIZE enumerator 5",
                    "LAST enumerator 6", "END enumerator 7"}},
        FinderCase{"enum class", C, "enum class Mode : int {\n  Off,\n  On\n};\n",
                   {"Mode enum 1", "Off enumerator 2", "On enumerator 3"}},
        // Java
        FinderCase{"Java class, methods and fields", Java,
                   "public class Account {\n  private long balance;\n  public long balance() {\n    return balance;\n  }\n}\n",
                   {"Account class 1", "balance field 2", "balance method 3"}},
        FinderCase{"Java interface", Java, "interface Shape {\n  double area();\n}\n",
                   {"Shape interface 1", "area method 2"}},
        FinderCase{"Java enum and constants", Java, "enum Suit {\n  HEARTS, SPADES;\n  int rank;\n}\n",
                   {"Suit enum 1", "HEARTS enumerator 2", "SPADES enumerator 2", "rank field 3"}},
        FinderCase{"Java record", Java, "record Point(int x, int y) {\n}\n", {"Point record 1"}},
        FinderCase{"Java annotation type", Java, "@interface Marker {\n  String value();\n}\n",
                   {"Marker annotation 1", "value method 2"}},
        FinderCase{"Java generic field", Java,
                   "class Cache {\n  private Map<String, List<Integer>> entries = new HashMap<>();\n}\n",
                   {"Cache class 1", "entries field 2"}},
        FinderCase{"Java array field with an initializer", Java, "class R {\n  int[] primes = {2, 3}, more;\n  String[][] grid;\n}\n",
                   {"R class 1", "primes field 2", "more field 2", "grid field 3"}},
        FinderCase{"Java annotated method", Java, "class T {\n  @Override\n  public String toString() { return \"\"; }\n}\n",
                   {"T class 1", "toString method 3"}},
        // Shapes that declare nothing.
        FinderCase{"locals in a function body", C, "void f(void) {\n  int local = 1;\n  struct s { int q; } v;\n}\n",
                   {"f function 1"}},
        FinderCase{"parameters", C, "int g(int param, char *name);\n", {"g prototype 1"}},
        FinderCase{"constructor and destructor", C,
                   "class A {\n  A();\n  A(int x) : x_(x) {}\n  ~A();\n};\nA::A() {}\nA::~A() {}\n", {"A class 1"}},
        FinderCase{"operators", C, "struct V {\n  V operator+(const V&) const;\n  bool operator==(V) const { return true; }\n};\n",
                   {"V struct 1"}},
        FinderCase{"forward declarations", C, "struct S;\nclass K;\nunion U;\nenum E : int;\n", {}},
        FinderCase{"a specialization whose arguments hold parentheses", C,
                   "template <typename R, typename... A>\nclass Once<R(A...)> final {\n  int count;\n};\n",
                   {"Once class 2", "count field 3"}},
        FinderCase{"macro invocation with a body", C, "TEST(Suite, Case) {\n  EXPECT_EQ(1, 1);\n}\n", {}},
        FinderCase{"calls at file level", C, "int x = compute(3);\n", {"x variable 1"}},
        FinderCase{"the #else of #if X", C, "#if X\nint kept;\n#else\nint dropped;\n#endif\n", {"kept variable 2"}},
        FinderCase{"the #else of #if 0", C, "#if 0\nint dropped;\n#else\nint kept;\n#endif\n", {"kept variable 4"}},
        FinderCase{"names in comments and strings", C,
                   "/* int hidden; */\n// int gone;\nconst char *s = \"int quoted;\";\n", {"s variable 3"}},
        FinderCase{"#error prose", C, "#error int not_a_name; struct nope {\nint after;\n", {"after variable 2"}},
        FinderCase{"Java locals, constructors, calls", Java,
                   "class P {\n  P(int a) { int inner = a; }\n  void m() { helper(); }\n}\n", {"P class 1", "m method 3"}},
        // Cut off at the end: what came before still counts, nothing else.
        FinderCase{"declaration cut off at the end", C, "int whole;\nstruct cut {\n  int part", {"whole variable 1", "cut struct 2"}},
        FinderCase{"function body cut off at the end", C, "int whole;\nvoid f(void) {\n  int x;", {"whole variable 1", "f function 2"}}));

// Line breaks of every kind the page knows: the line a declaration has is
// the line of the page's anchor that stands before its name.
std::uint64_t pageLineOf(const std::string& page, const std::string& marker) {
  // Takes the first place the marker occurs and searches back from it for the nearest anchor, so a
  // name must stand on the page only once. Example: "<a id=\"L3\" href=\"#L3\"></a><span
  // class=\"kw\">int</span> third" gives 3, because stoull stops at the quote after the digits.
  const std::size_t at = page.find(marker);
  // 0 means "not found". No anchor is numbered 0, so it can never pass as a real line.
  if (at == std::string::npos) return 0;
  const std::string anchor = "<a id=\"L";
  const std::size_t a = page.rfind(anchor, at);
  if (a == std::string::npos) return 0;
  return std::stoull(page.substr(a + anchor.size()));
}

// The finder's lines must be the lines of the HTML5 page, wherever the source breaks lines: with
// CR LF, a lone CR, LF, or a Ctrl-Z part way through a line.
TEST(FinderLines, AreThePageLinesWhateverTheLineBreaks) {
  // CR LF, a lone CR, LF, a Ctrl-Z in the middle of a line, and CR LF
  // again; a name on each line after each.
  const std::string source =
      "int first;\r\n"
      "int second;\r"
      "int third;\n"
      "int fou\x1Arth;\r\n"
      "\r\n"
      "int fifth;\n";
  // find reads through a reader of its own, so the page needs a second reader over the same bytes.
  const Findings findings = find(source, C);
  const Lists& lists = listsOf(C);
  TextReader reader;
  reader.openBytes(reinterpret_cast<const unsigned char*>(source.data()), source.size());
  std::string page;
  TextWriter writer;
  writer.attach(&page);
  // Default options and no charset named, so the page is written as find decodes.
  ASSERT_TRUE(HtmlConverter::writeHtml5Page(reader, C, lists.keywords, lists.classNames, Html5Options{}, "", writer));
  writer.close();
  // Without this check an empty result would make the loop below pass without testing anything.
  ASSERT_FALSE(findings.declarations.empty());
  for (const Declaration& d : findings.declarations) {
    // The name as the page writes it: a word after the keyword's markup.
    const std::uint64_t onPage = pageLineOf(page, "> " + d.name);
    // A name the finder reports but the page does not write after a "> " gives 0 here and fails.
    EXPECT_NE(onPage, 0u) << d.name;
    EXPECT_EQ(d.line, onPage) << d.name;
  }
}

// "name line" of each parameter of each scope, scopes split by "|".
std::string namesOf(const std::vector<LocalScope>& scopes) {
  // Each scope is written as "first-last:" followed by " name line" for every name in it; scopes
  // are joined by " | ". An empty vector gives "".
  std::string text;
  for (const LocalScope& scope : scopes) {
    if (!text.empty()) text += " | ";
    text += std::to_string(scope.firstLine) + "-" + std::to_string(scope.lastLine) + ":";
    for (const LocalScope::Name& name : scope.names) text += " " + name.name + " " + std::to_string(name.line);
  }
  return text;
}

// The scope of a class's type parameters is the class; the scope of a function's type parameters
// is the function, listed among its locals together with its parameters.
TEST(FinderTypeParameters, AreAClassesFromItsHeadToItsBraceAndAFunctionsWithItsLocals) {
  // A type parameter is no name of the tree's: a use of T in Box means
  // Box's T, whatever else is called T.
  EXPECT_EQ(namesOf(find("class Box<T extends Comparable<T>, U> {\n  T first;\n}\n", Java).typeParameters),
            "1-3: T 1 U 1");
  EXPECT_EQ(namesOf(find("template <typename T, int N = 3>\nclass Arr {\n  T items[N];\n};\n", C).typeParameters),
            "1-4: T 1 N 1");
  // A Java generic method's K and its parameter a both count as locals of the method's lines, 2 to
  // 4.
  EXPECT_EQ(namesOf(find("class A {\n  static <K> K pick(K a) {\n    return a;\n  }\n}\n", Java).locals),
            "2-4: K 2 a 2");
  EXPECT_EQ(namesOf(find("template <class V>\nV twice(V v) {\n  return v + v;\n}\n", C).locals), "2-4: V 1 v 2");
  // A class without type parameters adds no scope at all, so the text stays empty.
  EXPECT_EQ(namesOf(find("class Plain {\n}\n", Java).typeParameters), "");
}

// One inclusion row: the source to scan, and the inclusions expected in the order they appear.
struct IncludeCase {
  const char* what;
  Language language;
  std::string source;
  // "form path member class line"
  std::vector<std::string> inclusions;
};

// Names a failing row by its what text in googletest's output.
void PrintTo(const IncludeCase& c, std::ostream* os) { *os << c.what; }

class Includes : public testing::TestWithParam<IncludeCase> {};

TEST_P(Includes, AreFoundAsWritten) {
  const IncludeCase& c = GetParam();
  std::vector<std::string> got;
  for (const Inclusion& i : find(c.source, c.language).inclusions) {
    // Any form that is neither Quoted nor Angled is printed as "import".
    const char* form = i.form == Inclusion::Form::Quoted ? "quoted" : i.form == Inclusion::Form::Angled ? "angled" : "import";
    got.push_back(std::string(form) + " " + i.path + " " + i.member + " " + i.className + " " + std::to_string(i.line));
  }
  EXPECT_EQ(got, c.inclusions) << c.source;
}

// A Java import becomes a file path: "a.b.C" gives "a/b/C.java" with class name C. A static
// import's last part becomes the member. "a.b.*" names no file and gives nothing, while "C.*"
// keeps the class and leaves the member empty.
INSTANTIATE_TEST_SUITE_P(
    Inclusions, Includes,
    testing::Values(IncludeCase{"quoted", C, "#include \"x.h\"\n", {"quoted x.h   1"}},
                    IncludeCase{"angled with a folder", C, "\n#include <a/b.h>\n", {"angled a/b.h   2"}},
                    IncludeCase{"blanks after the #", C, "# include <c.h>\n", {"angled c.h   1"}},
                    IncludeCase{"in each branch", C, "#if X\n#include \"x.h\"\n#else\n#include \"y.h\"\n#endif\n",
                                {"quoted x.h   2", "quoted y.h   4"}},
                    IncludeCase{"no blank after the word", C, "#include<d.h>\n", {"angled d.h   1"}},
                    IncludeCase{"Java import", Java, "import a.b.C;\n", {"import a/b/C.java  C 1"}},
                    IncludeCase{"Java static import", Java, "\nimport static a.b.C.m;\n", {"import a/b/C.java m C 2"}},
                    IncludeCase{"Java wildcard import", Java, "import a.b.*;\n", {}},
                    IncludeCase{"Java static import of all members", Java, "import static a.b.C.*;\n",
                                {"import a/b/C.java  C 1"}}));

}  // namespace
