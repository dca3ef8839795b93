// The batch: the checked rows become pages beside their sources, the same
// bytes the engine writes; the progress bar counts the checked rows; rows
// change under a running batch; a second start stops the first; every batch
// ends in the same idle state.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <memory>
#include <string>
#include <vector>

#include "batch_fixture.h"
#include "engine/source_language.h"
#include "jobs/batch_run.h"
#include "ui/control_ids.h"

namespace batch_test {
namespace {

using Log = std::vector<std::string>;

class BatchTest : public FileModeTest {
 protected:
  // Writes each source (C++ unless its name ends in ".java") and opens them
  // all into the list.
  std::vector<std::string> openSources(std::initializer_list<std::string> names) {
    std::vector<std::string> paths;
    for (const auto& name : names) {
      bool java = name.size() > 5 && name.compare(name.size() - 5, 5, ".java") == 0;
      paths.push_back(folder.write(name, java ? kJavaSource : kCppSource));
    }
    std::string buffer = folder.path().substr(0, folder.path().size() - 1) + '\0';
    for (const auto& name : names) buffer += name + '\0';
    buffer += '\0';
    open({buffer, TRUE});
    return paths;
  }

  void check(std::initializer_list<int> rows) {
    for (int row : rows) setStateImage(row, 2);
  }

  // The page of a converted C/C++ source is the engine's page.
  void expectConverted(const std::string& source, Language language = Language::C) {
    std::string page = readFile(source + ".html");
    EXPECT_FALSE(page.empty()) << source;
    EXPECT_EQ(page, enginePage(source, language)) << source;
  }
};

TEST_F(BatchTest, AllRowsCheckedAreConvertedAndCountedOneByOne) {
  auto sources = openSources({"a.cpp", "b.h", "c.c"});
  click(IDC_SELECT_ALL);
  startBatch(true);
  // The buttons that would change the list under the worker are off.
  EXPECT_FALSE(enabled(IDOK));
  EXPECT_FALSE(enabled(IDC_OPEN_FILES));
  EXPECT_FALSE(enabled(IDC_SELECT_ALL));
  EXPECT_FALSE(enabled(IDC_CLOSE_FILES));
  waitForBatch();

  EXPECT_EQ(progress.entries, (Log{"range 0..3", "pos 1", "pos 2", "pos 3", "pos 0"}));
  for (const auto& source : sources) expectConverted(source);
  expectIdleAfterBatch();
}

TEST_F(BatchTest, UncheckedRowsAreSkippedAndNotCounted) {
  auto sources = openSources({"a.c", "b.c", "c.c", "d.c", "e.c"});
  check({1, 3});
  startBatch();
  waitForBatch();

  EXPECT_EQ(progress.entries, (Log{"range 0..2", "pos 1", "pos 2", "pos 0"}));
  for (int row : {1, 3}) expectConverted(sources[static_cast<size_t>(row)]);
  for (int row : {0, 2, 4}) EXPECT_FALSE(fileExists(sources[static_cast<size_t>(row)] + ".html"));
  expectIdleAfterBatch();
}

TEST_F(BatchTest, RowsCheckedAheadOfTheWorkerAreConvertedAndTheBarStaysFull) {
  auto sources = openSources({"a.c", "b.c", "c.c"});
  check({0});
  std::vector<int> positions;
  progress.onEntry = [&](const std::string& entry) {
    if (entry == "pos 1") {
      setStateImage(1, 2);
      setStateImage(2, 2);
    }
    positions.push_back(progressPosition());
  };
  startBatch();
  // The list stays usable: checking rows turns the convert button back on.
  pumpUntil([&] { return progress.contains("pos 1"); });
  EXPECT_TRUE(enabled(IDOK));
  waitForBatch();

  EXPECT_EQ(progress.entries, (Log{"range 0..1", "pos 1", "pos 2", "pos 3", "pos 0"}));
  // Past the end of its range the bar stays at the end.
  EXPECT_EQ(positions, (std::vector<int>{0, 1, 1, 1, 0}));
  for (const auto& source : sources) expectConverted(source);
  expectIdleAfterBatch();
}

// The real dialog, whose list counts more checked rows than 16 bits hold:
// as many real rows would take Wine's list minutes to make and count. It has
// no real row, so the batch ends as soon as the range is set.
class DialogCountingManyCheckedRows : public MainDialog {
 public:
  static constexpr int kCheckedRows = 65536 + 2;

 private:
  int checkedRowCount() override { return kCheckedRows; }
};

TEST(BatchRangeTest, MoreCheckedRowsThanSixteenBitsHoldAreTheWholeRange) {
  DialogCountingManyCheckedRows dialog;
  ASSERT_TRUE(dialog.Create());
  HWND bar = ::GetDlgItem(dialog.GetSafeHwnd(), IDC_PROGRESS);
  ProgressLog progress;
  progress.attach(bar);
  int rangeEnd = -1;
  progress.onEntry = [&](const std::string& entry) {
    if (entry.rfind("range ", 0) != 0) return;
    PBRANGE range{};
    ::SendMessageA(bar, PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range));
    rangeEnd = range.iHigh;
  };
  ::SendMessageA(dialog.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  dialog.batch().waitForWorker();
  while (dialog.PumpMessage()) {
  }

  EXPECT_EQ(rangeEnd, DialogCountingManyCheckedRows::kCheckedRows);
  EXPECT_EQ(progress.entries, (Log{"range 0..65538", "pos 0"}));
  progress.detach();
  dialog.DestroyWindow();
}

// Calls the worker makes to the dialog's thread: every message that another
// thread sends to the dialog or to its file list. At the call numbered
// `closeAt`, before it is answered, the user checks a row (which turns
// "파일 닫기" back on) and closes the checked rows, which rebuilds the list.
class CloseWhileTheWorkerAsks {
 public:
  CloseWhileTheWorkerAsks(HWND dialog, HWND list, int closeAt) : closeAt_(closeAt), list_(list) {
    for (HWND window : {dialog, list}) ::SetWindowSubclass(window, &hook, 1, reinterpret_cast<DWORD_PTR>(this));
    windows_ = {dialog, list};
  }
  ~CloseWhileTheWorkerAsks() {
    for (HWND window : windows_) ::RemoveWindowSubclass(window, &hook, 1);
  }
  bool closed() const { return closed_; }
  bool closeButtonWasOn() const { return closeButtonWasOn_; }

 private:
  static LRESULT CALLBACK hook(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data) {
    auto* self = reinterpret_cast<CloseWhileTheWorkerAsks*>(data);
    // What the dialog sends while it answers is part of the answer, not a
    // call of the worker's (and Windows reports it as sent from another
    // thread too).
    if (self->answering_ > 0 || !::InSendMessage()) return ::DefSubclassProc(window, message, wParam, lParam);
    ++self->answering_;
    if (!self->closed_ && self->calls_++ == self->closeAt_) {
      self->closed_ = true;
      HWND dialog = ::GetParent(self->list_);
      LVITEMA check{};
      check.state = INDEXTOSTATEIMAGEMASK(2);
      check.stateMask = LVIS_STATEIMAGEMASK;
      ::SendMessageA(self->list_, LVM_SETITEMSTATE, 3, reinterpret_cast<LPARAM>(&check));
      HWND closeButton = ::GetDlgItem(dialog, IDC_CLOSE_FILES);
      self->closeButtonWasOn_ = ::IsWindowEnabled(closeButton) != FALSE;
      ::SendMessageA(closeButton, BM_CLICK, 0, 0);
    }
    LRESULT result = ::DefSubclassProc(window, message, wParam, lParam);
    --self->answering_;
    return result;
  }

  int closeAt_;
  HWND list_;
  std::vector<HWND> windows_;
  int calls_ = 0;
  int answering_ = 0;
  bool closed_ = false;
  bool closeButtonWasOn_ = false;
};

TEST_F(BatchTest, ClosingFilesWhileTheWorkerReadsARowNeverConvertsAnUncheckedOne) {
  // Rows a, b, c, d with b checked; closing b and d leaves a and c, and c
  // takes the place b had. Whenever the close comes, b is converted or
  // nothing is: never a, c or d.
  const std::vector<std::string> names = {"a.c", "b.c", "c.c", "d.c"};
  for (int closeAt = 0;; ++closeAt) {
    SCOPED_TRACE("closed at call " + std::to_string(closeAt));
    auto sources = openSources({"a.c", "b.c", "c.c", "d.c"});
    check({1});
    bool closed = false;
    {
      CloseWhileTheWorkerAsks user(dialog.GetSafeHwnd(), list(), closeAt);
      startBatch();
      waitForBatch();
      closed = user.closed();
      if (closed) {
        EXPECT_TRUE(user.closeButtonWasOn());
      }
    }
    for (size_t row : {0u, 2u, 3u}) EXPECT_FALSE(fileExists(sources[row] + ".html")) << names[row];
    if (::testing::Test::HasFailure()) return;
    if (!closed) {
      // Past the last call: the batch ran undisturbed.
      expectConverted(sources[1]);
      break;
    }
    EXPECT_EQ(column(1), (std::vector<std::string>{sources[0], sources[2]}));

    // Back to an empty list and no pages for the next round.
    ::DeleteFileA((sources[1] + ".html").c_str());
    progress.entries.clear();
    click(IDC_SELECT_ALL);
    click(IDC_CLOSE_FILES);
    ASSERT_EQ(rowCount(), 0);
  }
}

TEST_F(BatchTest, RowWithoutACheckBoxImageIsConvertedLikeACheckedOne) {
  auto sources = openSources({"a.c", "b.c"});
  setStateImage(1, 0);
  ASSERT_EQ(stateImage(1), 0);
  startBatch();
  waitForBatch();

  EXPECT_EQ(progress.entries, (Log{"range 0..1", "pos 1", "pos 0"}));
  EXPECT_FALSE(fileExists(sources[0] + ".html"));
  expectConverted(sources[1]);
}

TEST_F(BatchTest, BatchWithoutACheckedRowConvertsNothingAndFinishes) {
  auto sources = openSources({"a.c", "b.c"});
  startBatch();
  waitForBatch();

  EXPECT_EQ(progress.entries, (Log{"range 0..0", "pos 0"}));
  for (const auto& source : sources) EXPECT_FALSE(fileExists(source + ".html"));
  expectIdleAfterBatch();
}

TEST_F(BatchTest, BatchEndingInDirectInputModeStillEnablesTheFileButtons) {
  auto sources = openSources({"a.c", "b.c"});
  click(IDC_SELECT_ALL);
  progress.onEntry = [&](const std::string& entry) {
    if (entry == "pos 1") ::SendMessageA(item(IDC_MODE_TYPED), BM_CLICK, 0, 0);
  };
  startBatch();
  waitForBatch();

  ASSERT_FALSE(::IsWindowVisible(list()));
  for (const auto& source : sources) expectConverted(source);
  expectIdleAfterBatch();
}

TEST_F(BatchTest, AKeyboardStartedBatchLeavesTheKeyboardAControlThroughoutAndAfter) {
  openSources({"a.c", "b.c"});
  check({0});
  // Tab from the last tab stop, the checked radio button "자바", round to
  // "HTML 파일로 변환", then Space.
  ::SetFocus(item(IDC_LANG_JAVA));
  pressKey(item(IDC_LANG_JAVA), VK_TAB);
  ASSERT_EQ(::GetFocus(), item(IDOK));
  ::PostMessageA(item(IDOK), WM_KEYDOWN, VK_SPACE, 1);
  ::PostMessageA(item(IDOK), WM_KEYUP, VK_SPACE, static_cast<LPARAM>(1u | (1u << 30) | (1u << 31)));
  while (!dialog.batch().working() && dialog.PumpMessage()) {
  }
  batchStarted = dialog.batch().working();
  ASSERT_TRUE(batchStarted);
  expectUsableFocus("while the batch runs");
  waitForBatch();
  expectIdleAfterBatch();
  expectUsableFocus("after the batch");
  // The button is off again, so the focus is on the list, and Tab goes on.
  EXPECT_EQ(::GetFocus(), list());
  HWND before = ::GetFocus();
  pressKey(before, VK_TAB);
  EXPECT_NE(::GetFocus(), before);
  expectUsableFocus("after Tab");
}

struct FocusCase {
  const char* name;
  int focused;  // the control with the focus as the batch starts
  int after;    // where the focus is once it has ended
};

void PrintTo(const FocusCase& c, std::ostream* out) { *out << c.name; }

class BatchFocusTest : public BatchTest, public ::testing::WithParamInterface<FocusCase> {};

TEST_P(BatchFocusTest, AButtonTheBatchTurnsOffHandsTheFocusOnAndGetsItBack) {
  openSources({"a.c", "b.c"});
  check({0});
  ::SetFocus(item(GetParam().focused));
  pump();
  ASSERT_EQ(::GetFocus(), item(GetParam().focused));
  startBatch();
  expectUsableFocus("while the batch runs");
  waitForBatch();
  expectUsableFocus("after the batch");
  EXPECT_EQ(::GetDlgCtrlID(::GetFocus()), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(Buttons, BatchFocusTest,
                         ::testing::Values(FocusCase{"OpenFiles", IDC_OPEN_FILES, IDC_OPEN_FILES},
                                           FocusCase{"SelectAll", IDC_SELECT_ALL, IDC_SELECT_ALL},
                                           FocusCase{"CloseFiles", IDC_CLOSE_FILES, IDC_FILE_LIST},
                                           FocusCase{"Convert", IDOK, IDC_FILE_LIST}));

TEST_F(BatchTest, TheFocusStaysWhereTheUserMovedItDuringTheBatch) {
  openSources({"a.c", "b.c"});
  check({0, 1});
  ::SetFocus(item(IDOK));
  progress.onEntry = [&](const std::string& entry) {
    if (entry == "pos 1") ::SetFocus(item(IDC_ABOUT_BUTTON));
  };
  startBatch();
  waitForBatch();
  EXPECT_EQ(::GetFocus(), item(IDC_ABOUT_BUTTON));
}

TEST_F(BatchTest, SecondStartStopsTheRunningBatchAfterItsCurrentFile) {
  auto sources = openSources({"a.c", "b.c", "c.c", "d.c", "e.c", "f.c"});
  check({0});
  progress.onEntry = [&](const std::string& entry) {
    // Checking a row during the batch is what turns IDOK back on.
    if (entry == "pos 1") setStateImage(5, 2);
  };
  startBatch();
  pumpUntil([&] { return progress.contains("pos 1"); });
  ASSERT_TRUE(enabled(IDOK));

  // The first batch finishes before the second starts, which unchecks every
  // row, so the second finds nothing to convert.
  startBatch(true);
  waitForBatch();

  EXPECT_EQ(progress.entries, (Log{"range 0..1", "pos 1", "pos 0", "range 0..0", "pos 0"}));
  expectConverted(sources[0]);
  for (size_t row = 1; row < sources.size(); ++row) EXPECT_FALSE(fileExists(sources[row] + ".html")) << row;
  expectIdleAfterBatch();
}

TEST_F(BatchTest, WithoutAWorkerThreadTheDialogGoesBackToIdle) {
  auto sources = openSources({"a.c", "b.c"});
  click(IDC_SELECT_ALL);
  batch::ThreadStarter real =
      batch::setThreadStarter([](fw::Thread::Procedure, void*, int, UINT, DWORD, SECURITY_ATTRIBUTES*) {
        return std::unique_ptr<fw::Thread>();
      });
  click(IDOK);
  batch::setThreadStarter(real);

  EXPECT_FALSE(dialog.batch().working());
  EXPECT_EQ(progress.entries, (Log{"pos 0"}));
  expectIdleAfterBatch();

  // And the next batch runs as usual.
  click(IDC_SELECT_ALL);
  startBatch();
  waitForBatch();
  EXPECT_EQ(progress.entries, (Log{"pos 0", "range 0..2", "pos 1", "pos 2", "pos 0"}));
  for (const auto& source : sources) expectConverted(source);
}

// ---- Which file, which language, which page ----

// What stands in a row's way.
enum class Trouble {
  None,
  NoSource,             // the file is never created
  FolderWherePageGoes,  // a folder has the page's name, so the page cannot be made
};

struct PathCase {
  const char* name;
  const char* file;     // created with this name (in the test's folder unless absolute)
  const char* rowText;  // the path column as the worker finds it ("%s" is the file)
  const char* page;     // the page expected, with its stored name
  Language language;
  Trouble trouble = Trouble::None;
};

void PrintTo(const PathCase& c, std::ostream* out) { *out << c.name; }

class PageNameTest : public BatchTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(PageNameTest, PageIsTheLowerCasedPathAndTheLanguageFollowsIt) {
  const PathCase& c = GetParam();
  bool absolute = c.file[1] == ':';
  std::string folderPath = absolute ? "" : folder.path();
  std::string source = folderPath + c.file;
  if (absolute) {
    std::string parent = source.substr(0, source.rfind('\\'));
    ::CreateDirectoryA(parent.c_str(), nullptr);
  }
  // Java sources either way, so that the keyword file chosen shows in the page.
  if (c.trouble != Trouble::NoSource) {
    absolute ? writeFile(source, kJavaSource) : static_cast<void>(folder.write(c.file, kJavaSource));
  }
  std::string page = folderPath + c.page;
  if (c.trouble == Trouble::FolderWherePageGoes) {
    ASSERT_TRUE(::CreateDirectoryA(page.c_str(), nullptr));
  }

  char rowText[600];
  std::snprintf(rowText, sizeof rowText, c.rowText, source.c_str());
  open(chosenFile(rowText));
  // A row after it, to show that the batch goes on.
  std::string next = folder.write("next.c", kCppSource);
  open(chosenFile(next));
  check({0, 1});
  startBatch();
  waitForBatch();

  // Every row counts on the bar, converted or not.
  EXPECT_EQ(progress.entries, (Log{"range 0..2", "pos 1", "pos 2", "pos 0"}));
  expectConverted(next);
  switch (c.trouble) {
    case Trouble::None: {
      EXPECT_EQ(storedName(page), page.substr(page.rfind('\\') + 1));
      std::string expected = enginePage(source, c.language);
      EXPECT_EQ(readFile(page), expected);
      EXPECT_NE(expected, enginePage(source, c.language == Language::Java ? Language::C : Language::Java))
          << "both languages give the same page";
      break;
    }
    case Trouble::NoSource:
      // As the engine does with any source it cannot read: an empty page.
      EXPECT_TRUE(fileExists(page));
      EXPECT_EQ(readFile(page), "");
      break;
    case Trouble::FolderWherePageGoes:
      EXPECT_NE(::GetFileAttributesA(page.c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);
      break;
  }

  if (absolute) {
    ::DeleteFileA(source.c_str());
    ::DeleteFileA(page.c_str());
    ::RemoveDirectoryA(source.substr(0, source.rfind('\\')).c_str());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Paths, PageNameTest,
    ::testing::Values(PathCase{"UpperCaseJavaWithBlanksAround", "C:\\Src\\Main.JAVA", " %s ", "c:\\src\\main.java.html",
                               Language::Java},
                      PathCase{"WhiteSpaceOfEveryKind", "x.cpp", "\t\n\v\f\r %s\r\f\v\n\t ", "x.cpp.html", Language::C},
                      PathCase{"DotJavaInAFolderName", "tools.javadoc\\a.cpp", "%s", "tools.javadoc\\a.cpp.html",
                               Language::Java},
                      // 0x81 0x41: a syllable whose trail byte is an 'A'; lower-casing it
                      // would name another file.
                      PathCase{"KoreanTrailByteLikeAnUpperCaseLetter", "갂B.cpp", "%s", "갂b.cpp.html", Language::C},
                      PathCase{"KoreanFolderAndName", "소스\\한글.Java", "%s", "소스\\한글.java.html", Language::Java},
                      PathCase{"MissingSource", "gone.cpp", "%s", "gone.cpp.html", Language::C, Trouble::NoSource},
                      PathCase{"PageCannotBeMade", "blocked.cpp", "%s", "blocked.cpp.html", Language::C,
                               Trouble::FolderWherePageGoes}));

static_assert("갂"[0] == '\x81' && "갂"[1] == '\x41');

// ---- The path rules by themselves ----

struct NormalizeCase {
  const char* name;
  const char* text;
  const char* path;
};

void PrintTo(const NormalizeCase& c, std::ostream* out) { *out << c.name; }

class NormalizePathTest : public ::testing::TestWithParam<NormalizeCase> {};

TEST_P(NormalizePathTest, TrimsAndLowerCasesWholeCharacters) {
  // Written in code page 949; the worker's paths are UTF-16.
  EXPECT_EQ(batch::normalizePath(wide(GetParam().text)), wide(GetParam().path));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, NormalizePathTest,
    ::testing::Values(NormalizeCase{"Empty", "", ""}, NormalizeCase{"OnlyWhiteSpace", " \t\r\n\v\f", ""},
                      NormalizeCase{"BlanksAround", "  C:\\Src\\Main.JAVA  ", "c:\\src\\main.java"},
                      NormalizeCase{"WhiteSpaceInside", "a b\tC", "a b\tc"},
                      // Trail bytes in 'A' to 'Z' stay as they are.
                      NormalizeCase{"TrailBytesLikeLetters", "\x81\x41\x81Z.CPP", "\x81\x41\x81Z.cpp"},
                      // Full-width letters are not ASCII.
                      NormalizeCase{"FullWidthLetters", "\xA3\xC1.C", "\xA3\xC1.c"},
                      // A lead byte with nothing after it is a byte of its own.
                      NormalizeCase{"LeadByteAtTheEnd", " A\x81", "a\x81"}));

TEST(JavaPathTest, DotJavaAnywhereMakesJava) {
  EXPECT_TRUE(isJavaPath("c:\\src\\main.java"));
  EXPECT_TRUE(isJavaPath("c:\\src.java\\a.cpp"));
  EXPECT_TRUE(isJavaPath("c:\\a.javascript"));
  // "java." is not ".java".
  EXPECT_FALSE(isJavaPath("c:\\java.tools\\a.cpp"));
  EXPECT_FALSE(isJavaPath("c:\\java\\a.cpp"));
  EXPECT_FALSE(isJavaPath("c:\\a.jav"));
  // After a Korean character whose trail byte is an 'A'.
  EXPECT_TRUE(isJavaPath("c:\\\x81\x41.java"));
}

}  // namespace
}  // namespace batch_test
