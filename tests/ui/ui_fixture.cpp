#include "ui_fixture.h"

#include <chrono>

namespace ui_test {

void RecordingLauncher::launch(const char* verb, const char* file, const char* parameters, int showCommand) {
  std::lock_guard<std::mutex> guard(lock_);
  calls_.push_back({verb ? verb : "", file ? file : "", parameters ? parameters : "", showCommand});
}

std::vector<RecordingLauncher::Call> RecordingLauncher::calls() const {
  std::lock_guard<std::mutex> guard(lock_);
  return calls_;
}

namespace {

struct Search {
  const std::string* caption;
  HWND found;
};

BOOL CALLBACK matchOwnWindow(HWND window, LPARAM lParam) {
  auto* search = reinterpret_cast<Search*>(lParam);
  DWORD process = 0;
  ::GetWindowThreadProcessId(window, &process);
  if (process != ::GetCurrentProcessId() || !::IsWindowVisible(window)) return TRUE;
  if (windowText(window) != *search->caption) return TRUE;
  search->found = window;
  return FALSE;
}

}  // namespace

HWND findOwnWindow(const std::string& caption) {
  Search search{&caption, nullptr};
  ::EnumWindows(&matchOwnWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

ModalWatcher::ModalWatcher(std::string caption, std::function<void(HWND)> inspect, bool pressOk)
    : caption_(std::move(caption)), inspect_(std::move(inspect)), pressOk_(pressOk) {
  thread_ = std::thread([this] {
    // Long enough for any start under Wine; a box that never comes fails the
    // test through finish(), not through a hang.
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < giveUp) {
      if (HWND window = findOwnWindow(caption_)) {
        found_ = true;
        if (inspect_) inspect_(window);
        if (pressOk_) ::PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  });
}

ModalWatcher::~ModalWatcher() {
  if (thread_.joinable()) thread_.join();
}

bool ModalWatcher::finish() {
  if (thread_.joinable()) thread_.join();
  return found_;
}

namespace {

void sendKey(WORD virtualKey, DWORD flags) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = virtualKey;
  input.ki.wScan = static_cast<WORD>(::MapVirtualKeyA(virtualKey, MAPVK_VK_TO_VSC));
  input.ki.dwFlags = flags;
  ::SendInput(1, &input, sizeof input);
}

}  // namespace

HeldKey::HeldKey(WORD virtualKey) : key_(virtualKey) { sendKey(key_, 0); }

HeldKey::~HeldKey() { sendKey(key_, KEYEVENTF_KEYUP); }

std::string windowText(HWND window) {
  int length = ::GetWindowTextLengthA(window);
  std::string text(static_cast<size_t>(length) + 1, '\0');
  int copied = ::GetWindowTextA(window, text.data(), length + 1);
  text.resize(copied > 0 ? static_cast<size_t>(copied) : 0);
  return text;
}

std::string narrow(const std::wstring& text) {
  if (text.empty()) return {};
  int size = ::WideCharToMultiByte(949, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string result(static_cast<size_t>(size), '\0');
  ::WideCharToMultiByte(949, 0, text.data(), static_cast<int>(text.size()), result.data(), size, nullptr, nullptr);
  return result;
}

void MainDialogTest::SetUp() {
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

void MainDialogTest::pressKey(HWND window, UINT virtualKey) {
  LPARAM scan = static_cast<LPARAM>(::MapVirtualKeyA(virtualKey, MAPVK_VK_TO_VSC)) << 16;
  ::PostMessageA(window, WM_KEYDOWN, virtualKey, scan | 1);
  ::PostMessageA(window, WM_KEYUP, virtualKey, scan | 1 | (1LL << 30) | (1LL << 31));
  pump();
}

}  // namespace ui_test
