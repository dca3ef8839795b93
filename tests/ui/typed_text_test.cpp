// "HTML로 변환": typed text saved to the temporary folder, converted in the
// language chosen, and its page handed to the browser; too little text only
// gets the notice.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "engine/html_converter.h"
#include "ui/control_ids.h"
#include "ui_fixture.h"

namespace ui_test {
namespace {

constexpr char kPlaceholder[] = "이곳에 변환할 소스를 입력하세요";
constexpr char kJavaKeyword[] = "<font color=#0000ff><b>extends</b></font>";

// A relative folder path `characters` UTF-16 characters long, made of
// two-byte Korean syllables in folders of at most 85 of them (255 bytes once
// the Linux side holds them in UTF-8): as many bytes as such a length holds.
std::string koreanFolder(size_t characters) {
  std::string path;
  size_t inFolder = 0;
  for (size_t made = 0; made < characters; ++made) {
    if (inFolder == 84 && characters - made >= 2) {
      path += '\\';
      inFolder = 0;
    } else {
      path += "가";
      ++inFolder;
    }
  }
  return path;
}

// The test's own file calls go through the wide functions with the "\\?\"
// prefix, which reach every length: the program is the one that has to live
// with its narrow calls.
std::wstring longPath(const std::string& path) {
  int size = ::MultiByteToWideChar(949, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(size), L'\0');
  ::MultiByteToWideChar(949, 0, path.data(), static_cast<int>(path.size()), wide.data(), size);
  return L"\\\\?\\" + wide;
}

DWORD attributesOf(const std::string& path) { return ::GetFileAttributesW(longPath(path).c_str()); }

// Every folder of an absolute path, made where missing.
bool makeFolders(const std::string& path) {
  for (size_t slash = path.find('\\', 3);; slash = path.find('\\', slash + 1)) {
    std::string part = path.substr(0, slash);
    if (!::CreateDirectoryW(longPath(part).c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS) return false;
    if (slash == std::string::npos) return true;
  }
}

void removeTree(const std::string& path) {
  WIN32_FIND_DATAW found{};
  HANDLE search = ::FindFirstFileW((longPath(path) + L"\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      std::wstring name = found.cFileName;
      if (name == L"." || name == L"..") continue;
      std::string inside = path + "\\" + narrow(name);
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        removeTree(inside);
      } else {
        ::DeleteFileW(longPath(inside).c_str());
      }
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
  }
  ::RemoveDirectoryW(longPath(path).c_str());
}

// The current folder moved for the scope.
class CurrentFolder {
 public:
  explicit CurrentFolder(const std::string& path) {
    ::GetCurrentDirectoryW(MAX_PATH, previous_);
    ::SetCurrentDirectoryA(path.c_str());
  }
  ~CurrentFolder() { ::SetCurrentDirectoryW(previous_); }
  CurrentFolder(const CurrentFolder&) = delete;
  CurrentFolder& operator=(const CurrentFolder&) = delete;

 private:
  wchar_t previous_[MAX_PATH] = {};
};

// What the notice showed, read while it was up.
struct Notice {
  bool shown = false;
  std::string caption;
  std::string text;
  std::vector<int> buttons;
  HWND owner = nullptr;
};

class TypedTextTest : public MainDialogTest {
 protected:
  void SetUp() override {
    MainDialogTest::SetUp();
    temp = std::make_unique<ScopedVariable>("TEMP", folder.path().c_str());
  }
  void TearDown() override {
    temp.reset();
    MainDialogTest::TearDown();
  }

  // Types into the edit box as the user would, after its first focus.
  void type(const std::string& text) {
    ::SetFocus(item(IDC_SOURCE_EDIT));
    pump();
    ::SetWindowTextA(item(IDC_SOURCE_EDIT), text.c_str());
  }

  // Presses "HTML로 변환" when no notice is expected; one that comes anyway
  // is closed and fails the test.
  void convert() {
    ModalWatcher unexpected("알림");
    click(IDC_CONVERT_TEXT);
    EXPECT_FALSE(unexpected.stop()) << "the notice came";
  }

  // Presses "HTML로 변환" and reads the notice that it shows.
  Notice convertExpectingNotice() {
    Notice notice;
    ModalWatcher watcher("알림", [&](HWND box) {
      notice.caption = windowText(box);
      notice.owner = ::GetWindow(box, GW_OWNER);
      for (HWND child = ::GetWindow(box, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        char className[32] = {};
        ::GetClassNameA(child, className, sizeof className);
        if (!::IsWindowVisible(child)) continue;
        if (lstrcmpiA(className, "Button") == 0) notice.buttons.push_back(::GetDlgCtrlID(child));
        if (lstrcmpiA(className, "Static") == 0 && !windowText(child).empty()) notice.text = windowText(child);
      }
    });
    click(IDC_CONVERT_TEXT);
    notice.shown = watcher.finish();
    return notice;
  }

  std::string sourcePath() const { return folder.path() + "\\pelkor0001.cpp"; }
  std::string pagePath() const { return sourcePath() + ".html"; }

  void expectPageOpened(const std::string& page) {
    auto calls = browser.calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].verb, "open");
    EXPECT_EQ(calls[0].file, "iexplore.exe");
    EXPECT_EQ(calls[0].parameters, page);
    EXPECT_EQ(calls[0].showCommand, SW_SHOW);
  }

  ScratchFolder folder;
  std::unique_ptr<ScopedVariable> temp;
};

TEST_F(TypedTextTest, TooLittleTextGetsTheNoticeAndNothingElse) {
  const char* texts[] = {
      "", "   \r\n\t \r\n\r\n   ", "  123456789  ", "\v\f123456789\r\n\v\f", "\r\n가나다라\r\n",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    type(text);
    Notice notice = convertExpectingNotice();
    EXPECT_TRUE(notice.shown);
    EXPECT_EQ(notice.caption, "알림");
    EXPECT_EQ(notice.text, "내용을 입력 해주세요");
    EXPECT_EQ(notice.buttons, std::vector<int>{IDOK});
    EXPECT_EQ(notice.owner, dialog.GetSafeHwnd());
    EXPECT_FALSE(fileExists(sourcePath()));
    EXPECT_FALSE(fileExists(pagePath()));
  }
  EXPECT_TRUE(browser.calls().empty());
}

TEST_F(TypedTextTest, TenBytesAreEnoughAndTheWholeTextIsSaved) {
  const char* texts[] = {
      "0123456789",
      "가나다라마",
      "12345678가",
      "\r\n\r\n  int main() { return 0; }  \r\n\r\n",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    ::DeleteFileA(sourcePath().c_str());
    ::DeleteFileA(pagePath().c_str());
    type(text);
    convert();
    EXPECT_EQ(readFile(sourcePath()), text);
    EXPECT_TRUE(fileExists(pagePath()));
  }
  auto calls = browser.calls();
  ASSERT_EQ(calls.size(), 4u);
  for (const auto& call : calls) EXPECT_EQ(call.parameters, pagePath());
}

TEST_F(TypedTextTest, ThePageIsTheEnginesPageOfTheSameText) {
  const std::string text =
      "#include <stdio.h>\r\n"
      "/* 한글 주석 */\r\n"
      "int main(void) {\r\n"
      "\tprintf(\"%d\\n\", 'x' + 42);\r\n"
      "\treturn a <= b || c;\r\n"
      "}\r\n";
  click(IDC_LANG_CPP);
  type(text);
  convert();
  expectPageOpened(pagePath());

  ScratchFolder elsewhere;
  std::string copy = elsewhere.path() + "\\pelkor0001.cpp";
  writeFile(copy, text);
  HtmlConverter converter;
  std::string keywords = std::string(CHROMARK_SOURCE_DIR) + "/resources/pelkor.tok";
  ASSERT_EQ(converter.convert(copy.c_str(), keywords.c_str(), Language::C), 1);
  std::string expected = readFile(copy + ".html");
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(readFile(pagePath()), expected);
}

// A raw string in C/C++ and a text block in Java, typed in: the page is the
// engine's page of the fixture, and the literal that spans several lines is
// one grey span, followed by the code after it.
TEST_F(TypedTextTest, RawStringsAndTextBlocksAreOneLiteral) {
  struct Case {
    const char* fixture;
    int radio;
    Language language;
    const char* keywords;
    const char* literalEnd;  // the end of the literal and what follows it
  };
  const Case cases[] = {
      {"raw_json.cpp", IDC_LANG_CPP, Language::C, "pelkor.tok", ")json\"</font>;<br>"},
      {"TextBlocks.java", IDC_LANG_JAVA, Language::Java, "tumbrel.tok", "\"\"\"</font>;<br>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    std::string text;
    for (char ch : readFile(std::string(CHROMARK_SOURCE_DIR) + "/tests/engine/fixtures/" + c.fixture)) {
      if (ch == '\n' && (text.empty() || text.back() != '\r')) text += '\r';
      text += ch;
    }
    ASSERT_GT(text.size(), 100u);
    click(c.radio);
    type(text);
    convert();
    const std::string page = readFile(pagePath());

    ScratchFolder elsewhere;
    const std::string copy = elsewhere.path() + "\\pelkor0001.cpp";
    writeFile(copy, text);
    HtmlConverter converter;
    const std::string keywords = std::string(CHROMARK_SOURCE_DIR) + "/resources/" + c.keywords;
    ASSERT_EQ(converter.convert(copy.c_str(), keywords.c_str(), c.language), 1);
    EXPECT_EQ(page, readFile(copy + ".html"));
    // Two literals in each: the one over several lines and a short one.
    std::size_t literals = 0;
    for (std::size_t at = page.find("<font color=#808080>"); at != std::string::npos;
         at = page.find("<font color=#808080>", at + 1))
      ++literals;
    EXPECT_EQ(literals, 2u);
    EXPECT_NE(page.find(c.literalEnd), std::string::npos);
  }
}

TEST_F(TypedTextTest, JavaModeUsesTheJavaKeywordsThoughTheNameEndsInCpp) {
  const std::string text = "class Dog extends Animal { int legs; }\r\n";
  type(text);
  convert();
  EXPECT_NE(readFile(pagePath()).find(kJavaKeyword), std::string::npos);
  click(IDC_LANG_CPP);
  convert();
  std::string page = readFile(pagePath());
  EXPECT_EQ(page.find(kJavaKeyword), std::string::npos);
  EXPECT_NE(page.find("<b>int</b>"), std::string::npos);
}

TEST_F(TypedTextTest, ThePlaceholderIsConvertedWhenItIsStillThere) {
  convert();
  EXPECT_EQ(readFile(sourcePath()), kPlaceholder);
  expectPageOpened(pagePath());
}

TEST_F(TypedTextTest, WithoutTempTheCurrentFolderIsUsed) {
  ScopedVariable noTemp("TEMP", nullptr);
  char previous[MAX_PATH] = {};
  ::GetCurrentDirectoryA(MAX_PATH, previous);
  ASSERT_TRUE(::SetCurrentDirectoryA(folder.path().c_str()));
  char current[MAX_PATH] = {};
  ::GetCurrentDirectoryA(MAX_PATH, current);
  type("int x = 10;");
  convert();
  ::SetCurrentDirectoryA(previous);
  EXPECT_EQ(readFile(sourcePath()), "int x = 10;");
  expectPageOpened(std::string(current) + "\\pelkor0001.cpp.html");
  EXPECT_TRUE(fileExists(pagePath()));
}

TEST_F(TypedTextTest, ATempEndingInABackslashGivesTwo) {
  ScopedVariable slashed("TEMP", (folder.path() + "\\").c_str());
  type("int x = 10;");
  convert();
  EXPECT_EQ(readFile(sourcePath()), "int x = 10;");
  EXPECT_TRUE(fileExists(pagePath()));
  expectPageOpened(folder.path() + "\\\\pelkor0001.cpp.html");
}

TEST_F(TypedTextTest, AKoreanTempFolderIsTakenWhole) {
  const std::string korean = folder.path() + "\\한글 폴더";
  ASSERT_TRUE(::CreateDirectoryA(korean.c_str(), nullptr));
  {
    ScopedVariable variable("TEMP", korean.c_str());
    type("int x = 10;");
    convert();
  }
  EXPECT_EQ(readFile(korean + "\\pelkor0001.cpp"), "int x = 10;");
  expectPageOpened(korean + "\\pelkor0001.cpp.html");
  ::DeleteFileA((korean + "\\pelkor0001.cpp").c_str());
  ::DeleteFileA((korean + "\\pelkor0001.cpp.html").c_str());
  ::RemoveDirectoryA(korean.c_str());
}

TEST_F(TypedTextTest, FoldersAtTheConvertersLimitAndAPageInTheWay) {
  // The converter takes source paths of up to 506 bytes, so folders of up to
  // 491. Under Wine the narrow calls cap what a test can make: a path of at
  // most 260 UTF-16 characters for the file, and a TEMP with Korean in it
  // comes back cut to its UTF-16 length. So the row below the limit is the
  // current folder, of Korean syllables to the file functions' last
  // character; the row past it is a TEMP of 492 ASCII bytes, where the file
  // functions would refuse the source too.
  enum class Folder { LongestKoreanCurrentFolder, TempPastTheLimit, TestFolderWithThePageInTheWay };
  struct Row {
    const char* name;
    Folder folder;
    bool written;  // the typed text saved as the source
    bool opened;   // the page handed to the browser
  };
  const Row rows[] = {
      {"the longest current folder the file functions take", Folder::LongestKoreanCurrentFolder, true, true},
      {"a TEMP one byte past the converter's limit", Folder::TempPastTheLimit, false, false},
      {"a page that cannot be made is opened all the same", Folder::TestFolderWithThePageInTheWay, true, true},
  };
  constexpr char kSourceName[] = "\\pelkor0001.cpp";
  constexpr size_t kLongestNarrowPath = 260;  // UTF-16 characters, under Wine
  const size_t kPastTheLimit = HtmlConverter::MaxSourcePathLength - std::strlen(kSourceName) + 1;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::string where = folder.path();
    std::optional<ScopedVariable> variable;
    std::optional<CurrentFolder> current;
    switch (row.folder) {
      case Folder::LongestKoreanCurrentFolder:
        where += "\\" + koreanFolder(kLongestNarrowPath - std::strlen(kSourceName) - where.size() - 1);
        ASSERT_TRUE(makeFolders(where));
        variable.emplace("TEMP", nullptr);
        current.emplace(where);
        break;
      case Folder::TempPastTheLimit:
        // In folders of 200 characters at most.
        where += "\\";
        while (kPastTheLimit - where.size() > 201) where += std::string(200, 'x') + "\\";
        where += std::string(kPastTheLimit - where.size(), 'x');
        ASSERT_TRUE(makeFolders(where));
        variable.emplace("TEMP", where.c_str());
        break;
      case Folder::TestFolderWithThePageInTheWay:
        ASSERT_TRUE(makeFolders(where + kSourceName + ".html"));
        break;
    }
    size_t before = browser.calls().size();

    type("int x = 10;");
    convert();

    DWORD source = attributesOf(where + kSourceName);
    DWORD page = attributesOf(where + kSourceName + ".html");
    EXPECT_EQ(source != INVALID_FILE_ATTRIBUTES, row.written);
    if (row.folder == Folder::TestFolderWithThePageInTheWay) {
      EXPECT_TRUE(page != INVALID_FILE_ATTRIBUTES && (page & FILE_ATTRIBUTE_DIRECTORY)) << "the folder went";
    } else {
      EXPECT_EQ(page != INVALID_FILE_ATTRIBUTES, row.written);
    }
    auto calls = browser.calls();
    EXPECT_EQ(calls.size(), before + (row.opened ? 1 : 0));
    if (row.opened && calls.size() > before) {
      EXPECT_EQ(calls.back().parameters, where + kSourceName + ".html");
    }

    current.reset();
    if (row.folder == Folder::TestFolderWithThePageInTheWay) {
      removeTree(where + kSourceName + ".html");
      ::DeleteFileA((where + kSourceName).c_str());
    } else {
      std::string first = where.substr(0, where.find('\\', folder.path().size() + 1));
      removeTree(first);
    }
  }
}

TEST_F(TypedTextTest, AnUnwritableFolderStopsSilently) {
  ScopedVariable missing("TEMP", (folder.path() + "\\no such folder").c_str());
  type("int x = 10;");
  convert();
  EXPECT_TRUE(browser.calls().empty());
}

}  // namespace
}  // namespace ui_test
