#include "framework/window.h"

#include "framework/program_text.h"

#include <cstdio>
#include <memory>
#include <mutex>

namespace fw {
namespace {

// A window keeps the object attached to it in itself, as a property; so does
// a window nobody attached keep its wrapper. No table outside the windows
// knows them, and what a window holds goes with it.
constexpr wchar_t kAttachedProperty[] = L"Chromark.Window";
constexpr wchar_t kWrapperProperty[] = L"Chromark.Wrapper";

// Wrappers are made, found and freed under this lock: the worker thread may
// ask for one too (its calls run on the interface thread, but the lookup
// itself may not).
std::mutex wrapperLock;

// The object whose CreateEx is running: WM_NCCREATE and the messages before it
// must already reach it.
thread_local Window* windowBeingCreated = nullptr;

bool isOfThisProcess(HWND hwnd) {
  DWORD process = 0;
  return ::GetWindowThreadProcessId(hwnd, &process) != 0 && process == ::GetCurrentProcessId();
}

}  // namespace

// The stand-in for a window nobody attached. It sits in the window's
// procedure, passes every message on untouched and frees itself once the
// window has handled WM_NCDESTROY, so no wrapper outlives its window. It
// takes the character set of the window's procedure, so that a window made by
// the ANSI functions stays an ANSI window.
class Window::Wrapper final : public Window {
 public:
  // Null when the window cannot carry one (it has gone meanwhile).
  static Window* create(HWND hwnd) {
    std::unique_ptr<Wrapper> wrapper(new Wrapper(hwnd));
    if (!::SetPropW(hwnd, kWrapperProperty, wrapper.get())) return nullptr;
    const LONG_PTR next = ::IsWindowUnicode(hwnd)
                              ? ::SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&procedure<true>))
                              : ::SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&procedure<false>));
    wrapper->next_ = reinterpret_cast<WNDPROC>(next);
    if (!wrapper->next_) {
      ::RemovePropW(hwnd, kWrapperProperty);
      return nullptr;
    }
    return wrapper.release();
  }

 private:
  explicit Wrapper(HWND hwnd) { hwnd_ = hwnd; }

  template <bool unicode>
  static LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    WNDPROC next;
    {
      std::lock_guard<std::mutex> guard(wrapperLock);
      // Read under the lock: another thread may be installing the wrapper.
      next = static_cast<Wrapper*>(::GetPropW(hwnd, kWrapperProperty))->next_;
    }
    LRESULT result = unicode ? ::CallWindowProcW(next, hwnd, message, wParam, lParam)
                             : ::CallWindowProcA(next, hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
      std::lock_guard<std::mutex> guard(wrapperLock);
      delete static_cast<Wrapper*>(::RemovePropW(hwnd, kWrapperProperty));
    }
    return result;
  }

  WNDPROC next_ = nullptr;
};

Window::~Window() {
  if (hwnd_ && routed_ && previousProc_) {
    ::SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previousProc_));
  }
  Detach();
}

Window* Window::attachedTo(HWND hwnd) { return static_cast<Window*>(::GetPropW(hwnd, kAttachedProperty)); }

Window* Window::FromHandle(HWND hwnd) {
  // A window of another process could not tell us when it goes.
  if (!hwnd || !isOfThisProcess(hwnd)) return nullptr;
  if (Window* attached = attachedTo(hwnd)) return attached;
  std::lock_guard<std::mutex> guard(wrapperLock);
  if (void* wrapper = ::GetPropW(hwnd, kWrapperProperty)) return static_cast<Window*>(wrapper);
  return Wrapper::create(hwnd);
}

bool Window::Attach(HWND hwnd) {
  if (!hwnd || hwnd_) return false;
  // A wrapper the window may have goes on with it, unused: the attached
  // object is the one FromHandle finds.
  if (!::SetPropW(hwnd, kAttachedProperty, this)) return false;
  hwnd_ = hwnd;
  return true;
}

HWND Window::Detach() {
  HWND hwnd = hwnd_;
  if (hwnd && attachedTo(hwnd) == this) ::RemovePropW(hwnd, kAttachedProperty);
  hwnd_ = nullptr;
  routed_ = false;
  previousProc_ = nullptr;
  return hwnd;
}

const char* Window::RegisterWndClass(UINT classStyle, HCURSOR cursor, HBRUSH background, HICON icon) {
  // One class per combination, named after it, as the class names must be
  // unique and stable for the process.
  static thread_local char name[96];
  std::snprintf(name, sizeof name, "Chromark:%p:%x:%p:%p:%p", static_cast<void*>(::GetModuleHandleA(nullptr)),
                classStyle, static_cast<void*>(cursor), static_cast<void*>(background), static_cast<void*>(icon));
  const std::wstring wideName = toWide(name);
  WNDCLASSW existing{};
  if (::GetClassInfoW(::GetModuleHandleA(nullptr), wideName.c_str(), &existing)) return name;
  // A Unicode class: its windows get their text, and their keys, as typed.
  WNDCLASSW wc{};
  wc.style = classStyle;
  wc.lpfnWndProc = &Window::StaticWndProc;
  wc.hInstance = ::GetModuleHandleA(nullptr);
  wc.hCursor = cursor;
  wc.hbrBackground = background;
  wc.hIcon = icon;
  wc.lpszClassName = wideName.c_str();
  return ::RegisterClassW(&wc) ? name : nullptr;
}

bool Window::CreateEx(DWORD exStyle, const char* className, const char* title, DWORD style, int x, int y, int width,
                      int height, HWND parent, HMENU menu, void* param) {
  if (hwnd_ || !className) return false;
  Window* outer = windowBeingCreated;
  windowBeingCreated = this;
  HWND hwnd = ::CreateWindowExW(exStyle, toWide(className).c_str(), title ? toWide(title).c_str() : nullptr, style, x,
                                y, width, height, parent, menu, ::GetModuleHandleA(nullptr), param);
  windowBeingCreated = outer;
  if (!hwnd) {
    Detach();
    return false;
  }
  return true;
}

bool Window::SubclassWindow(HWND hwnd) {
  if (!hwnd) return false;
  if (hwnd_ != hwnd && !Attach(hwnd)) return false;
  routed_ = true;
  previousProc_ = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Window::StaticWndProc)));
  return true;
}

BOOL Window::DestroyWindow() {
  if (!hwnd_) return FALSE;
  return ::DestroyWindow(hwnd_);
}

void Window::SetWindowText(const char* text) { ::SetWindowTextW(hwnd_, toWide(text ? text : "").c_str()); }

std::string Window::GetWindowText() const {
  int length = ::GetWindowTextLengthW(hwnd_);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  int copied = ::GetWindowTextW(hwnd_, text.data(), length + 1);
  text.resize(copied > 0 ? static_cast<size_t>(copied) : 0);
  return fromWide(text);
}

void Window::ClientToScreen(RECT* rect) const { ::MapWindowPoints(hwnd_, nullptr, reinterpret_cast<POINT*>(rect), 2); }

void Window::ScreenToClient(RECT* rect) const { ::MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(rect), 2); }

LRESULT CALLBACK Window::StaticWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* window = attachedTo(hwnd);
  if (!window && windowBeingCreated && !windowBeingCreated->hwnd_) {
    window = windowBeingCreated;
    window->Attach(hwnd);
    window->routed_ = true;
  }
  if (!window || !window->routed_) return ::DefWindowProcW(hwnd, message, wParam, lParam);
  return window->Dispatch(message, wParam, lParam);
}

LRESULT Window::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
  CurrentMessage outer = current_;
  current_ = {message, wParam, lParam};
  LRESULT result;
  if (message == WM_NCDESTROY) {
    result = DefWindowProc(message, wParam, lParam);
    if (previousProc_) {
      ::SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previousProc_));
    }
    Detach();
    PostNcDestroy();
    return result;
  }
  result = WindowProc(message, wParam, lParam);
  current_ = outer;
  return result;
}

LRESULT Window::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (OnWndMsg(message, wParam, lParam, &result)) return result;
  return DefWindowProc(message, wParam, lParam);
}

bool Window::OnWndMsg(UINT, WPARAM, LPARAM, LRESULT*) { return false; }

LRESULT Window::Default() { return DefWindowProc(current_.message, current_.wParam, current_.lParam); }

LRESULT Window::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (previousProc_) return ::CallWindowProcW(previousProc_, hwnd_, message, wParam, lParam);
  return ::DefWindowProcW(hwnd_, message, wParam, lParam);
}

bool isSameOrDescendant(HWND window, HWND ancestor) {
  return window == ancestor || (window && ancestor && ::IsChild(ancestor, window));
}

}  // namespace fw
