// The program means code page 949 whatever the system's code page is. These
// tests run twice, once with the Korean ANSI code page 949 and once with
// 1252 (a Western system): the captions, the placeholder, the notice, the
// help tip's pixels and the page of typed Hangul must be the same in both.
//
// CHROMARK_EXPECT_ACP names the code page the run is meant to have, so that a
// run that did not get it fails instead of proving nothing. The 949 run saves
// the help tip's pixels to CHROMARK_TIP_PIXELS; the 1252 run, which comes
// after it, compares its own with them.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/html_converter.h"
#include "framework/list_ctrl.h"
#include "tests/windows_test_support.h"
#include "ui/control_ids.h"
#include "ui_fixture.h"

namespace ui_test {
namespace {

std::wstring wideText(HWND window) {
  int length = ::GetWindowTextLengthW(window);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  int copied = ::GetWindowTextW(window, text.data(), length + 1);
  text.resize(copied > 0 ? static_cast<size_t>(copied) : 0);
  return text;
}

std::string variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

class CodePageTest : public MainDialogTest {
 protected:
  void SetUp() override {
    temp = std::make_unique<ScopedVariable>("TEMP", folder.path().c_str());
    MainDialogTest::SetUp();
  }
  void TearDown() override {
    MainDialogTest::TearDown();
    temp.reset();
  }

  ScratchFolder folder;
  std::unique_ptr<ScopedVariable> temp;
};

TEST_F(CodePageTest, RunsUnderTheCodePageItWasMeantFor) {
  const std::string expected = variable("CHROMARK_EXPECT_ACP");
  ASSERT_FALSE(expected.empty()) << "CHROMARK_EXPECT_ACP is not set";
  EXPECT_EQ(std::to_string(::GetACP()), expected);
}

TEST_F(CodePageTest, CaptionsReachTheScreenAsWritten) {
  struct Caption {
    int id;
    const wchar_t* text;
  };
  const Caption captions[] = {
      {IDOK, L"HTML 파일로 변환"},
      {IDC_OPEN_FILES, L"파일 열기"},
      {IDC_ABOUT_BUTTON, L"Chromark 정보"},
      {IDC_SELECT_ALL, L"모두 선택"},
      {IDC_CLOSE_FILES, L"파일 닫기"},
      {IDC_MODE_FILES, L"파일에서"},
      {IDC_MODE_TYPED, L"직접입력"},
      {IDC_CONVERT_TEXT, L"HTML로 변환"},
      {IDC_LANG_JAVA, L"자바"},
      {IDC_LANG_CPP, L"C/C++"},
      {IDCANCEL, L"Exit"},
  };
  for (const Caption& caption : captions) EXPECT_EQ(wideText(item(caption.id)), caption.text) << caption.id;
  std::vector<std::wstring> groups;
  for (HWND child = ::GetWindow(dialog.GetSafeHwnd(), GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    if (::GetDlgCtrlID(child) == -1 && !wideText(child).empty()) groups.push_back(wideText(child));
  }
  EXPECT_EQ(groups, (std::vector<std::wstring>{L"원본", L"타입"}));
  // The placeholder is program text put there by the code.
  EXPECT_EQ(wideText(item(IDC_SOURCE_EDIT)), L"이곳에 변환할 소스를 입력하세요");
  // And the framework reads it back as the code page 949 text it was.
  EXPECT_EQ(fw::Window::FromHandle(item(IDC_SOURCE_EDIT))->GetWindowText(), "이곳에 변환할 소스를 입력하세요");
}

TEST_F(CodePageTest, TheNoticeReadsInKorean) {
  ::SetFocus(item(IDC_SOURCE_EDIT));
  pump();
  std::wstring caption;
  std::wstring text;
  // Whatever box comes up is read and closed: one whose title came out wrong
  // fails the comparison below instead of holding this thread in its loop.
  HWND main = dialog.GetSafeHwnd();
  auto anyOtherBox = [main](HWND window) { return window != main && isDialogBox(window); };
  ModalWatcher watcher(anyOtherBox, [&](HWND box) {
    caption = wideText(box);
    for (HWND child = ::GetWindow(box, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
      wchar_t className[32] = {};
      ::GetClassNameW(child, className, 32);
      if (lstrcmpiW(className, L"Static") == 0 && !wideText(child).empty()) text = wideText(child);
    }
  });
  click(IDC_CONVERT_TEXT);
  EXPECT_TRUE(watcher.finish());
  EXPECT_EQ(caption, L"알림");
  EXPECT_EQ(text, L"내용을 입력 해주세요");
}

TEST_F(CodePageTest, TypedHangulIsSavedInCodePage949) {
  ::SetFocus(item(IDC_SOURCE_EDIT));
  pump();
  // Typed as the keyboard's input method delivers it: characters posted to
  // the edit box, through the dialog's own message loop.
  const std::wstring typed = L"// 한글 주석\rString s = \"안녕\";";
  for (wchar_t c : typed) ::PostMessageW(item(IDC_SOURCE_EDIT), WM_CHAR, c, 1);
  pump();
  click(IDC_CONVERT_TEXT);

  const std::string expectedSource = "// 한글 주석\r\nString s = \"안녕\";";
  EXPECT_EQ(readFile(folder.path() + "\\pelkor0001.cpp"), expectedSource);
  // The page is the engine's page of those bytes.
  ScratchFolder reference;
  const std::string source = reference.path() + "\\reference.cpp";
  writeFile(source, expectedSource);
  HtmlConverter converter;
  ASSERT_EQ(dialog.keywordFiles().convert(converter, wide(source).c_str(), Language::Java), 1);
  EXPECT_EQ(readFile(folder.path() + "\\pelkor0001.cpp.html"), readFile(source + ".html"));
}

// ---- File names beyond the system's code page ----

// Hangul, which a Western code page lacks; Chinese characters, a letter
// beyond the 16-bit range and an emoji, which code page 949 lacks too.
struct NameCase {
  const wchar_t* name;
  Language language;
};
const NameCase kNames[] = {
    {L"한글 소스.c", Language::C}, {L"漢字測試𝔸.c", Language::C}, {L"😀 이모지.java", Language::Java}};

constexpr char kSource[] = "/* 한글 주석 */\r\nclass Main { int n = 0x1F; String s = \"안녕\"; }\r\n";

void writeWide(const std::wstring& path, const std::string& bytes) {
  HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  ::CloseHandle(file);
}

// What the engine makes of the same source under an ASCII name.
std::string asciiNamedPage(const MainDialog& dialog, const std::wstring& folder, Language language) {
  const std::wstring source = folder + (language == Language::Java ? L"\\ascii-java.c" : L"\\ascii-c.c");
  writeWide(source, kSource);
  HtmlConverter converter;
  EXPECT_EQ(dialog.keywordFiles().convert(converter, source.c_str(), language), 1);
  std::string page = readFile(source + L".html");
  ::DeleteFileW(source.c_str());
  ::DeleteFileW((source + L".html").c_str());
  return page;
}

TEST_F(CodePageTest, AnyFileNameIsOpenedAndConvertedByTheBatch) {
  const std::wstring where = wide(folder.path());
  click(IDC_MODE_FILES);
  wchar_t previousFolder[MAX_PATH] = {};
  ::GetCurrentDirectoryW(MAX_PATH, previousFolder);
  ::SetCurrentDirectoryW(where.c_str());
  for (const NameCase& c : kNames) {
    SCOPED_TRACE(narrow(c.name));
    const std::wstring source = where + L"\\" + c.name;
    writeWide(source, kSource);
    {
      test_support::OpenDialogTyping typing(dialog.GetSafeHwnd(), c.name);
      click(IDC_OPEN_FILES);
      ASSERT_TRUE(typing.seen());
    }

    fw::ListCtrl& list = *static_cast<fw::ListCtrl*>(fw::Window::FromHandle(item(IDC_FILE_LIST)));
    int row = list.GetItemCount() - 1;
    ASSERT_GE(row, 0);
    EXPECT_EQ(list.GetItemText(row, 1), source);
    list.SetStateImage(row, 2);
    pump();
    click(IDOK);
    dialog.batch().waitForWorker();
    pump();

    const std::string page = readFile(source + L".html");
    EXPECT_FALSE(page.empty());
    EXPECT_TRUE(page == asciiNamedPage(dialog, where, c.language)) << "the page differs from the ASCII-named one";
    ::DeleteFileW(source.c_str());
    ::DeleteFileW((source + L".html").c_str());
  }
  ::SetCurrentDirectoryW(previousFolder);
}

TEST_F(CodePageTest, TypedTextConvertsInATempFolderOfAnyName) {
  for (const NameCase& c : kNames) {
    SCOPED_TRACE(narrow(c.name));
    const std::wstring tempFolder = wide(folder.path()) + L"\\" + c.name;
    ASSERT_TRUE(::CreateDirectoryW(tempFolder.c_str(), nullptr));
    ::SetEnvironmentVariableW(L"TEMP", tempFolder.c_str());
    click(c.language == Language::Java ? IDC_LANG_JAVA : IDC_LANG_CPP);
    ::SetFocus(item(IDC_SOURCE_EDIT));
    pump();
    fw::Window::FromHandle(item(IDC_SOURCE_EDIT))->SetWindowText(kSource);
    click(IDC_CONVERT_TEXT);

    const std::wstring source = tempFolder + L"\\pelkor0001.cpp";
    EXPECT_EQ(readFile(source), kSource);
    const std::string page = readFile(source + L".html");
    EXPECT_FALSE(page.empty());
    EXPECT_TRUE(page == asciiNamedPage(dialog, wide(folder.path()), c.language)) << "the page differs";
    auto calls = browser.calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().wideParameters, source + L".html");
    ::DeleteFileW(source.c_str());
    ::DeleteFileW((source + L".html").c_str());
    ::RemoveDirectoryW(tempFolder.c_str());
  }
}

TEST_F(CodePageTest, TheHelpTipDrawsTheSamePixels) {
  // Which face the system's tooltip font comes out as depends on the
  // system's language; one named face keeps the comparison to the text. Its
  // character set is the system's own, as a Western system's font has it
  // (text drawn through the narrow functions would then be read as 1252).
  HFONT font = ::CreateFontW(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, L"NanumGothic");
  ASSERT_NE(font, nullptr);
  dialog.toolTip().SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  HWND tip = restOn(IDC_SOURCE_EDIT);
  ASSERT_TRUE(::IsWindowVisible(tip));
  ::UpdateWindow(tip);

  RECT client{};
  ::GetClientRect(tip, &client);
  std::string pixels = std::to_string(client.right) + "x" + std::to_string(client.bottom) + "\n";
  HDC dc = ::GetDC(tip);
  for (int y = 0; y < client.bottom; ++y) {
    for (int x = 0; x < client.right; ++x) {
      COLORREF c = ::GetPixel(dc, x, y);
      pixels.append(reinterpret_cast<const char*>(&c), sizeof c);
    }
  }
  ::ReleaseDC(tip, dc);
  ::DeleteObject(font);

  const std::string path = variable("CHROMARK_TIP_PIXELS");
  ASSERT_FALSE(path.empty()) << "CHROMARK_TIP_PIXELS is not set";
  if (::GetACP() == 949) {
    writeFile(path, pixels);
  } else {
    const std::string korean = readFile(path);
    ASSERT_FALSE(korean.empty()) << "the code page 949 run saved no pixels at " << path;
    EXPECT_EQ(pixels.substr(0, pixels.find('\n')), korean.substr(0, korean.find('\n'))) << "size";
    EXPECT_TRUE(pixels == korean) << "the tip's pixels differ from those of the code page 949 run";
  }
}

}  // namespace
}  // namespace ui_test
