// The batch under stress: the real dialog, run modally, round after round in
// one process: open the files, check them all, convert, and close the dialog
// while the batch runs. Each round closes at another moment: right after the
// start, when the worker sets the bar's range, after each converted row, as
// the last row races the finishing steps, and once the batch is over; by the
// "Exit" button, the close box and the system menu in turn.
//
// Every round must end (a watchdog ends the process if one does not), the
// window must go only after the worker, and no row may be converted after the
// close but the one that was in conversion: the pages are those of the rows
// before it, each one whole.
//
// CHROMARK_STRESS_ROUNDS sets the number of rounds (default 20, enough for
// every moment twice); CHROMARK_STRESS_FIRST_ROUND lets the processes of a
// longer run (scripts/stress.sh) each start at another moment.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "engine/html_converter.h"
#include "tests/batch/batch_fixture.h"
#include "tests/batch/observed_dialog.h"
#include "ui/control_ids.h"

namespace {

using namespace batch_test;

constexpr DWORD kRoundLimitMs = 60000;

// The rows of every round; one name in Korean with a blank, in the system's
// code page.
const std::vector<std::string> kNames = {"a.c", "b.cpp", "c.h", "한글 소스.c", "e.c", "f.c"};
const int kRows = static_cast<int>(kNames.size());

// The moments at which a round closes the dialog.
enum class Moment { RightAfterStart, AtRange, AfterRow, AfterBatch };

struct Round {
  Moment moment;
  int row;  // AfterRow: the bar's position after which to close, 1 to kRows
  enum class Close { ExitButton, CloseBox, SystemMenu } how;
};

Round roundNumber(int n) {
  // RightAfterStart, AtRange, AfterRow 1..kRows, AfterBatch; then again.
  int kinds = kRows + 3;
  int k = n % kinds;
  Round round{};
  if (k == 0) {
    round.moment = Moment::RightAfterStart;
  } else if (k == 1) {
    round.moment = Moment::AtRange;
  } else if (k <= kRows + 1) {
    round.moment = Moment::AfterRow;
    round.row = k - 1;
  } else {
    round.moment = Moment::AfterBatch;
  }
  round.how = static_cast<Round::Close>((n / kinds + n) % 3);
  return round;
}

std::string describe(const Round& round) {
  static const char* const moments[] = {"right after the start", "at the range", "after row", "after the batch"};
  static const char* const ways[] = {"Exit", "the close box", "the system menu"};
  std::string text = moments[static_cast<int>(round.moment)];
  if (round.moment == Moment::AfterRow) text += " " + std::to_string(round.row);
  return text + ", by " + ways[static_cast<int>(round.how)];
}

int environmentNumber(const char* name, int fallback) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? std::atoi(value) : fallback;
}

// Ends the process when a round does not end in time: a hang is a finding,
// and a hung modal loop cannot be left any other way.
class Watchdog {
 public:
  Watchdog() : event_(::CreateEventA(nullptr, FALSE, FALSE, nullptr)), thread_([this] { watch(); }) {}
  ~Watchdog() {
    stop_ = true;
    ::SetEvent(event_);
    thread_.join();
    ::CloseHandle(event_);
  }
  void roundStarts(const std::string& what) {
    what_ = what;
    ::SetEvent(event_);
  }

 private:
  void watch() {
    while (!stop_) {
      if (::WaitForSingleObject(event_, kRoundLimitMs) == WAIT_TIMEOUT && !stop_) {
        std::fprintf(stderr, "HANG: the round %s did not end within %lu s\n", what_.c_str(),
                     static_cast<unsigned long>(kRoundLimitMs / 1000));
        std::fflush(stderr);
        ::ExitProcess(3);
      }
    }
  }
  HANDLE event_;
  std::atomic<bool> stop_{false};
  std::string what_;
  std::thread thread_;
};

void postClose(ObservedDialog& dialog, Round::Close how) {
  HWND window = dialog.GetSafeHwnd();
  switch (how) {
    case Round::Close::ExitButton:
      ::PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                     reinterpret_cast<LPARAM>(::GetDlgItem(window, IDCANCEL)));
      break;
    case Round::Close::CloseBox:
      ::PostMessageA(window, WM_CLOSE, 0, 0);
      break;
    case Round::Close::SystemMenu:
      ::PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
      break;
  }
}

TEST(BatchStress, CloseDuringTheBatchRoundAfterRound) {
  const int rounds = environmentNumber("CHROMARK_STRESS_ROUNDS", 20);
  const int firstRound = environmentNumber("CHROMARK_STRESS_FIRST_ROUND", 0);
  TestFolder folder;
  FakeOpenDialog openDialog;
  std::vector<std::string> sources;
  std::string buffer = folder.path().substr(0, folder.path().size() - 1) + '\0';
  for (const auto& name : kNames) {
    sources.push_back(folder.write(name, kCppSource));
    buffer += name + '\0';
  }
  buffer += '\0';
  std::string enginePage;
  Watchdog watchdog;

  for (int n = firstRound; n < firstRound + rounds; ++n) {
    const Round round = roundNumber(n);
    SCOPED_TRACE("round " + std::to_string(n) + ": closed " + describe(round));
    watchdog.roundStarts(std::to_string(n) + " (closed " + describe(round) + ")");
    for (const auto& source : sources) ::DeleteFileA((source + ".html").c_str());
    openDialog.willReturn({buffer, TRUE});

    ObservedDialog dialog;
    ProgressLog progress;
    auto item = [&](int id) { return ::GetDlgItem(dialog.GetSafeHwnd(), id); };
    std::vector<bool> pageAtClose;
    bool goneAfterWorker = false;

    dialog.onOpened = [&] {
      ::SendMessageA(item(IDC_MODE_FILES), BM_CLICK, 0, 0);
      ::SendMessageA(item(IDC_OPEN_FILES), BM_CLICK, 0, 0);
      ::SendMessageA(item(IDC_SELECT_ALL), BM_CLICK, 0, 0);
      progress.attach(item(IDC_PROGRESS));
      progress.onEntry = [&](const std::string& entry) {
        bool now = (round.moment == Moment::AtRange && entry.rfind("range ", 0) == 0) ||
                   (round.moment == Moment::AfterRow && entry == "pos " + std::to_string(round.row)) ||
                   (round.moment == Moment::AfterBatch && entry == "pos 0");
        if (now) postClose(dialog, round.how);
      };
      ::SendMessageA(item(IDOK), BM_CLICK, 0, 0);
      if (round.moment == Moment::RightAfterStart) postClose(dialog, round.how);
    };
    dialog.onDestroyWindow = [&] {
      progress.mark("close");
      for (const auto& source : sources) pageAtClose.push_back(fileExists(source + ".html"));
    };
    dialog.onWindowGone = [&] {
      // The bar's last word is the finishing steps' "pos 0"; only our own
      // "close" mark may follow it.
      auto last = std::find_if(progress.entries.rbegin(), progress.entries.rend(),
                               [](const std::string& entry) { return entry != "close"; });
      goneAfterWorker = !dialog.batch().working() && last != progress.entries.rend() && *last == "pos 0";
    };

    ASSERT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(goneAfterWorker);
    EXPECT_FALSE(dialog.batch().working());

    // After the close at most the row in conversion reports in, and then the
    // finishing steps empty the bar.
    const auto& log = progress.entries;
    auto close = std::find(log.begin(), log.end(), "close");
    ASSERT_NE(close, log.end());
    std::vector<std::string> afterClose(close + 1, log.end());
    if (round.moment == Moment::AfterBatch) {
      EXPECT_TRUE(afterClose.empty());
    } else {
      ASSERT_FALSE(afterClose.empty());
      EXPECT_EQ(afterClose.back(), "pos 0");
      EXPECT_LE(afterClose.size(), 2u);
    }

    int converted = progress.highestPosition();
    switch (round.moment) {
      case Moment::RightAfterStart:
      case Moment::AtRange:
        EXPECT_LE(converted, 1);
        break;
      case Moment::AfterRow:
        EXPECT_GE(converted, round.row);
        EXPECT_LE(converted, std::min(round.row + 1, kRows));
        break;
      case Moment::AfterBatch:
        EXPECT_EQ(converted, kRows);
        break;
    }

    // The converted rows are the first ones, each page whole; at the close
    // there was at most one page more to come.
    if (enginePage.empty()) {
      std::string copy = folder.path() + "engine-copy.c";
      ::CopyFileA(sources[0].c_str(), copy.c_str(), FALSE);
      HtmlConverter().convert(wide(copy).c_str(), dialog.keywordPathFor(Language::C), Language::C);
      enginePage = readFile(copy + ".html");
      ASSERT_FALSE(enginePage.empty());
    }
    int pagesAtClose = static_cast<int>(std::count(pageAtClose.begin(), pageAtClose.end(), true));
    int pagesNow = 0;
    for (int row = 0; row < kRows; ++row) {
      const std::string page = sources[static_cast<size_t>(row)] + ".html";
      bool exists = fileExists(page);
      pagesNow += exists ? 1 : 0;
      EXPECT_EQ(exists, row < converted) << kNames[static_cast<size_t>(row)];
      if (exists) {
        EXPECT_TRUE(readFile(page) == enginePage) << kNames[static_cast<size_t>(row)] << " is not whole";
      }
    }
    EXPECT_LE(pagesNow, pagesAtClose + 1);
    if (::testing::Test::HasFailure()) break;
  }
}

}  // namespace
