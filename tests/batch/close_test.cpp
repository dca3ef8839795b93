// Closing the dialog while a batch runs: the file in conversion is finished,
// no further row is converted, and the window goes only after the worker,
// its finishing steps included, has ended.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "batch_fixture.h"
#include "observed_dialog.h"
#include "engine/html_converter.h"
#include "ui/control_ids.h"

namespace batch_test {
namespace {

// When "Exit" is clicked: as the progress bar hears this.
struct CloseCase {
  const char* name;
  const char* closeAt;
  int convertedBefore;  // rows certainly converted by then
};

void PrintTo(const CloseCase& c, std::ostream* out) { *out << c.name; }

class CloseDuringBatchTest : public ::testing::TestWithParam<CloseCase> {};

TEST_P(CloseDuringBatchTest, CurrentFileIsFinishedAndTheWindowGoesAfterTheWorker) {
  TestFolder folder;
  FakeOpenDialog openDialog;
  const std::vector<std::string> names = {"a.c", "b.c", "c.c", "d.c", "e.c", "f.c", "g.c", "h.c"};
  std::string buffer = folder.path().substr(0, folder.path().size() - 1) + '\0';
  for (const auto& name : names) {
    folder.write(name, kCppSource);
    buffer += name + '\0';
  }
  openDialog.willReturn({buffer + '\0', TRUE});

  ObservedDialog dialog;
  ProgressLog progress;
  auto item = [&](int id) { return ::GetDlgItem(dialog.GetSafeHwnd(), id); };

  dialog.onOpened = [&] {
    ::SendMessageA(item(IDC_MODE_FILES), BM_CLICK, 0, 0);
    ::SendMessageA(item(IDC_OPEN_FILES), BM_CLICK, 0, 0);
    ::SendMessageA(item(IDC_SELECT_ALL), BM_CLICK, 0, 0);
    progress.attach(item(IDC_PROGRESS));
    progress.onEntry = [&](const std::string& entry) {
      // "Exit", while the worker is in the middle of the list.
      if (entry == GetParam().closeAt) {
        dialog.PostMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(item(IDCANCEL)));
      }
    };
    ::SendMessageA(item(IDOK), BM_CLICK, 0, 0);
  };
  dialog.onDestroyWindow = [&] { progress.mark("close"); };
  bool goneAfterWorker = false;
  dialog.onWindowGone = [&] {
    goneAfterWorker = !progress.entries.empty() && progress.entries.back() == "pos 0" && !dialog.batch().working() &&
                      ::IsWindowEnabled(item(IDC_OPEN_FILES)) && !::IsWindowEnabled(item(IDOK));
  };

  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_TRUE(goneAfterWorker);

  // After the close, at most the file that was in conversion reports in, then
  // the finishing steps empty the bar.
  const auto& log = progress.entries;
  auto close = std::find(log.begin(), log.end(), "close");
  ASSERT_NE(close, log.end());
  std::vector<std::string> afterClose(close + 1, log.end());
  ASSERT_FALSE(afterClose.empty());
  EXPECT_EQ(afterClose.back(), "pos 0");
  EXPECT_LE(afterClose.size(), 2u);

  // Rows 1 to `converted` have pages; the rest have none.
  int converted = progress.highestPosition();
  EXPECT_GE(converted, GetParam().convertedBefore);
  EXPECT_LT(converted, static_cast<int>(names.size()));
  for (size_t row = 0; row < names.size(); ++row) {
    std::string source = folder.path() + names[row];
    bool hasPage = fileExists(source + ".html");
    EXPECT_EQ(hasPage, static_cast<int>(row) < converted) << names[row];
    if (!hasPage) continue;
    // Finished whole: the page the engine makes of the same source.
    std::string copy = folder.path() + "engine-" + names[row];
    ::CopyFileA(source.c_str(), copy.c_str(), FALSE);
    HtmlConverter().convert(wide(copy).c_str(), dialog.keywordPathFor(Language::C), Language::C);
    EXPECT_EQ(readFile(source + ".html"), readFile(copy + ".html")) << names[row];
  }
}

INSTANTIATE_TEST_SUITE_P(Moments, CloseDuringBatchTest,
                         ::testing::Values(CloseCase{"BeforeTheFirstFile", "range 0..8", 0},
                                           CloseCase{"AfterTheFirstFile", "pos 1", 1},
                                           CloseCase{"InTheMiddle", "pos 4", 4}));

}  // namespace
}  // namespace batch_test
