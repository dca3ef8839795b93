// "HTML로 변환": typed text saved to the temporary folder, converted in the
// language chosen, and its page handed to the browser; too little text only
// gets the notice.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/html_converter.h"
#include "ui/control_ids.h"
#include "ui_fixture.h"

namespace ui_test {
namespace {

constexpr char kPlaceholder[] = "이곳에 변환할 소스를 입력하세요";
constexpr char kJavaKeyword[] = "<font color=#0000ff><b>extends</b></font>";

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
      "",
      "   \r\n\t \r\n\r\n   ",
      "  123456789  ",
      "\v\f123456789\r\n\v\f",
      "\r\n가나다라\r\n",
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
  ASSERT_EQ(converter.convert(copy.c_str(), keywords.c_str(), 0), 1);
  std::string expected = readFile(copy + ".html");
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(readFile(pagePath()), expected);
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

TEST_F(TypedTextTest, AFolderTooLongForTheConverterIsLeftAlone) {
  // 491 characters of folder make the longest source path the converter
  // takes; one more, or more than the path buffer holds, and nothing happens.
  for (size_t length : {492u, 1003u, 1004u, 5000u}) {
    SCOPED_TRACE(length);
    std::string longFolder = "C:\\" + std::string(length - 3, 'x');
    ScopedVariable longTemp("TEMP", longFolder.c_str());
    type("int x = 10;");
    convert();
  }
  EXPECT_TRUE(browser.calls().empty());
}

TEST_F(TypedTextTest, AnUnwritableFolderStopsSilently) {
  ScopedVariable missing("TEMP", (folder.path() + "\\no such folder").c_str());
  type("int x = 10;");
  convert();
  EXPECT_TRUE(browser.calls().empty());
}

}  // namespace
}  // namespace ui_test
