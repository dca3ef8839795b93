#include "framework/window.h"

#include "framework/program_text.h"

#include <cstdio>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace fw {
namespace {

// Attached objects, and the wrappers handed out for windows nobody attached.
// The worker thread may ask too (its calls run on the interface thread, but
// the lookup itself may not), hence the lock.
struct HandleMaps {
  std::mutex lock;
  std::unordered_map<HWND, Window*> permanent;
  std::unordered_map<HWND, std::unique_ptr<Window>> wrappers;
};

HandleMaps& maps() {
  static HandleMaps instance;
  return instance;
}

// The object whose CreateEx is running: WM_NCCREATE and the messages before it
// must already reach it.
thread_local Window* windowBeingCreated = nullptr;

}  // namespace

Window::~Window() {
  if (hwnd_ && routed_ && previousProc_) {
    ::SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previousProc_));
  }
  Detach();
}

Window* Window::FromHandlePermanent(HWND hwnd) {
  if (!hwnd) return nullptr;
  auto& m = maps();
  std::lock_guard<std::mutex> guard(m.lock);
  auto found = m.permanent.find(hwnd);
  return found == m.permanent.end() ? nullptr : found->second;
}

Window* Window::FromHandle(HWND hwnd) {
  if (!hwnd) return nullptr;
  auto& m = maps();
  std::lock_guard<std::mutex> guard(m.lock);
  if (auto found = m.permanent.find(hwnd); found != m.permanent.end()) return found->second;
  auto& wrapper = m.wrappers[hwnd];
  if (!wrapper) {
    // A handle value can be reused by a later window; the wrapper holds only
    // the value, so it stays right for whichever window has it.
    wrapper = std::make_unique<Window>();
    wrapper->hwnd_ = hwnd;
  }
  return wrapper.get();
}

bool Window::Attach(HWND hwnd) {
  if (!hwnd || hwnd_) return false;
  auto& m = maps();
  std::lock_guard<std::mutex> guard(m.lock);
  hwnd_ = hwnd;
  m.permanent[hwnd] = this;
  return true;
}

HWND Window::Detach() {
  HWND hwnd = hwnd_;
  if (hwnd) {
    auto& m = maps();
    std::lock_guard<std::mutex> guard(m.lock);
    auto found = m.permanent.find(hwnd);
    if (found != m.permanent.end() && found->second == this) m.permanent.erase(found);
  }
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

bool Window::CreateEx(DWORD exStyle, const char* className, const char* title, DWORD style, int x, int y,
                      int width, int height, HWND parent, HMENU menu, void* param) {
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

void Window::ClientToScreen(RECT* rect) const {
  ::MapWindowPoints(hwnd_, nullptr, reinterpret_cast<POINT*>(rect), 2);
}

void Window::ScreenToClient(RECT* rect) const {
  ::MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(rect), 2);
}

LRESULT CALLBACK Window::StaticWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* window = FromHandlePermanent(hwnd);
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
