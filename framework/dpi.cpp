/*
 * Reports the DPI of a window or of the system. It uses user32's GetDpiForWindow or
 * GetDpiForSystem when the running system exports them. Otherwise it reads the screen DC's
 * vertical DPI, and falls back to 96 when even that fails.
 */
#include "framework/dpi.h"

namespace fw {

namespace {

// Looked up once: older systems (and older headers) do not have them.
template <class Function>
Function user32Function(const char* name) {
  HMODULE user32 = ::GetModuleHandleA("user32.dll");
  return user32 ? reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(user32, name))) : nullptr;
}

UINT screenDpi() {
  HDC screen = ::GetDC(nullptr);
  int dpi = screen ? ::GetDeviceCaps(screen, LOGPIXELSY) : 0;
  if (screen) ::ReleaseDC(nullptr, screen);
  // No screen DC, or a failed GetDeviceCaps, leaves dpi at 0, which becomes kDesignDpi.
  return dpi > 0 ? static_cast<UINT>(dpi) : kDesignDpi;
}

}  // namespace

UINT dpiOf(HWND window) {
  using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
  static const auto getDpiForWindow = user32Function<GetDpiForWindowFunction>("GetDpiForWindow");
  if (window && getDpiForWindow) {
    // A zero result, as for a window that is no longer valid, falls through to the screen's DPI.
    if (UINT dpi = getDpiForWindow(window)) return dpi;
  }
  return screenDpi();
}

UINT systemDpi() {
  using GetDpiForSystemFunction = UINT(WINAPI*)();
  static const auto getDpiForSystem = user32Function<GetDpiForSystemFunction>("GetDpiForSystem");
  if (getDpiForSystem) {
    if (UINT dpi = getDpiForSystem()) return dpi;
  }
  return screenDpi();
}

}  // namespace fw
