// The window base of our small layer over Win32: one object owns (or is
// attached to) one HWND, receives that window's messages through its own
// ordered message table, and falls back to the window's default processing.
#pragma once

#include <windows.h>

#include <string>

namespace fw {

class Window {
 public:
  Window() = default;
  virtual ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  HWND GetSafeHwnd() const { return hwnd_; }
  operator HWND() const { return hwnd_; }

  // The object attached to a window; for a window nobody attached, a wrapper
  // that lives exactly as long as the window. Null for a null handle and for
  // a handle that names no window of this process.
  static Window* FromHandle(HWND hwnd);

  // Binds the object to an existing window without taking over its messages
  // (what control members need: they are driven by messages, not subclassed).
  bool Attach(HWND hwnd);
  HWND Detach();

  // Creates a window of a class registered with RegisterWndClass, whose
  // messages then come to this object.
  bool CreateEx(DWORD exStyle, const char* className, const char* title, DWORD style, int x, int y, int width,
                int height, HWND parent, HMENU menu, void* param = nullptr);
  // A window class whose procedure routes to Window objects; returns its name.
  static const char* RegisterWndClass(UINT classStyle, HCURSOR cursor = nullptr, HBRUSH background = nullptr,
                                      HICON icon = nullptr);

  virtual BOOL DestroyWindow();

  // The usual calls, thin and named as Win32 names them.
  BOOL EnableWindow(BOOL enable = TRUE) { return ::EnableWindow(hwnd_, enable); }
  BOOL IsWindowEnabled() const { return ::IsWindowEnabled(hwnd_); }
  BOOL ShowWindow(int command) { return ::ShowWindow(hwnd_, command); }
  BOOL IsWindowVisible() const { return ::IsWindowVisible(hwnd_); }
  // Window text is program text (code page 949), whatever the system's.
  void SetWindowText(const char* text);
  std::string GetWindowText() const;
  Window* GetDlgItem(int id) const { return FromHandle(::GetDlgItem(hwnd_, id)); }
  int GetDlgCtrlID() const { return ::GetDlgCtrlID(hwnd_); }
  Window* GetParent() const { return FromHandle(::GetParent(hwnd_)); }
  DWORD GetStyle() const { return static_cast<DWORD>(::GetWindowLongPtrW(hwnd_, GWL_STYLE)); }
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return ::SendMessageA(hwnd_, message, wParam, lParam);
  }
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return ::PostMessageA(hwnd_, message, wParam, lParam);
  }
  void GetWindowRect(RECT* rect) const { ::GetWindowRect(hwnd_, rect); }
  void GetClientRect(RECT* rect) const { ::GetClientRect(hwnd_, rect); }
  void ClientToScreen(POINT* point) const { ::ClientToScreen(hwnd_, point); }
  void ClientToScreen(RECT* rect) const;
  void ScreenToClient(POINT* point) const { ::ScreenToClient(hwnd_, point); }
  void ScreenToClient(RECT* rect) const;
  void Invalidate(BOOL erase = TRUE) { ::InvalidateRect(hwnd_, nullptr, erase); }
  UINT_PTR SetTimer(UINT_PTR id, UINT elapse) { return ::SetTimer(hwnd_, id, elapse, nullptr); }
  BOOL KillTimer(UINT_PTR id) { return ::KillTimer(hwnd_, id); }
  Window* SetFocus() { return FromHandle(::SetFocus(hwnd_)); }
  BOOL IsIconic() const { return ::IsIconic(hwnd_); }
  HMENU GetSystemMenu(BOOL revert) const { return ::GetSystemMenu(hwnd_, revert); }
  HICON SetIcon(HICON icon, BOOL big) {
    return reinterpret_cast<HICON>(
        SendMessage(WM_SETICON, big ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon)));
  }
  BOOL SetWindowPos(HWND after, int x, int y, int width, int height, UINT flags) {
    return ::SetWindowPos(hwnd_, after, x, y, width, height, flags);
  }

 protected:
  // Every message of a window whose messages come to this object passes here.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // The message table: true when an entry handled the message (result set).
  // Derived classes consult their own table first, then their base's.
  virtual bool OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  // The default processing of the message being handled right now.
  LRESULT Default();
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // Called after the window is gone and the object detached.
  virtual void PostNcDestroy() {}

  // Takes over the messages of an existing window (dialogs use this).
  bool SubclassWindow(HWND hwnd);

 private:
  struct CurrentMessage {
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
  };
  class Wrapper;
  // The object attached to `hwnd` (a window of this process), or null.
  static Window* attachedTo(HWND hwnd);
  static LRESULT CALLBACK StaticWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);

  HWND hwnd_ = nullptr;
  WNDPROC previousProc_ = nullptr;  // set when we subclassed the window
  bool routed_ = false;             // the window's messages come to this object
  CurrentMessage current_;
};

// The handle of a window object; a null object stands for the null handle.
inline HWND handleOf(const Window* window) { return window ? window->GetSafeHwnd() : nullptr; }

// Whether `window` is `ancestor` itself or one of its descendants. Equal
// handles are the same window, null ones included.
bool isSameOrDescendant(HWND window, HWND ancestor);

}  // namespace fw
