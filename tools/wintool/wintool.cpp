// wintool: drives a top-level window of another program from a script.
//
//   wintool wait-window TITLE TIMEOUT_MS     wait until a visible window whose
//                                            title contains TITLE is up
//   wintool hover-control TITLE CONTROL_ID   put the pointer on the centre of
//                                            that window's control
//   wintool wait-popup TITLE TIMEOUT_MS      wait until a visible window that
//                                            window owns (a tooltip) is up
//   wintool close TITLE                      post WM_CLOSE to the window
//
// Exit status 0 on success, 1 when the window or control is not there, 2 on
// a usage error. Titles are matched as wide strings, so Korean titles given
// on a UTF-8 command line under Wine match as well.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

struct Search {
  const wchar_t* title;
  HWND found;
};

BOOL CALLBACK matchTitle(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<Search*>(param);
  if (!IsWindowVisible(window)) return TRUE;
  wchar_t text[512];
  if (GetWindowTextW(window, text, 512) > 0 && std::wcsstr(text, search->title)) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

HWND findWindow(const wchar_t* title) {
  Search search{title, nullptr};
  EnumWindows(matchTitle, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

struct ControlSearch {
  int id;
  HWND found;
};

BOOL CALLBACK matchId(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<ControlSearch*>(param);
  if (GetDlgCtrlID(window) == search->id) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

// A dialog's controls are its direct children; a control inside a group or
// another child window is still found among the descendants.
HWND findControl(HWND window, int id) {
  if (HWND control = GetDlgItem(window, id)) return control;
  ControlSearch search{id, nullptr};
  EnumChildWindows(window, matchId, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

int waitWindow(const wchar_t* title, DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  while (!findWindow(title)) {
    if (GetTickCount() - start >= timeoutMs) {
      std::fwprintf(stderr, L"wintool: no window titled \"%ls\" after %lu ms\n", title, timeoutMs);
      return 1;
    }
    Sleep(100);
  }
  return 0;
}

struct PopupSearch {
  HWND owner;
  HWND found;
};

BOOL CALLBACK matchOwner(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<PopupSearch*>(param);
  if (IsWindowVisible(window) && GetWindow(window, GW_OWNER) == search->owner) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

// A popup appears when its own program decides (a tooltip after its delay),
// so the script waits for it rather than for a time that happens to be longer.
int waitPopup(const wchar_t* title, DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  for (;;) {
    if (HWND owner = findWindow(title)) {
      PopupSearch search{owner, nullptr};
      EnumWindows(matchOwner, reinterpret_cast<LPARAM>(&search));
      if (search.found) {
        // Answered once its thread is back at its message loop, past what
        // showing the popup took.
        DWORD_PTR ignored;
        SendMessageTimeoutW(search.found, WM_NULL, 0, 0, SMTO_BLOCK, 5000, &ignored);
        return 0;
      }
    }
    if (GetTickCount() - start >= timeoutMs) {
      std::fwprintf(stderr, L"wintool: no popup over \"%ls\" after %lu ms\n", title, timeoutMs);
      return 1;
    }
    Sleep(50);
  }
}

int hoverControl(const wchar_t* title, int id) {
  HWND window = findWindow(title);
  if (!window) {
    std::fwprintf(stderr, L"wintool: no window titled \"%ls\"\n", title);
    return 1;
  }
  HWND control = findControl(window, id);
  RECT rect;
  if (!control || !GetWindowRect(control, &rect)) {
    std::fwprintf(stderr, L"wintool: the window has no control %d\n", id);
    return 1;
  }
  const int x = (rect.left + rect.right) / 2;
  const int y = (rect.top + rect.bottom) / 2;
  // Arrive from a neighbouring pixel, so that the control sees the pointer
  // move even when it already stood on the centre.
  SetCursorPos(x - 1, y);
  Sleep(50);
  SetCursorPos(x, y);
  return 0;
}

int closeWindow(const wchar_t* title) {
  HWND window = findWindow(title);
  if (!window) {
    std::fwprintf(stderr, L"wintool: no window titled \"%ls\"\n", title);
    return 1;
  }
  PostMessageW(window, WM_CLOSE, 0, 0);
  return 0;
}

int usage() {
  std::fputs(
      "usage: wintool wait-window TITLE TIMEOUT_MS\n"
      "       wintool hover-control TITLE CONTROL_ID\n"
      "       wintool wait-popup TITLE TIMEOUT_MS\n"
      "       wintool close TITLE\n"
      "       wintool hold-desktop READY_FILE\n",
      stderr);
  return 2;
}

bool parseNumber(const wchar_t* text, long& value) {
  wchar_t* end = nullptr;
  value = std::wcstol(text, &end, 10);
  return end != text && *end == L'\0';
}

}  // namespace

// Keeps Wine's desktop process alive for as long as this runs: a hidden
// window of our own is on the desktop, and its messages are answered so that
// a broadcast never waits on us. Without it every window program started
// afterwards would start the desktop anew and wait for it to wind down.
// The file `readyFile` is created once the desktop is up.
int holdDesktop(const wchar_t* readyFile) {
  HWND window = CreateWindowExW(0, L"STATIC", L"wintool desktop holder", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
  if (!window) return 1;
  HANDLE ready = CreateFileW(readyFile, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (ready != INVALID_HANDLE_VALUE) CloseHandle(ready);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
  return 0;
}

int main() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (!argv || argc < 3) return usage();
  const std::wstring command = argv[1];
  const wchar_t* title = argv[2];
  long number = 0;
  if (command == L"wait-window" && argc == 4 && parseNumber(argv[3], number) && number >= 0)
    return waitWindow(title, static_cast<DWORD>(number));
  if (command == L"wait-popup" && argc == 4 && parseNumber(argv[3], number) && number >= 0)
    return waitPopup(title, static_cast<DWORD>(number));
  if (command == L"hover-control" && argc == 4 && parseNumber(argv[3], number))
    return hoverControl(title, static_cast<int>(number));
  if (command == L"hold-desktop" && argc == 3) return holdDesktop(argv[2]);
  if (command == L"close" && argc == 3) return closeWindow(title);
  return usage();
}
