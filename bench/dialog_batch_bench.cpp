// chromark-dialog-bench: the batch of the real main dialog, under a clock.
//
//     chromark-dialog-bench SMALL_SOURCE ROWS LARGE_SOURCE LARGE_ROWS
//
// The dialog runs modally on the main thread, as in the program; a driver
// thread works it through its controls, the way a person would (the Open
// dialog's answer comes through its seam). Two batches, each of copies of
// one source in a folder of their own:
//
//  1. ROWS copies of SMALL_SOURCE. The batch's time against ROWS x 25 ms (the
//     pause after every row) plus the converter's own time for the same
//     files, converted one after another on the driver thread: the overhead
//     ratio of the dialog, the worker and their messages.
//  2. LARGE_ROWS copies of LARGE_SOURCE: the same ratio, and meanwhile a probe
//     thread sends the dialog a message every millisecond or so and times its
//     round trip. The interface thread must answer while a file converts,
//     never only after it; the same probe on the idle dialog is the baseline.
//
// It prints one line per figure, "name value", for bench/run.sh.

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <thread>
#include <vector>

#include "engine/html_converter.h"
#include "jobs/batch_run.h"
#include "ui/control_ids.h"
#include "ui/main_dialog.h"
#include "ui/open_file_dialog.h"

namespace {

// The batch's own pause after each row (jobs/batch_run.h).
constexpr double RowPauseSeconds = batch::kRowPauseMs / 1000.0;
constexpr UINT ProbeTimeoutMs = 10000;
constexpr int IdleProbes = 500;

double now() {
  static const double ticksPerSecond = [] {
    LARGE_INTEGER frequency;
    ::QueryPerformanceFrequency(&frequency);
    return static_cast<double>(frequency.QuadPart);
  }();
  LARGE_INTEGER ticks;
  ::QueryPerformanceCounter(&ticks);
  return static_cast<double>(ticks.QuadPart) / ticksPerSecond;
}

void fail(const char* what) {
  std::fprintf(stderr, "chromark-dialog-bench: %s (error %lu)\n", what, ::GetLastError());
  std::exit(1);
}

// ---- The Open dialog's answer -------------------------------------------

// What the next "파일 열기" gets back: the bytes the system's dialog writes for
// a selection. Set by the driver before it clicks; read on the interface
// thread while the click is being handled, which the driver waits for.
std::string nextSelection;

// A path of the system's code page as the wide functions take it.
std::wstring widePath(const std::string& path) {
  if (path.empty()) return {};
  int size = ::MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(size), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()), wide.data(), size);
  return wide;
}

BOOL answerOpenDialog(OPENFILENAMEW* ofn) {
  const std::wstring selection = widePath(nextSelection);
  if (selection.size() > ofn->nMaxFile) return FALSE;
  std::wmemcpy(ofn->lpstrFile, selection.data(), selection.size());
  return TRUE;
}

// Selections of as many names as fit in the dialog's buffer: the folder, each
// name ended by a NUL, a closing NUL (one name alone comes as its full path).
std::vector<std::string> selectionsFor(const std::string& folder, const std::vector<std::string>& names) {
  std::vector<std::string> selections;
  std::vector<std::string> group;
  auto flush = [&] {
    if (group.empty()) return;
    std::string bytes;
    if (group.size() == 1) {
      bytes = folder + "\\" + group[0] + '\0' + '\0';
    } else {
      bytes = folder + '\0';
      for (const std::string& name : group) bytes += name + '\0';
      bytes += '\0';
    }
    selections.push_back(bytes);
    group.clear();
  };
  std::size_t size = folder.size() + 2;
  for (const std::string& name : names) {
    if (size + name.size() + 1 > OpenFileDialog::kMaxFile) {
      flush();
      size = folder.size() + 2;
    }
    group.push_back(name);
    size += name.size() + 1;
  }
  flush();
  return selections;
}

// ---- Source files --------------------------------------------------------

struct FileSet {
  std::string folder;  // no backslash at the end
  std::vector<std::string> names;

  std::string path(const std::string& name) const { return folder + "\\" + name; }
};

// count copies of source, named prefix0001.c and so on, in a new folder under
// the temporary folder. Lower case throughout: the worker lower-cases paths.
FileSet copies(const char* source, int count, const char* prefix) {
  char temp[MAX_PATH];
  if (::GetTempPathA(sizeof temp, temp) == 0) fail("no temporary folder");
  FileSet set;
  set.folder = std::string(temp) + "chromark-bench-" + prefix;
  for (char& c : set.folder) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  ::CreateDirectoryA(set.folder.c_str(), nullptr);
  for (int i = 1; i <= count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "%s%04d.c", prefix, i);
    set.names.push_back(name);
    if (!::CopyFileA(source, set.path(name).c_str(), FALSE)) fail("cannot copy a source");
  }
  return set;
}

void removeFiles(const FileSet& set) {
  for (const std::string& name : set.names) {
    ::DeleteFileA(set.path(name).c_str());
    ::DeleteFileA((set.path(name) + HtmlConverter::PageSuffix).c_str());
  }
  ::RemoveDirectoryA(set.folder.c_str());
}

// ---- Working the dialog from the driver thread ----------------------------

BOOL CALLBACK findOwnDialog(HWND window, LPARAM found) {
  DWORD process = 0;
  ::GetWindowThreadProcessId(window, &process);
  char className[16] = {};
  ::GetClassNameA(window, className, sizeof className);
  if (process == ::GetCurrentProcessId() && ::IsWindowVisible(window) && std::strcmp(className, "#32770") == 0) {
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
  }
  return TRUE;
}

HWND waitForDialog() {
  for (int i = 0; i < 2000; ++i) {
    HWND found = nullptr;
    ::EnumWindows(&findOwnDialog, reinterpret_cast<LPARAM>(&found));
    if (found != nullptr) return found;
    ::Sleep(10);
  }
  fail("the main dialog never showed");
  return nullptr;
}

class Driver {
 public:
  explicit Driver(MainDialog& dialog) : dialog_(dialog) {}

  void click(int id) { ::SendMessageA(::GetDlgItem(window_, id), BM_CLICK, 0, 0); }
  bool enabled(int id) const { return ::IsWindowEnabled(::GetDlgItem(window_, id)) != FALSE; }
  int rows() const {
    return static_cast<int>(::SendMessageA(::GetDlgItem(window_, IDC_FILE_LIST), LVM_GETITEMCOUNT, 0, 0));
  }

  // Every file of the set into the list, through "파일 열기", and all rows checked.
  void openAndCheck(const FileSet& set) {
    for (const std::string& selection : selectionsFor(set.folder, set.names)) {
      nextSelection = selection;
      click(IDC_OPEN_FILES);
    }
    if (rows() != static_cast<int>(set.names.size())) fail("the list does not hold every file");
    click(IDC_SELECT_ALL);
    if (!enabled(IDOK)) fail("no row is checked");
  }

  // Empties the list: every row checked, then "닫기".
  void closeAll() {
    click(IDC_SELECT_ALL);
    click(IDC_CLOSE_FILES);
    if (rows() != 0) fail("the list is not empty");
  }

  // The converter alone on the same files, one after another, as the worker
  // calls it: lower-cased path, the C/C++ keyword file the dialog wrote. The
  // first round only makes the pages, so that the timed ones, like the
  // batch after them, write over pages that are there; the faster of two
  // timed rounds counts.
  double converterSeconds(const FileSet& set) const {
    HtmlConverter converter;
    double fastest = 0;
    for (int round = 0; round < 3; ++round) {
      double start = now();
      for (const std::string& name : set.names) {
        converter.convert(widePath(set.path(name)).c_str(), dialog_.keywordPathFor(Language::C), Language::C);
      }
      double seconds = now() - start;
      if (round == 1 || (round > 1 && seconds < fastest)) fastest = seconds;
    }
    return fastest;
  }

  // A click on "HTML 파일로 변환", then until the batch has put the dialog back
  // in its idle state ("파일 열기" enabled again).
  double batchSeconds() {
    double start = now();
    click(IDOK);
    while (!enabled(IDC_OPEN_FILES)) ::Sleep(1);
    return now() - start;
  }

  void close() { ::PostMessageA(window_, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); }

  void attach(HWND window) { window_ = window; }
  HWND window() const { return window_; }

 private:
  MainDialog& dialog_;
  HWND window_ = nullptr;
};

// Round trips of WM_NULL sent to the dialog from a thread of its own.
class Probe {
 public:
  explicit Probe(HWND dialog) : dialog_(dialog) {}

  void measure(int count) {
    for (int i = 0; i < count; ++i) once();
  }
  void start() {
    running_ = true;
    thread_ = std::thread([this] {
      while (running_) once();
    });
  }
  void stop() {
    running_ = false;
    thread_.join();
  }

  std::size_t samples() const { return milliseconds_.size(); }
  double percentile(double p) {
    std::sort(milliseconds_.begin(), milliseconds_.end());
    if (milliseconds_.empty()) return 0;
    std::size_t index = static_cast<std::size_t>(p / 100 * static_cast<double>(milliseconds_.size() - 1) + 0.5);
    return milliseconds_[index];
  }

 private:
  void once() {
    DWORD_PTR result = 0;
    double start = now();
    if (!::SendMessageTimeoutA(dialog_, WM_NULL, 0, 0, SMTO_NORMAL, ProbeTimeoutMs, &result))
      fail("the dialog did not answer within ten seconds");
    milliseconds_.push_back((now() - start) * 1000);
    ::Sleep(1);
  }

  HWND dialog_;
  std::atomic<bool> running_{false};
  std::thread thread_;
  std::vector<double> milliseconds_;
};

// What a pause of 25 ms really lasts here, on average: the batch pauses this
// long after every row, and a system's timer may round it up.
double rowPauseSeconds() {
  constexpr int Pauses = 40;
  double start = now();
  for (int i = 0; i < Pauses; ++i) ::Sleep(static_cast<DWORD>(RowPauseSeconds * 1000));
  return (now() - start) / Pauses;
}

struct BatchFigures {
  int rows = 0;
  double batch = 0;
  double converter = 0;
  double overheadRatio() const { return batch / (rows * RowPauseSeconds + converter); }
};

void print(const char* name, const BatchFigures& figures) {
  std::printf("%s.rows %d\n", name, figures.rows);
  std::printf("%s.batch_s %.3f\n", name, figures.batch);
  std::printf("%s.pauses_s %.3f\n", name, figures.rows * RowPauseSeconds);
  std::printf("%s.converter_s %.3f\n", name, figures.converter);
  std::printf("%s.overhead_ratio %.3f\n", name, figures.overheadRatio());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fputs("usage: chromark-dialog-bench SMALL_SOURCE ROWS LARGE_SOURCE LARGE_ROWS\n", stderr);
    return 2;
  }
  const int smallRows = std::atoi(argv[2]);
  const int largeRows = std::atoi(argv[4]);
  if (smallRows < 1 || largeRows < 1) {
    std::fputs("chromark-dialog-bench: ROWS and LARGE_ROWS must be at least 1\n", stderr);
    return 2;
  }
  const double pause = rowPauseSeconds();
  FileSet small = copies(argv[1], smallRows, "s");
  FileSet large = copies(argv[3], largeRows, "l");
  setShowOpenDialog(&answerOpenDialog);

  MainDialog dialog;
  Driver driver(dialog);
  BatchFigures smallBatch{smallRows};
  BatchFigures largeBatch{largeRows};
  double idleP50 = 0, idleP99 = 0, busyP50 = 0, busyP99 = 0, busyMax = 0;
  std::size_t busySamples = 0;

  std::thread driving([&] {
    driver.attach(waitForDialog());
    driver.click(IDC_MODE_FILES);

    Probe idle(driver.window());
    idle.measure(IdleProbes);
    idleP50 = idle.percentile(50);
    idleP99 = idle.percentile(99);

    driver.openAndCheck(small);
    smallBatch.converter = driver.converterSeconds(small);
    smallBatch.batch = driver.batchSeconds();
    driver.closeAll();

    driver.openAndCheck(large);
    largeBatch.converter = driver.converterSeconds(large);
    Probe busy(driver.window());
    busy.start();
    largeBatch.batch = driver.batchSeconds();
    busy.stop();
    busySamples = busy.samples();
    busyP50 = busy.percentile(50);
    busyP99 = busy.percentile(99);
    busyMax = busy.percentile(100);

    driver.close();
  });
  dialog.DoModal();
  driving.join();
  setShowOpenDialog(nullptr);
  removeFiles(small);
  removeFiles(large);

  print("small", smallBatch);
  print("large", largeBatch);
  std::printf("sleep_25_ms.actual_ms %.3f\n", pause * 1000);
  std::printf("idle.round_trip_p50_ms %.3f\n", idleP50);
  std::printf("idle.round_trip_p99_ms %.3f\n", idleP99);
  std::printf("busy.samples %zu\n", busySamples);
  std::printf("busy.round_trip_p50_ms %.3f\n", busyP50);
  std::printf("busy.round_trip_p99_ms %.3f\n", busyP99);
  std::printf("busy.round_trip_max_ms %.3f\n", busyMax);
  return 0;
}
