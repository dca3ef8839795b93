// What the Windows tests of the dialog share: a window's pixels as drawn;
// code page 949 text, in which they spell their paths and captions, as
// UTF-16 and back; and a hand for
// the system's Open dialog, which types into it from inside its own modal
// loop and presses Open.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace test_support {

// A window's client area, read back pixel by pixel as it is drawn now.
struct WindowPixels {
  explicit WindowPixels(HWND window) {
    ::UpdateWindow(window);
    RECT client{};
    ::GetClientRect(window, &client);
    width = client.right;
    height = client.bottom;
    HDC dc = ::GetDC(window);
    pixels.reserve(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) pixels.push_back(::GetPixel(dc, x, y));
    }
    ::ReleaseDC(window, dc);
  }

  COLORREF at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }

  int width = 0;
  int height = 0;
  std::vector<COLORREF> pixels;
};

// Code page 949 text as UTF-16 and back, NULs included.
inline std::wstring wide(const std::string& text) {
  if (text.empty()) return {};
  int size = ::MultiByteToWideChar(949, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring result(static_cast<size_t>(size), L'\0');
  ::MultiByteToWideChar(949, 0, text.data(), static_cast<int>(text.size()), result.data(), size);
  return result;
}

inline std::string narrow(const std::wstring& text) {
  if (text.empty()) return {};
  int size = ::WideCharToMultiByte(949, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string result(static_cast<size_t>(size), '\0');
  ::WideCharToMultiByte(949, 0, text.data(), static_cast<int>(text.size()), result.data(), size, nullptr, nullptr);
  return result;
}

// For as long as it lives, types `typed` into the file name box of the Open
// dialog that `owner` opens on this thread, and presses Open.
class OpenDialogTyping {
 public:
  OpenDialogTyping(HWND owner, std::wstring typed) {
    owner_ = owner;
    typed_ = std::move(typed);
    seen_ = false;
    timer_ = ::SetTimer(nullptr, 0, 50, &typeAndOpen);
  }
  ~OpenDialogTyping() { ::KillTimer(nullptr, timer_); }
  OpenDialogTyping(const OpenDialogTyping&) = delete;
  OpenDialogTyping& operator=(const OpenDialogTyping&) = delete;

  // Whether the dialog came up and was typed into.
  bool seen() const { return seen_; }

 private:
  // The visible window that the owner owns: the Open dialog.
  static BOOL CALLBACK findOwnedWindow(HWND hwnd, LPARAM result) {
    if (::IsWindowVisible(hwnd) && ::GetWindow(hwnd, GW_OWNER) == owner_) {
      *reinterpret_cast<HWND*>(result) = hwnd;
      return FALSE;
    }
    return TRUE;
  }

  static void CALLBACK typeAndOpen(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND found = nullptr;
    ::EnumThreadWindows(::GetCurrentThreadId(), &findOwnedWindow, reinterpret_cast<LPARAM>(&found));
    if (!found) return;
    ::KillTimer(nullptr, timer);
    seen_ = true;
    // The file name box: a combo box in the Explorer-style dialog.
    constexpr int kFileNameBox = 0x47c;
    ::SetDlgItemTextW(found, kFileNameBox, typed_.c_str());
    ::PostMessageW(found, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(found, IDOK)));
  }

  static inline HWND owner_ = nullptr;
  static inline std::wstring typed_;
  static inline bool seen_ = false;
  UINT_PTR timer_ = 0;
};

}  // namespace test_support
