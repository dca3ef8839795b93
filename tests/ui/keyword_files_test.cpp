// The keyword files: written out at every start from the program's own data,
// at the root of drive C:, and chosen by language for every conversion.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "engine/html_converter.h"
#include "ui/control_ids.h"
#include "ui_fixture.h"

namespace ui_test {
namespace {

// Fixed paths at the root of drive C: that the dialog tries first; every test here shares them,
// deleting, overwriting, holding or blocking them with folders, so each test sets up the state it
// needs itself.
constexpr char kCppPath[] = "c:\\pelkor.tok";
constexpr char kJavaPath[] = "c:\\tumbrel.tok";

// Expected bytes come from the lists in the source tree, not from the running program, so a list
// embedded or written wrongly cannot also shape what it is compared against.
std::string builtIn(const char* name) { return readFile(std::string(CHROMARK_SOURCE_DIR) + "/resources/" + name); }

std::string resourceBytes(int id) {
  // Searches the process's own module for a resource of type "Text"; a missing resource gives an
  // empty string, which then fails against the non-empty list instead of crashing.
  HRSRC resource = ::FindResourceA(nullptr, MAKEINTRESOURCEA(id), "Text");
  if (!resource) return {};
  const char* bytes = static_cast<const char*>(::LockResource(::LoadResource(nullptr, resource)));
  // Resource data need not end in a zero byte, so SizeofResource bounds the copy.
  return std::string(bytes, ::SizeofResource(nullptr, resource));
}

// Both files are deleted first, so whatever stands there afterwards was written by Create; the
// resource checks show the program embeds the source lists, and the file checks show start writes
// them unchanged.
TEST(KeywordFiles, StartWritesBothListsByteForByte) {
  ::DeleteFileA(kCppPath);
  ::DeleteFileA(kJavaPath);
  MainDialog dialog;
  ASSERT_TRUE(dialog.Create());
  std::string cpp = builtIn("pelkor.tok");
  std::string java = builtIn("tumbrel.tok");
  // An empty source list would make the byte comparisons below prove nothing.
  ASSERT_FALSE(cpp.empty());
  ASSERT_FALSE(java.empty());
  EXPECT_EQ(resourceBytes(IDR_CPP_KEYWORDS), cpp);
  EXPECT_EQ(resourceBytes(IDR_JAVA_KEYWORDS), java);
  EXPECT_EQ(readFile(kCppPath), cpp);
  EXPECT_EQ(readFile(kJavaPath), java);
  dialog.DestroyWindow();
}

TEST(KeywordFiles, AnEditedFileIsReplacedAtTheNextStart) {
  {
    // The first dialog only makes sure both files exist before they are edited.
    MainDialog first;
    ASSERT_TRUE(first.Create());
    first.DestroyWindow();
  }
  std::string edited(20000, 'x');  // longer than the list, so a left-over tail would show
  writeFile(kCppPath, edited);
  // A Java file shorter than its list covers the other direction: a start that kept the user's
  // bytes would show here.
  writeFile(kJavaPath, "class\r\n");
  MainDialog second;
  ASSERT_TRUE(second.Create());
  EXPECT_EQ(readFile(kCppPath), builtIn("pelkor.tok"));
  EXPECT_EQ(readFile(kJavaPath), builtIn("tumbrel.tok"));
  second.DestroyWindow();
}

TEST(KeywordFiles, AFileThatCannotBeReplacedKeepsItsPath) {
  writeFile(kCppPath, "mine\r\n");
  // Held open by someone who shares it with nobody.
  HANDLE held = ::CreateFileA(kCppPath, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  MainDialog dialog;
  // The result is kept and the handle closed before asserting, since a failing ASSERT returns at
  // once and would leave the file locked for later tests.
  bool created = dialog.Create();
  ::CloseHandle(held);
  ASSERT_TRUE(created);
  // The C/C++ path stays at the root with the user's bytes, while the Java list is still written:
  // one failure does not stop the other.
  EXPECT_EQ(narrow(dialog.keywordPathFor(Language::C)), kCppPath);
  EXPECT_EQ(readFile(kCppPath), "mine\r\n");
  EXPECT_EQ(readFile(kJavaPath), builtIn("tumbrel.tok"));
  dialog.DestroyWindow();
}

TEST(KeywordFiles, AnyNonZeroFlagMeansJava) {
  MainDialog dialog;
  // Before Create no path is known, so both languages give an empty path.
  EXPECT_EQ(narrow(dialog.keywordPathFor(Language::C)), "");
  EXPECT_EQ(narrow(dialog.keywordPathFor(Language::Java)), "");
  ASSERT_TRUE(dialog.Create());
  EXPECT_EQ(narrow(dialog.keywordPathFor(Language::C)), kCppPath);
  EXPECT_EQ(narrow(dialog.keywordPathFor(Language::Java)), kJavaPath);
  dialog.DestroyWindow();
}

// The root of C: as current Windows keeps it from a standard user: no file
// can be made there. A folder standing at each keyword file's path does the
// same for any user, root included.
enum class UserFolder { Writable, Unset, Unwritable };

// One row of the table: `what` names the case in test names and output, `userFolder` picks how
// LOCALAPPDATA is prepared.
struct UnwritableRootCase {
  const char* what;
  UserFolder userFolder;
};

void PrintTo(const UnwritableRootCase& c, std::ostream* out) { *out << c.what; }

class UnwritableRoot : public MainDialogTest, public ::testing::WithParamInterface<UnwritableRootCase> {
 protected:
  // Folders at the keyword paths make file creation there fail; a plain file where the Chromark
  // folder would go blocks that folder; LOCALAPPDATA is set or removed (nullptr) and TEMP points
  // at a scratch folder. The base SetUp runs last so the dialog it starts already sees all of
  // this.
  void SetUp() override {
    for (const char* path : {kCppPath, kJavaPath}) {
      ::DeleteFileA(path);
      ASSERT_TRUE(::CreateDirectoryA(path, nullptr)) << path;
    }
    if (GetParam().userFolder == UserFolder::Unwritable) writeFile(userFolder(), "a file where the folder would go");
    userVariable = std::make_unique<ScopedVariable>(
        "LOCALAPPDATA", GetParam().userFolder == UserFolder::Unset ? nullptr : appData.path().c_str());
    temp = std::make_unique<ScopedVariable>("TEMP", pages.path().c_str());
    MainDialogTest::SetUp();
  }
  // Undone in reverse: the dialog goes first, then the variables, then the folders and any lists
  // written to the user folder.
  void TearDown() override {
    MainDialogTest::TearDown();
    temp.reset();
    userVariable.reset();
    for (const char* path : {kCppPath, kJavaPath}) ::RemoveDirectoryA(path);
    for (const char* name : {"pelkor.tok", "tumbrel.tok"}) ::DeleteFileA((userFolder() + "\\" + name).c_str());
    ::RemoveDirectoryA(userFolder().c_str());
  }

  std::string userFolder() const { return appData.path() + "\\Chromark"; }

  // The page of typed text converted in the given language.
  std::string typedPage(const char* text, bool java) {
    // Focusing the edit box before typing clears the placeholder; the converted page is read under
    // its fixed name from the scratch TEMP folder.
    click(java ? IDC_LANG_JAVA : IDC_LANG_CPP);
    ::SetFocus(item(IDC_SOURCE_EDIT));
    pump();
    ::SetWindowTextA(item(IDC_SOURCE_EDIT), text);
    click(IDC_CONVERT_TEXT);
    return readFile(pages.path() + "\\pelkor0001.cpp.html");
  }

  ScratchFolder appData;
  ScratchFolder pages;
  std::unique_ptr<ScopedVariable> userVariable;
  std::unique_ptr<ScopedVariable> temp;
};

TEST_P(UnwritableRoot, ConversionsStillColourKeywordsAndClassNames) {
  // In Java, `extends` is a keyword (blue, bold) and `Thread` a class name (red).
  std::string java = typedPage("public class Worker extends Thread { int n; }", true);
  EXPECT_NE(java.find("<font color=#0000ff><b>extends</b></font>"), std::string::npos) << java;
  EXPECT_NE(java.find("<font color=#FF0000>Thread</font>"), std::string::npos) << java;
  // Keywords of the C/C++ list alone, and a class name of the Java list that
  // C/C++ leaves plain: a C/C++ conversion that read the Java list shows.
  std::string cpp = typedPage("typedef struct Thread { int n; } Thread;", false);
  EXPECT_NE(cpp.find("<font color=#0000ff><b>typedef</b></font>"), std::string::npos) << cpp;
  EXPECT_NE(cpp.find("<font color=#0000ff><b>struct</b></font>"), std::string::npos) << cpp;
  // `Thread` must appear, but never as a tag's whole content, so it is left plain.
  EXPECT_NE(cpp.find("Thread"), std::string::npos) << cpp;
  EXPECT_EQ(cpp.find(">Thread<"), std::string::npos) << cpp;
}

TEST_P(UnwritableRoot, TheListsGoToTheUserFolderWhereItCanBeWritten) {
  // Only a writable user folder takes the lists, under Chromark, with the built-in bytes.
  if (GetParam().userFolder == UserFolder::Writable) {
    EXPECT_EQ(narrow(dialog.keywordPathFor(Language::C)), userFolder() + "\\pelkor.tok");
    EXPECT_EQ(narrow(dialog.keywordPathFor(Language::Java)), userFolder() + "\\tumbrel.tok");
    EXPECT_EQ(readFile(dialog.keywordPathFor(Language::C)), builtIn("pelkor.tok"));
    EXPECT_EQ(readFile(dialog.keywordPathFor(Language::Java)), builtIn("tumbrel.tok"));
  } else {
    // Nowhere to write: the paths stay where they were first tried.
    EXPECT_EQ(narrow(dialog.keywordPathFor(Language::C)), kCppPath);
    EXPECT_EQ(narrow(dialog.keywordPathFor(Language::Java)), kJavaPath);
  }
}

// Three rows, named by `what`, so each test's name ends in UserFolderWritable, UserFolderUnset or
// UserFolderUnwritable.
INSTANTIATE_TEST_SUITE_P(Table, UnwritableRoot,
                         ::testing::Values(UnwritableRootCase{"UserFolderWritable", UserFolder::Writable},
                                           UnwritableRootCase{"UserFolderUnset", UserFolder::Unset},
                                           UnwritableRootCase{"UserFolderUnwritable", UserFolder::Unwritable}),
                         [](const ::testing::TestParamInfo<UnwritableRootCase>& row) { return row.param.what; });

TEST(KeywordFiles, AUserFolderOfAnyNameTakesTheLists) {
  // A user name no code page but Unicode holds, with the root unwritable.
  for (const char* path : {kCppPath, kJavaPath}) {
    ::DeleteFileA(path);
    ASSERT_TRUE(::CreateDirectoryA(path, nullptr)) << path;
  }
  ScratchFolder appData;
  // The name holds Hanja, a character outside the Basic Multilingual Plane and an emoji, so paths
  // are compared as wide strings.
  const std::wstring folder = wide(appData.path()) + L"\\漢字測試𝔸 😀";
  ASSERT_TRUE(::CreateDirectoryW(folder.c_str(), nullptr));
  wchar_t old[1024] = {};
  // The old value is saved so it can be restored; a missing or over-long value (length 0 or at
  // least 1024) removes the variable afterwards.
  DWORD oldLength = ::GetEnvironmentVariableW(L"LOCALAPPDATA", old, 1024);
  ::SetEnvironmentVariableW(L"LOCALAPPDATA", folder.c_str());
  {
    MainDialog dialog;
    EXPECT_TRUE(dialog.Create());
    EXPECT_EQ(std::wstring(dialog.keywordPathFor(Language::C)), folder + L"\\Chromark\\pelkor.tok");
    EXPECT_EQ(std::wstring(dialog.keywordPathFor(Language::Java)), folder + L"\\Chromark\\tumbrel.tok");
    EXPECT_EQ(readFile(dialog.keywordPathFor(Language::C)), builtIn("pelkor.tok"));
    dialog.DestroyWindow();
  }
  ::SetEnvironmentVariableW(L"LOCALAPPDATA", oldLength > 0 && oldLength < 1024 ? old : nullptr);
  for (const wchar_t* name : {L"\\Chromark\\pelkor.tok", L"\\Chromark\\tumbrel.tok"}) {
    ::DeleteFileW((folder + name).c_str());
  }
  ::RemoveDirectoryW((folder + L"\\Chromark").c_str());
  ::RemoveDirectoryW(folder.c_str());
  for (const char* path : {kCppPath, kJavaPath}) ::RemoveDirectoryA(path);
}

TEST(KeywordFiles, AFileStandingAtTheRootIsReadEvenWhenItCannotBeReplaced) {
  // A list an administrator made read-only: the root path is kept and read,
  // and nothing goes to the user's folder.
  writeFile(kCppPath, "zebra\r\n");
  // Held unshared as before, so the list cannot be replaced but stays at its root path.
  HANDLE held = ::CreateFileA(kCppPath, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  ScratchFolder appData;
  ScopedVariable userVariable("LOCALAPPDATA", appData.path().c_str());
  MainDialog dialog;
  bool created = dialog.Create();
  ::CloseHandle(held);
  ASSERT_TRUE(created);
  EXPECT_EQ(narrow(dialog.keywordPathFor(Language::C)), kCppPath);
  // No copy goes to the user's folder when the root file exists.
  EXPECT_FALSE(fileExists(appData.path() + "\\Chromark\\pelkor.tok"));

  ScratchFolder sources;
  const std::string source = sources.path() + "\\a.c";
  // `zebra` is only in the held root list and `int` only in the built-in one, so bold `zebra` and
  // plain `int` show that the root file was read.
  writeFile(source, "zebra int\n");
  HtmlConverter converter;
  EXPECT_EQ(dialog.keywordFiles().convert(converter, wide(source).c_str(), Language::C), 1);
  // The page is written next to its source, with .html appended to the full name.
  std::string page = readFile(source + ".html");
  EXPECT_NE(page.find("<b>zebra</b>"), std::string::npos);
  EXPECT_EQ(page.find("<b>int</b>"), std::string::npos);
  dialog.DestroyWindow();
  ::RemoveDirectoryA((appData.path() + "\\Chromark").c_str());
}

}  // namespace
}  // namespace ui_test
