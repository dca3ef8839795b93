/*
 * Supports the dialog's file-mode tests. A fake Open dialog keeps a module-wide queue of results
 * and a log of requests; it is installed through setShowOpenDialog while a FakeOpenDialog lives.
 * ProgressLog subclasses the progress bar and records its range and position messages. TestFolder
 * gives each test its own folder under the temporary folder. FileModeTest creates the dialog,
 * switches it to file mode and attaches the log; its helpers then drive the controls by sending
 * messages and pumping, and startBatch and waitForBatch bracket one run of the worker.
 */
#include "batch_fixture.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <deque>
#include <fstream>
#include <iterator>
#include <sstream>

#include "engine/html_converter.h"
#include "ui/control_ids.h"

namespace batch_test {

// ---- The Open dialog stand-in ----

namespace {

std::deque<OpenResult> pendingResults;
std::vector<OpenRequest> seenRequests;

// lpstrFilter is a run of null-terminated strings ending in an empty one, so "C\0*.c\0\0" gives
// two entries and a null filter gives none. The request is recorded before the buffer is
// overwritten, and an empty queue returns FALSE with the buffer left untouched.
BOOL showFake(OPENFILENAMEW* ofn) {
  OpenRequest request{};
  request.ofn = *ofn;
  for (const wchar_t* s = ofn->lpstrFilter; s && *s; s += std::wcslen(s) + 1) request.filter.push_back(narrow(s));
  request.fileOnEntry = narrow(ofn->lpstrFile);
  seenRequests.push_back(request);

  if (pendingResults.empty()) return FALSE;
  OpenResult result = pendingResults.front();
  pendingResults.pop_front();
  // Like the system's dialog, never a character past nMaxFile.
  size_t characters = std::min<size_t>(result.buffer.size(), ofn->nMaxFile);
  std::wmemcpy(ofn->lpstrFile, result.buffer.data(), characters);
  return result.ok;
}

}  // namespace

OpenResult::OpenResult(const std::string& text, BOOL succeeded) : buffer(wide(text)), ok(succeeded) {}

OpenResult chosenFile(const std::string& path) { return {path + '\0', TRUE}; }

// This is the multiple-selection layout. The folder "C:\t" with a.c and b.c gives
// "C:\t\0a.c\0b.c\0\0".
OpenResult chosenFiles(const std::string& folder, std::initializer_list<std::string> names) {
  std::string buffer = folder + '\0';
  for (const auto& name : names) buffer += name + '\0';
  buffer += '\0';
  return {buffer, TRUE};
}

OpenResult cancelled() { return {std::wstring(), FALSE}; }

// needed is cast to a 16-bit wchar_t on Windows, so it passes unchanged only up to 65535.
OpenResult tooLong(unsigned needed) {
  // The wide dialog leaves the size in the first character.
  return {std::wstring(1, static_cast<wchar_t>(needed)), FALSE};
}

// The queue and the request log are module-wide, so each fake starts them afresh. Destroying any
// fake removes the hook for all of them.
FakeOpenDialog::FakeOpenDialog() {
  pendingResults.clear();
  seenRequests.clear();
  setShowOpenDialog(&showFake);
}

FakeOpenDialog::~FakeOpenDialog() { setShowOpenDialog(nullptr); }

// Results are used first in, first out, one for each time the dialog is shown.
void FakeOpenDialog::willReturn(OpenResult result) { pendingResults.push_back(std::move(result)); }

const std::vector<OpenRequest>& FakeOpenDialog::requests() const { return seenRequests; }

// ---- The progress bar's log ----

void ProgressLog::attach(HWND progressBar) {
  // The subclass is given id 1 and this log as its data, so the log must stay alive until detach.
  bar_ = progressBar;
  ::SetWindowSubclass(bar_, &ProgressLog::subclassProc, 1, reinterpret_cast<DWORD_PTR>(this));
}

void ProgressLog::detach() {
  // IsWindow skips the removal when the bar has already been destroyed.
  if (bar_ && ::IsWindow(bar_)) ::RemoveWindowSubclass(bar_, &ProgressLog::subclassProc, 1);
  bar_ = nullptr;
}

bool ProgressLog::contains(const std::string& entry) const {
  return std::find(entries.begin(), entries.end(), entry) != entries.end();
}

// The result is 0 when no "pos" entry was recorded.
int ProgressLog::highestPosition() const {
  int highest = 0;
  for (const auto& entry : entries) {
    if (entry.rfind("pos ", 0) == 0) highest = std::max(highest, std::stoi(entry.substr(4)));
  }
  return highest;
}

LRESULT CALLBACK ProgressLog::subclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                           DWORD_PTR data) {
  // The bar handles the message before it is logged, so onEntry sees the bar's new state.
  // PBM_SETRANGE packs two 16-bit bounds into lParam, so MAKELPARAM(0, 100) is logged as "range
  // 0..100". Messages such as PBM_STEPIT or PBM_DELTAPOS are not logged.
  LRESULT result = ::DefSubclassProc(hwnd, message, wParam, lParam);
  auto* log = reinterpret_cast<ProgressLog*>(data);
  std::string entry;
  if (message == PBM_SETRANGE) {
    entry = "range " + std::to_string(LOWORD(lParam)) + ".." + std::to_string(HIWORD(lParam));
  } else if (message == PBM_SETRANGE32) {
    entry = "range " + std::to_string(static_cast<int>(wParam)) + ".." + std::to_string(static_cast<int>(lParam));
  } else if (message == PBM_SETPOS) {
    entry = "pos " + std::to_string(static_cast<int>(wParam));
  }
  if (!entry.empty()) {
    log->entries.push_back(entry);
    if (log->onEntry) log->onEntry(entry);
  }
  return result;
}

// ---- Source files ----

void writeFile(const std::string& path, const std::string& content) {
  // Binary mode keeps CR LF as written, and failures are not reported.
  std::ofstream out(path, std::ios::binary);
  out << content;
}

// A file that cannot be opened reads as an empty string.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Folders count as existing too.
bool fileExists(const std::string& path) { return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// FindFirstFileA gives the name as the file system stores it, for example its case. The result is
// empty when nothing matches.
std::string storedName(const std::string& path) {
  WIN32_FIND_DATAA found;
  HANDLE search = ::FindFirstFileA(path.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return {};
  ::FindClose(search);
  return found.cFileName;
}

// The walk is depth first, so every folder is emptied before RemoveDirectoryA runs on it, and
// failures are not reported.
void removeTree(const std::string& path) {
  WIN32_FIND_DATAA found;
  HANDLE search = ::FindFirstFileA((path + "\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      std::string name = found.cFileName;
      if (name == "." || name == "..") continue;
      std::string child = path + "\\" + name;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        removeTree(child);
      } else {
        ::DeleteFileA(child.c_str());
      }
    } while (::FindNextFileA(search, &found));
    ::FindClose(search);
  }
  ::RemoveDirectoryA(path.c_str());
}

namespace {

// The search starts at index 3 to skip a drive root. "C:\a\b" makes "C:\a" and then "C:\a\b", and
// calls on folders that already exist fail without effect.
void makeFolders(const std::string& path) {
  for (size_t slash = path.find('\\', 3); slash != std::string::npos; slash = path.find('\\', slash + 1)) {
    ::CreateDirectoryA(path.substr(0, slash).c_str(), nullptr);
  }
  ::CreateDirectoryA(path.c_str(), nullptr);
}

}  // namespace

// GetTempPathA's result ends in a backslash, so the name is appended directly. A name such as
// "Table/BadInput.Convert/0" becomes "Table-BadInput.Convert-0".
TestFolder::TestFolder() {
  char temp[MAX_PATH];
  ::GetTempPathA(sizeof temp, temp);
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  path_ = std::string(temp) + "chromark-batch\\" + test->test_suite_name() + "." + test->name();
  // Parameterised names carry a "/".
  for (char& c : path_) {
    if (c == '/') c = '-';
  }
  removeTree(path_);
  makeFolders(path_);
  // The trailing backslash lets write append a relative name directly.
  path_ += '\\';
}

TestFolder::~TestFolder() { removeTree(path_.substr(0, path_.size() - 1)); }

// The name may contain subfolders, as in "sub\a.c". They are created first, and the full path is
// returned.
std::string TestFolder::write(const std::string& name, const std::string& content) const {
  std::string full = path_ + name;
  size_t slash = full.rfind('\\');
  makeFolders(full.substr(0, slash));
  writeFile(full, content);
  return full;
}

// ---- The dialog ----

void FileModeTest::SetUp() {
  // The log is attached last, so messages from creation and the mode switch are not recorded.
  ASSERT_TRUE(dialog.Create());
  pump();
  click(IDC_MODE_FILES);
  progress.attach(item(IDC_PROGRESS));
}

// The subclass is removed while the bar still exists.
void FileModeTest::TearDown() {
  progress.detach();
  if (dialog.GetSafeHwnd()) dialog.DestroyWindow();
}

std::string FileModeTest::text(int id) const {
  char buffer[256] = {};
  ::GetWindowTextA(item(id), buffer, sizeof buffer);
  return buffer;
}

void FileModeTest::click(int id) {
  ::SendMessageA(item(id), BM_CLICK, 0, 0);
  pump();
}

void FileModeTest::pump() {
  while (dialog.PumpMessage()) {
  }
}

void FileModeTest::pumpUntil(const std::function<bool()>& done) {
  DWORD start = ::GetTickCount();
  while (!done()) {
    // The DWORD subtraction stays correct when GetTickCount wraps. When nothing is pending, the
    // loop waits up to 20 ms or until input arrives rather than spinning.
    if (::GetTickCount() - start > 10000) {
      ADD_FAILURE() << "gave up waiting";
      return;
    }
    if (!dialog.PumpMessage()) ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
}

void FileModeTest::pressKey(HWND window, UINT virtualKey) {
  // The scan code goes in bits 16 and up and the repeat count is 1. Key-up also sets bit 30, the
  // previous state, and bit 31, the transition. The messages are posted, so they reach the window
  // through the queue as real keystrokes would.
  LPARAM scan = static_cast<LPARAM>(::MapVirtualKeyA(virtualKey, MAPVK_VK_TO_VSC)) << 16;
  ::PostMessageA(window, WM_KEYDOWN, virtualKey, scan | 1);
  ::PostMessageA(window, WM_KEYUP, virtualKey, scan | 1 | (1LL << 30) | (1LL << 31));
  pump();
}

void FileModeTest::expectUsableFocus(const char* when) const {
  HWND focus = ::GetFocus();
  EXPECT_TRUE(focus && ::IsChild(dialog.GetSafeHwnd(), focus)) << when << ": focus " << focus;
  EXPECT_TRUE(::IsWindowEnabled(focus)) << when << ": control " << ::GetDlgCtrlID(focus) << " is disabled";
  EXPECT_TRUE(::IsWindowVisible(focus)) << when << ": control " << ::GetDlgCtrlID(focus) << " is hidden";
}

void FileModeTest::open(OpenResult result) {
  // The result is queued before the click so that the dialog call the click leads to finds it.
  openDialog.willReturn(std::move(result));
  click(IDC_OPEN_FILES);
}

int FileModeTest::rowCount() const { return static_cast<int>(::SendMessageA(list(), LVM_GETITEMCOUNT, 0, 0)); }

std::string FileModeTest::cell(int row, int column) const {
  char buffer[1024] = {};
  LVITEMA item{};
  item.iSubItem = column;
  item.pszText = buffer;
  // The buffer holds chars, so its size is also its count, and longer text is cut to 1023
  // characters.
  item.cchTextMax = sizeof buffer;
  ::SendMessageA(list(), LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  return buffer;
}

std::vector<std::string> FileModeTest::column(int column) const {
  std::vector<std::string> texts;
  for (int row = 0; row < rowCount(); ++row) texts.push_back(cell(row, column));
  return texts;
}

int FileModeTest::stateImage(int row) const {
  // The state image index sits in bits 12 to 15 of the item state, hence the shift by 12.
  return static_cast<int>(::SendMessageA(list(), LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_STATEIMAGEMASK) >>
                          12);
}

std::vector<int> FileModeTest::stateImages() const {
  std::vector<int> images;
  for (int row = 0; row < rowCount(); ++row) images.push_back(stateImage(row));
  return images;
}

void FileModeTest::setStateImage(int row, int index) {
  LVITEMA item{};
  item.state = INDEXTOSTATEIMAGEMASK(static_cast<UINT>(index));
  // The mask limits the change to the state image, so selection and focus stay as they were.
  item.stateMask = LVIS_STATEIMAGEMASK;
  ::SendMessageA(list(), LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  pump();
}

int FileModeTest::progressPosition() const {
  return static_cast<int>(::SendMessageA(item(IDC_PROGRESS), PBM_GETPOS, 0, 0));
}

void FileModeTest::startBatch(bool clickButton) {
  // BM_CLICK goes through the button itself. WM_COMMAND reaches the dialog's handler whatever the
  // button's state.
  if (clickButton) {
    ::SendMessageA(item(IDOK), BM_CLICK, 0, 0);
  } else {
    ::SendMessageA(dialog.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                   reinterpret_cast<LPARAM>(item(IDOK)));
  }
  // The worker cannot end before this thread has answered its first message,
  // so it is still at work here.
  batchStarted = dialog.batch().working();
}

void FileModeTest::waitForBatch() {
  // When no batch started, ASSERT returns here before anything waits. After the worker ends, the
  // pump handles the messages that queued up meanwhile.
  ASSERT_TRUE(batchStarted);
  dialog.batch().waitForWorker();
  batchStarted = false;
  pump();
}

std::string FileModeTest::enginePage(const std::string& source, Language language) {
  // The copy is named by language, such as "engine-java-a.c", so the engine writes its page beside
  // the copy and not beside the source the batch converts. CopyFileA overwrites an earlier copy,
  // and the dialog's own keyword file is used.
  std::string copy =
      folder.path() + "engine-" + (language == Language::Java ? "java-" : "c-") + source.substr(source.rfind('\\') + 1);
  ::CopyFileA(source.c_str(), copy.c_str(), FALSE);
  HtmlConverter converter;
  EXPECT_EQ(converter.convert(wide(copy).c_str(), dialog.keywordPathFor(language), language), 1);
  return readFile(copy + ".html");
}

void FileModeTest::expectIdleAfterBatch() {
  EXPECT_EQ(stateImages(), std::vector<int>(static_cast<size_t>(rowCount()), 1));
  EXPECT_EQ(text(IDC_SELECT_ALL), "Select All");
  EXPECT_EQ(progressPosition(), 0);
  EXPECT_TRUE(enabled(IDC_OPEN_FILES));
  EXPECT_TRUE(enabled(IDC_SELECT_ALL));
  EXPECT_FALSE(enabled(IDC_CLOSE_FILES));
  EXPECT_FALSE(enabled(IDOK));
}

}  // namespace batch_test
