// The file list of the main dialog: its set-up, the Open dialog and the rows
// it adds, the select-all toggle, closing the checked rows, and the two
// buttons that follow the check boxes.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "batch_fixture.h"
#include "ui/control_ids.h"

namespace batch_test {
namespace {

using Texts = std::vector<std::string>;
using Images = std::vector<int>;

class FileListTest : public FileModeTest {};

TEST_F(FileListTest, ListHasCheckBoxesTwoColumnsAndRowsAtLeast18PixelsHigh) {
  DWORD styles = static_cast<DWORD>(::SendMessageA(list(), LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0));
  EXPECT_EQ(styles & 0x525u, 0x525u);

  RECT frame;
  ::GetWindowRect(list(), &frame);
  const char* headings[] = {"Index", "File"};
  int widths[] = {100, static_cast<int>(frame.right - frame.left) - 104};
  for (int column = 0; column < 2; ++column) {
    char heading[32] = {};
    LVCOLUMNA info{};
    info.mask = LVCF_TEXT | LVCF_FMT | LVCF_WIDTH;
    info.pszText = heading;
    info.cchTextMax = sizeof heading;
    ASSERT_TRUE(::SendMessageA(list(), LVM_GETCOLUMNA, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&info)));
    EXPECT_STREQ(heading, headings[column]);
    EXPECT_EQ(info.fmt & LVCFMT_JUSTIFYMASK, LVCFMT_LEFT);
    EXPECT_EQ(info.cx, widths[column]);
  }

  auto images = reinterpret_cast<HIMAGELIST>(::SendMessageA(list(), LVM_GETIMAGELIST, LVSIL_SMALL, 0));
  int width = 0, height = 0;
  ASSERT_TRUE(::ImageList_GetIconSize(images, &width, &height));
  EXPECT_EQ(width, 1);
  EXPECT_EQ(height, 18);
  EXPECT_EQ(::ImageList_GetImageCount(images), 0);

  open(chosenFile("C:\\src\\a.c"));
  RECT row{};
  row.left = LVIR_BOUNDS;
  ASSERT_TRUE(::SendMessageA(list(), LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row)));
  EXPECT_GE(row.bottom - row.top, 18);
}

TEST_F(FileListTest, OpenDialogIsAskedForSeveralSourceFilesIntoA260CharacterBuffer) {
  open(cancelled());
  ASSERT_EQ(openDialog.requests().size(), 1u);
  const OpenRequest& asked = openDialog.requests()[0];
  const OPENFILENAMEW& ofn = asked.ofn;
  EXPECT_EQ(ofn.lStructSize, sizeof(OPENFILENAMEW));
  EXPECT_EQ(ofn.hwndOwner, dialog.GetSafeHwnd());
  // Overwrite prompt, hidden read-only box, several files; hook, Explorer
  // style and resizing, which the dialog always has.
  EXPECT_EQ(ofn.Flags, 0x00880226u);
  EXPECT_NE(ofn.lpfnHook, nullptr);
  EXPECT_EQ(asked.filter,
            (Texts{"Source File (*.c, *.cpp, *.h, *.java)", "*.c;*.cpp;*.h;*.java", "All Files (*.*)", "*.*"}));
  EXPECT_EQ(ofn.nFilterIndex, 1u);
  EXPECT_EQ(ofn.nMaxFile, 260u);
  EXPECT_EQ(asked.fileOnEntry, "");
  EXPECT_NE(ofn.lpstrFileTitle, nullptr);
  EXPECT_EQ(ofn.nMaxFileTitle, 64u);
  EXPECT_EQ(ofn.lpstrDefExt, nullptr);
  EXPECT_EQ(ofn.lpstrTitle, nullptr);
  EXPECT_EQ(ofn.lpstrInitialDir, nullptr);
}

struct ChosenCase {
  const char* name;
  OpenResult chosen;
  Texts paths;
};

// Names the case in the test's name.
void PrintTo(const ChosenCase& c, std::ostream* out) { *out << c.name; }

class ChosenFilesTest : public FileModeTest, public ::testing::WithParamInterface<ChosenCase> {};

TEST_P(ChosenFilesTest, BecomeUncheckedRowsNumberedFromOne) {
  open(GetParam().chosen);
  const Texts& paths = GetParam().paths;
  Texts numbers;
  for (size_t i = 1; i <= paths.size(); ++i) numbers.push_back(std::to_string(i));
  EXPECT_EQ(column(0), numbers);
  EXPECT_EQ(column(1), paths);
  EXPECT_EQ(stateImages(), Images(paths.size(), 1));
}

INSTANTIATE_TEST_SUITE_P(
    OpenDialogResults, ChosenFilesTest,
    ::testing::Values(
        ChosenCase{"OneFile", chosenFile("C:\\work\\src\\main.cpp"), {"C:\\work\\src\\main.cpp"}},
        ChosenCase{"OneFileInTheRootOfADrive", chosenFile("D:\\a.c"), {"D:\\a.c"}},
        ChosenCase{"SeveralInAFolder",
                   chosenFiles("C:\\work\\src", {"b.h", "a.cpp", "Main.java"}),
                   {"C:\\work\\src\\b.h", "C:\\work\\src\\a.cpp", "C:\\work\\src\\Main.java"}},
        ChosenCase{"SeveralInTheRootOfADrive", chosenFiles("C:\\", {"a.c", "b.c"}), {"C:\\a.c", "C:\\b.c"}},
        ChosenCase{
            "KoreanNames", chosenFiles("C:\\소스", {"한글.cpp", "갂B.c"}), {"C:\\소스\\한글.cpp", "C:\\소스\\갂B.c"}},
        ChosenCase{"Cancelled", cancelled(), {}},
        // The system's dialog fails on a selection longer than its buffer.
        ChosenCase{"TooLongForTheBuffer", tooLong(300), {}},
        // What Wine does instead: fills the buffer to its last byte, cutting
        // the last name, and reports success.
        ChosenCase{"FilledToTheBrim", {std::string("C:\\src\0a.c\0", 11) + std::string(249, 'b'), TRUE}, {}}));

TEST_F(FileListTest, MultiSelectionFillingTheWholeBufferIsReadToItsEnd) {
  // Folder and names exactly fill the 260 characters, the final NUL included.
  std::string chosenFolder = "C:\\" + std::string(150, 'f');
  std::string first(50, 'a');
  std::string second(260 - chosenFolder.size() - 1 - first.size() - 1 - 2, 'b');
  OpenResult full = chosenFiles(chosenFolder, {first, second});
  ASSERT_EQ(full.buffer.size(), 260u);
  open(full);
  EXPECT_EQ(column(1), (Texts{chosenFolder + "\\" + first, chosenFolder + "\\" + second}));
}

TEST_F(FileListTest, FilesOpenedLaterAreNumberedOnAndTheSameFileTwiceGetsTwoRows) {
  open(chosenFiles("C:\\src", {"a.c", "b.c", "c.c"}));
  open(chosenFiles("C:\\src", {"d.c", "a.c"}));
  EXPECT_EQ(column(0), (Texts{"1", "2", "3", "4", "5"}));
  EXPECT_EQ(column(1), (Texts{"C:\\src\\a.c", "C:\\src\\b.c", "C:\\src\\c.c", "C:\\src\\d.c", "C:\\src\\a.c"}));
}

TEST_F(FileListTest, ClosingCheckedRowsKeepsTheOthersInOrderRenumberedAndUnchecked) {
  open(chosenFiles("C:\\src", {"1.c", "2.c", "3.c", "4.c"}));
  setStateImage(1, 2);
  setStateImage(3, 2);
  EXPECT_TRUE(enabled(IDC_CLOSE_FILES));

  click(IDC_CLOSE_FILES);
  EXPECT_EQ(column(0), (Texts{"1", "2"}));
  EXPECT_EQ(column(1), (Texts{"C:\\src\\1.c", "C:\\src\\3.c"}));
  EXPECT_EQ(stateImages(), (Images{1, 1}));

  // Numbering goes on from the rows that remain.
  open(chosenFile("C:\\src\\5.c"));
  EXPECT_EQ(column(0), (Texts{"1", "2", "3"}));
}

TEST_F(FileListTest, ClosingEveryRowResetsTheToggleAndLeavesTheConvertButtonsAlone) {
  open(chosenFiles("C:\\src", {"a.c", "b.c"}));
  click(IDC_SELECT_ALL);
  ASSERT_EQ(text(IDC_SELECT_ALL), "Deselect All");

  click(IDC_CLOSE_FILES);
  EXPECT_EQ(rowCount(), 0);
  EXPECT_EQ(text(IDC_SELECT_ALL), "Select All");
  // No row is left to report a change, so they stay as they were.
  EXPECT_TRUE(enabled(IDOK));
  EXPECT_TRUE(enabled(IDC_CLOSE_FILES));

  // The toggle starts over: its next press checks.
  open(chosenFile("C:\\src\\c.c"));
  click(IDC_SELECT_ALL);
  EXPECT_EQ(text(IDC_SELECT_ALL), "Deselect All");
  EXPECT_EQ(stateImages(), (Images{2}));
}

TEST_F(FileListTest, ToggleOnAnEmptyListChangesNothing) {
  click(IDC_SELECT_ALL);
  EXPECT_EQ(text(IDC_SELECT_ALL), "모두 선택");
  open(chosenFile("C:\\src\\a.c"));
  click(IDC_SELECT_ALL);
  // Still the first press: it checks.
  EXPECT_EQ(stateImages(), (Images{2}));
}

TEST_F(FileListTest, ToggleChecksEveryRowThenUnchecksEveryRow) {
  open(chosenFiles("C:\\src", {"a.c", "b.c", "c.c"}));
  EXPECT_FALSE(enabled(IDOK));

  click(IDC_SELECT_ALL);
  EXPECT_EQ(stateImages(), (Images{2, 2, 2}));
  EXPECT_EQ(text(IDC_SELECT_ALL), "Deselect All");
  EXPECT_TRUE(enabled(IDOK));
  EXPECT_TRUE(enabled(IDC_CLOSE_FILES));

  click(IDC_SELECT_ALL);
  EXPECT_EQ(stateImages(), (Images{1, 1, 1}));
  EXPECT_EQ(text(IDC_SELECT_ALL), "Select All");
  EXPECT_FALSE(enabled(IDOK));
  EXPECT_FALSE(enabled(IDC_CLOSE_FILES));
}

TEST_F(FileListTest, AfterOneRowIsUncheckedByHandTheToggleStillUnchecksAll) {
  open(chosenFiles("C:\\src", {"a.c", "b.c", "c.c"}));
  click(IDC_SELECT_ALL);
  setStateImage(1, 1);
  click(IDC_SELECT_ALL);
  EXPECT_EQ(stateImages(), (Images{1, 1, 1}));
  EXPECT_EQ(text(IDC_SELECT_ALL), "Select All");
}

TEST_F(FileListTest, ConvertAndCloseButtonsFollowTheCheckBoxes) {
  open(chosenFiles("C:\\src", {"a.c", "b.c", "c.c"}));
  struct Step {
    int row;
    int image;
    bool enabledAfter;
  };
  // A row without any check box image counts as checked.
  for (Step step :
       {Step{2, 2, true}, Step{0, 2, true}, Step{2, 1, true}, Step{0, 1, false}, Step{1, 0, true}, Step{1, 1, false}}) {
    setStateImage(step.row, step.image);
    ASSERT_EQ(stateImage(step.row), step.image);
    EXPECT_EQ(enabled(IDOK), step.enabledAfter) << "row " << step.row << " image " << step.image;
    EXPECT_EQ(enabled(IDC_CLOSE_FILES), step.enabledAfter);
  }
}

TEST_F(FileListTest, ClosingKeepsTheWholeTextOfALongRowUpToWhatAnEntryHolds) {
  open(chosenFiles("C:\\src", {"a.c", "b.c"}));
  // Longer than any path the Open dialog gives: "1|" and 254 Korean
  // characters fill 510 bytes, and the next character would split at 511.
  std::string hangul;
  for (int i = 0; i < 300; ++i) hangul += "한";
  LVITEMA item{};
  item.iSubItem = 1;
  item.pszText = hangul.data();
  ::SendMessageA(list(), LVM_SETITEMTEXTA, 1, reinterpret_cast<LPARAM>(&item));
  setStateImage(0, 2);

  click(IDC_CLOSE_FILES);
  ASSERT_EQ(rowCount(), 1);
  EXPECT_EQ(cell(0, 0), "1");
  EXPECT_EQ(cell(0, 1), hangul.substr(0, 508));
}

// ---- The system's Open dialog itself ----

struct SystemDialogCase {
  const char* name;
  std::string typed;  // what the user types into the file name box
  Texts names;        // the files whose paths come back, in the test's folder
};

void PrintTo(const SystemDialogCase& c, std::ostream* out) { *out << c.name; }

class SystemOpenDialogTest : public FileModeTest, public ::testing::WithParamInterface<SystemDialogCase> {};

TEST_P(SystemOpenDialogTest, FilesTypedIntoItBecomeRows) {
  for (const auto& name : GetParam().names) folder.write(name, kCppSource);
  char previousFolder[MAX_PATH];
  ::GetCurrentDirectoryA(sizeof previousFolder, previousFolder);
  ::SetCurrentDirectoryA(folder.path().c_str());
  setShowOpenDialog(nullptr);
  test_support::OpenDialogTyping typing(dialog.GetSafeHwnd(), wide(GetParam().typed));
  click(IDC_OPEN_FILES);
  ::SetCurrentDirectoryA(previousFolder);

  EXPECT_TRUE(typing.seen());
  Texts paths;
  for (const auto& name : GetParam().names) paths.push_back(folder.path() + name);
  EXPECT_EQ(column(1), paths);
}

INSTANTIATE_TEST_SUITE_P(Typed, SystemOpenDialogTest,
                         ::testing::Values(SystemDialogCase{"OneFile", "b.cpp", {"b.cpp"}},
                                           SystemDialogCase{"TwoFiles", "\"a.c\" \"b.java\"", {"a.c", "b.java"}},
                                           // Three names of 100 characters do not fit in 260.
                                           SystemDialogCase{"TooLongForTheBuffer",
                                                            "\"" + std::string(98, 'a') + ".c\" \"" +
                                                                std::string(98, 'b') + ".c\" \"" +
                                                                std::string(98, 'c') + ".c\"",
                                                            {}}));

}  // namespace
}  // namespace batch_test
