// The real main dialog in file mode, driven through its controls: a stand-in
// for the Open dialog that hands back exactly the buffers the system's dialog
// writes, a log of what the progress bar is told, and a folder of source files
// that the batch converts.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "ui/main_dialog.h"
#include "tests/windows_test_support.h"
#include "ui/open_file_dialog.h"

namespace batch_test {

// ---- The Open dialog stand-in ----

// What the dialog writes into its result buffer, and whether it succeeds.
struct OpenResult {
  OpenResult(std::wstring text, BOOL succeeded) : buffer(std::move(text)), ok(succeeded) {}
  // Written in code page 949, as the tests spell their paths.
  OpenResult(const std::string& text, BOOL succeeded);
  std::wstring buffer;  // lpstrFile, NULs included
  BOOL ok = TRUE;
};
// One file: its full path.
OpenResult chosenFile(const std::string& path);
// Several files: the folder, then every name, each ended by a NUL, and a NUL.
OpenResult chosenFiles(const std::string& folder, std::initializer_list<std::string> names);
// Cancelled, or failed.
OpenResult cancelled();
// A selection too long for the buffer: the dialog fails and leaves the size it
// would have needed in the first two bytes.
OpenResult tooLong(unsigned needed);

// What the dialog was asked, each time it was shown.
struct OpenRequest {
  OPENFILENAMEW ofn;
  std::vector<std::string> filter;  // the strings of lpstrFilter, up to the empty one
  std::string fileOnEntry;          // lpstrFile as the dialog found it
};

// Replaces the system's dialog for as long as it lives.
class FakeOpenDialog {
 public:
  FakeOpenDialog();
  ~FakeOpenDialog();
  void willReturn(OpenResult result);
  const std::vector<OpenRequest>& requests() const;
};

// ---- The progress bar's log ----

// Records every PBM_SETRANGE or PBM_SETRANGE32 ("range 0..N") and PBM_SETPOS
// ("pos N") the bar
// receives, after the bar has handled it, on the interface thread; `onEntry`
// runs right after each one, while the worker waits for its answer.
class ProgressLog {
 public:
  void attach(HWND progressBar);
  void detach();
  ~ProgressLog() { detach(); }

  void mark(const std::string& entry) { entries.push_back(entry); }
  bool contains(const std::string& entry) const;
  // The largest position the bar was set to: how many rows were converted.
  int highestPosition() const;

  std::vector<std::string> entries;
  std::function<void(const std::string&)> onEntry;

 private:
  static LRESULT CALLBACK subclassProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
  HWND bar_ = nullptr;
};

// ---- Source files ----

// A folder of its own for one test, under the temporary folder, removed with
// everything in it afterwards.
class TestFolder {
 public:
  TestFolder();
  ~TestFolder();
  const std::string& path() const { return path_; }  // ends in a backslash
  // Writes `content` to `name` inside the folder (sub-folders are made).
  std::string write(const std::string& name, const std::string& content) const;

 private:
  std::string path_;
};

using test_support::narrow;
using test_support::wide;

void writeFile(const std::string& path, const std::string& content);
std::string readFile(const std::string& path);
bool fileExists(const std::string& path);
// The name of a file as it is stored (its case), or empty.
std::string storedName(const std::string& path);
void removeTree(const std::string& path);

constexpr char kCppSource[] =
    "#include <stdio.h>\n"
    "/* a block */\n"
    "int main(void) { char c = 'x'; return printf(\"%d\\n\", 42) < 0; }\n";
constexpr char kJavaSource[] =
    "import java.util.List;\n"
    "public class Main extends Object {\n"
    "  // one line\n"
    "  private String name = \"x\"; int n = 0x1F;\n"
    "}\n";

// ---- The dialog ----

class FileModeTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  HWND item(int id) const { return ::GetDlgItem(dialog.GetSafeHwnd(), id); }
  HWND list() const { return item(IDC_FILE_LIST); }
  bool enabled(int id) const { return ::IsWindowEnabled(item(id)) != FALSE; }
  std::string text(int id) const;
  // A click on a button, and whatever it sets off on this thread.
  void click(int id);
  void pump();
  // Pumps until `done` holds (a failure after ten seconds).
  void pumpUntil(const std::function<bool()>& done);

  // A key pressed and let go on a control, as the keyboard posts it, and
  // what it sets off through the dialog's own pre-translation.
  void pressKey(HWND window, UINT virtualKey);
  // The focus is on a control of the dialog that takes the keyboard.
  void expectUsableFocus(const char* when) const;

  // The Open dialog returns `result` when "파일 열기" is clicked.
  void open(OpenResult result);

  int rowCount() const;
  std::string cell(int row, int column) const;
  std::vector<std::string> column(int column) const;
  int stateImage(int row) const;
  std::vector<int> stateImages() const;
  void setStateImage(int row, int index);
  int progressPosition() const;

  // IDOK starts a batch: its command (which reaches OnOK even while the
  // button is disabled), or a click on the button.
  void startBatch(bool clickButton = false);
  // Waits until the worker has ended, serving its calls meanwhile.
  void waitForBatch();

  // The page the engine itself makes of a copy of `source` in the language
  // given, for comparing with the batch's pages.
  std::string enginePage(const std::string& source, Language language);

  // Every row unchecked, "Select All", an empty bar, the file buttons enabled
  // and the conversion buttons disabled.
  void expectIdleAfterBatch();

  MainDialog dialog;
  FakeOpenDialog openDialog;
  ProgressLog progress;
  TestFolder folder;
  bool batchStarted = false;
};

}  // namespace batch_test
