/*
 * Implements the UI test helpers. A recorder takes the browser's place and keeps each launch under
 * a mutex. ModalWatcher polls on its own thread for a visible top-level window of this process
 * that a predicate accepts, inspects it and posts OK, while finish() keeps serving sent messages
 * on the test thread so neither side waits forever on the other. Key helpers inject or post input,
 * file helpers read and write whole files, and ScratchFolder and ScopedVariable undo their changes
 * at scope end. MainDialogTest sets the app's main window and the recorder, then creates the
 * dialog without a modal loop, and undoes all of it in reverse in TearDown.
 */
#include "ui_fixture.h"

#include <chrono>

namespace ui_test {

void RecordingLauncher::launch(const wchar_t* verb, const wchar_t* file, const wchar_t* parameters, int showCommand) {
  std::lock_guard<std::mutex> guard(lock_);
  auto text = [](const wchar_t* given) { return std::wstring(given ? given : L""); };
  // A null argument becomes an empty string. The parameters are kept twice: narrowed for
  // comparison, and wide for names that code page 949 cannot hold.
  calls_.push_back({narrow(text(verb)), narrow(text(file)), narrow(text(parameters)), showCommand, text(parameters)});
}

std::vector<RecordingLauncher::Call> RecordingLauncher::calls() const {
  std::lock_guard<std::mutex> guard(lock_);
  // A copy taken under the lock, so the caller's vector does not change as later launches append.
  return calls_;
}

namespace {

// Travels through EnumWindows' LPARAM. The predicate it points to outlives the enumeration because
// findOwnWindow blocks until EnumWindows returns.
struct Search {
  const std::function<bool(HWND)>* matches;
  HWND found;
};

BOOL CALLBACK matchOwnWindow(HWND window, LPARAM lParam) {
  auto* search = reinterpret_cast<Search*>(lParam);
  DWORD process = 0;
  ::GetWindowThreadProcessId(window, &process);
  // Returning TRUE keeps enumerating; the FALSE below stops at the first match, so found is the
  // first window in EnumWindows' order.
  if (process != ::GetCurrentProcessId() || !::IsWindowVisible(window)) return TRUE;
  if (!(*search->matches)(window)) return TRUE;
  search->found = window;
  return FALSE;
}

std::function<bool(HWND)> captionIs(std::string caption) {
  return [caption = std::move(caption)](HWND window) { return captionOf(window) == caption; };
}

}  // namespace

std::string captionOf(HWND window) {
  WCHAR caption[256] = {};
  // Reads the stored text without sending WM_GETTEXT, so a thread busy in a modal loop cannot
  // block it. A failure gives 0, hence an empty caption.
  int length = ::InternalGetWindowText(window, caption, 256);
  return narrow(std::wstring(caption, length > 0 ? length : 0));
}

bool isDialogBox(HWND window) {
  WCHAR className[16] = {};
  ::GetClassNameW(window, className, 16);
  // A class name longer than the buffer comes back cut, so it can never equal the six-character
  // dialog class.
  return lstrcmpW(className, L"#32770") == 0;
}

HWND findOwnWindow(const std::function<bool(HWND)>& matches) {
  Search search{&matches, nullptr};
  ::EnumWindows(&matchOwnWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND findOwnWindow(const std::string& caption) { return findOwnWindow(captionIs(caption)); }

ModalWatcher::ModalWatcher(std::string caption, std::function<void(HWND)> inspect, bool pressOk)
    : ModalWatcher(captionIs(std::move(caption)), std::move(inspect), pressOk) {}

ModalWatcher::ModalWatcher(std::function<bool(HWND)> matches, std::function<void(HWND)> inspect, bool pressOk)
    : matches_(std::move(matches)), inspect_(std::move(inspect)), pressOk_(pressOk) {
  // Done sets done_ on every way out of the loop: found, stopped or timed out. finish() waits on
  // that flag.
  thread_ = std::thread([this] {
    struct Done {
      std::atomic<bool>& flag;
      ~Done() { flag = true; }
    } done{done_};
    // Long enough for any start under Wine; a box that never comes fails the
    // test through finish(), not through a hang.
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!stopped_ && std::chrono::steady_clock::now() < giveUp) {
      if (HWND window = findOwnWindow(matches_)) {
        found_ = true;
        if (inspect_) inspect_(window);
        // Posted, not sent, so the watcher never waits on the box's thread; the modal loop handles
        // it as a click on OK.
        if (pressOk_) ::PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  });
}

// The destructor waits as well, so the thread never outlives the object whose this it captured.
ModalWatcher::~ModalWatcher() { finish(); }

bool ModalWatcher::stop() {
  // Set first, so a thread still looking quits at its next 10 ms round; a window already found
  // still counts.
  stopped_ = true;
  return finish();
}

bool ModalWatcher::finish() {
  // What the watcher sends to this thread's windows is served meanwhile.
  while (!done_) {
    MSG message;
    ::PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (thread_.joinable()) thread_.join();
  // False when no window came within 20 seconds, or when stop() came first.
  return found_;
}

namespace {

void sendKey(WORD virtualKey, DWORD flags) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = virtualKey;
  // The scan code comes from the virtual key, so a receiver that reads scan codes sees the same
  // key.
  input.ki.wScan = static_cast<WORD>(::MapVirtualKeyA(virtualKey, MAPVK_VK_TO_VSC));
  input.ki.dwFlags = flags;
  ::SendInput(1, &input, sizeof input);
}

}  // namespace

HeldKey::HeldKey(WORD virtualKey) : key_(virtualKey) { sendKey(key_, 0); }

void typeChord(const std::vector<WORD>& modifiers, WORD key) {
  auto event = [](WORD virtualKey, DWORD flags) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = virtualKey;
    input.ki.wScan = static_cast<WORD>(::MapVirtualKeyA(virtualKey, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = flags;
    return input;
  };
  // For example {Ctrl, Shift} and 'A' give Ctrl down, Shift down, A down, A up, Shift up, Ctrl up:
  // six events in one SendInput call, so no other input falls between them.
  std::vector<INPUT> chord;
  for (WORD modifier : modifiers) chord.push_back(event(modifier, 0));
  chord.push_back(event(key, 0));
  chord.push_back(event(key, KEYEVENTF_KEYUP));
  for (auto modifier = modifiers.rbegin(); modifier != modifiers.rend(); ++modifier) {
    chord.push_back(event(*modifier, KEYEVENTF_KEYUP));
  }
  ::SendInput(static_cast<UINT>(chord.size()), chord.data(), sizeof(INPUT));
}

HeldKey::~HeldKey() { sendKey(key_, KEYEVENTF_KEYUP); }

std::string windowText(HWND window) {
  // Read wide and turned into code page 949, the program's own: the same
  // bytes on a Korean system and on any other.
  int length = ::GetWindowTextLengthW(window);
  // One extra character for the terminator. The length is only an upper bound, so the text is cut
  // to what was copied.
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  int copied = ::GetWindowTextW(window, text.data(), length + 1);
  text.resize(copied > 0 ? static_cast<size_t>(copied) : 0);
  return narrow(text);
}

std::string readFile(const std::string& path) { return readFile(wide(path)); }

std::string readFile(const std::wstring& path) {
  std::string bytes;
  HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  // A missing or unreadable file reads as empty, the same as an empty file.
  if (file == INVALID_HANDLE_VALUE) return bytes;
  char block[4096];
  DWORD count = 0;
  while (::ReadFile(file, block, sizeof block, &count, nullptr) && count > 0) bytes.append(block, count);
  ::CloseHandle(file);
  return bytes;
}

void writeFile(const std::string& path, const std::string& bytes) {
  // CREATE_ALWAYS replaces an existing file. A failing ASSERT_NE returns only from writeFile, not
  // from the calling test.
  HANDLE file = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
  DWORD written = 0;
  ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  ::CloseHandle(file);
}

bool fileExists(const std::string& path) { return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

ScratchFolder::ScratchFolder() {
  // The counter keeps names apart within the process and the process id keeps them apart across
  // runs. GetTempPathA ends its path in a backslash, so the name is appended directly.
  static int counter = 0;
  char temp[MAX_PATH] = {};
  ::GetTempPathA(MAX_PATH, temp);
  path_ =
      std::string(temp) + "chromark ui " + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(++counter);
  ::CreateDirectoryA(path_.c_str(), nullptr);
}

ScratchFolder::~ScratchFolder() {
  WIN32_FIND_DATAA found{};
  HANDLE search = ::FindFirstFileA((path_ + "\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      std::string name = found.cFileName;
      // Only entries directly inside are deleted, with DeleteFileA; the folder itself goes only
      // once it is empty.
      if (name != "." && name != "..") ::DeleteFileA((path_ + "\\" + name).c_str());
    } while (::FindNextFileA(search, &found));
    ::FindClose(search);
  }
  ::RemoveDirectoryA(path_.c_str());
}

ScopedVariable::ScopedVariable(const char* name, const char* value) : name_(name) {
  char old[32768];
  // A result of 0 means unset or empty, and one at or above the size is the size needed. In either
  // case wasSet_ is false and the destructor removes the variable.
  DWORD length = ::GetEnvironmentVariableA(name, old, sizeof old);
  wasSet_ = length > 0 && length < sizeof old;
  if (wasSet_) oldValue_.assign(old, length);
  ::SetEnvironmentVariableA(name, value);
}

ScopedVariable::~ScopedVariable() { ::SetEnvironmentVariableA(name_.c_str(), wasSet_ ? oldValue_.c_str() : nullptr); }

void MainDialogTest::SetUp() {
  // Set before the dialog is created and cleared after it is destroyed.
  app.mainWindow = &dialog;
  setLauncher(&browser);
  ASSERT_TRUE(dialog.Create());
  pump();
}

void MainDialogTest::TearDown() {
  if (dialog.GetSafeHwnd()) dialog.DestroyWindow();
  pump();
  setLauncher(nullptr);
  app.mainWindow = nullptr;
}

void MainDialogTest::click(int id) {
  ::SendMessageA(item(id), BM_CLICK, 0, 0);
  pump();
}

void MainDialogTest::pump() {
  while (dialog.PumpMessage()) {
  }
}

HWND MainDialogTest::restOn(int id) {
  RECT r{};
  ::GetWindowRect(item(id), &r);
  // For example, a rect of (100,50)-(180,74) puts the pointer at (140,62) on the screen.
  POINT screen{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  ::SetCursorPos(screen.x, screen.y);
  POINT local = screen;
  ::ScreenToClient(item(id), &local);
  ::PostMessageW(item(id), WM_MOUSEMOVE, 0, MAKELPARAM(local.x, local.y));
  pump();
  // Timer id 1 is sent by hand instead of waiting out the tip's delay.
  dialog.toolTip().SendMessage(WM_TIMER, 1);
  pump();
  return dialog.toolTip().GetSafeHwnd();
}

void MainDialogTest::pumpUntilKeyUp(WORD key) {
  const DWORD start = ::GetTickCount();
  // Unsigned subtraction keeps the elapsed time right when the tick count wraps. An empty queue
  // waits up to 20 ms for any input.
  while (::GetTickCount() - start < 5000) {
    MSG next;
    if (!::PeekMessageW(&next, nullptr, 0, 0, PM_NOREMOVE)) {
      ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
      continue;
    }
    // Checked before dispatch, because PumpMessage removes the message; what its handling posts is
    // then pumped.
    const bool last = next.message == WM_KEYUP && next.wParam == key;
    dialog.PumpMessage();
    if (last) {
      pump();
      return;
    }
  }
  ADD_FAILURE() << "the key-up of key " << key << " never came";
}

void MainDialogTest::pressKey(HWND window, UINT virtualKey) {
  // The scan code goes in bits 16 to 23 with a repeat count of 1. The key-up also sets bit 30
  // (previously down) and bit 31 (being released).
  LPARAM scan = static_cast<LPARAM>(::MapVirtualKeyA(virtualKey, MAPVK_VK_TO_VSC)) << 16;
  ::PostMessageA(window, WM_KEYDOWN, virtualKey, scan | 1);
  ::PostMessageA(window, WM_KEYUP, virtualKey, scan | 1 | (1LL << 30) | (1LL << 31));
  pump();
}

}  // namespace ui_test
