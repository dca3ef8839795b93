// The DPI a window is drawn at, and pixel sizes meant for 96 DPI scaled to it.
// A program that declares itself DPI-aware gets no bitmap stretching from
// Windows: every size it draws by itself in pixels must follow the DPI.
#pragma once

#include <windows.h>

// Headers made before Windows 8.1 lack it.
#ifndef WM_DPICHANGED
#define WM_DPICHANGED 0x02E0
#endif

namespace fw {

// The DPI that sizes and fonts are designed at: one pixel is one pixel there.
inline constexpr UINT kDesignDpi = 96;

// The DPI of the monitor a window is on (GetDpiForWindow, Windows 10 1607 and
// later); before that, and for no window, the screen's, which is the system's.
UINT dpiOf(HWND window);
// The system's DPI: what the system's metrics and fonts are given in.
UINT systemDpi();

// A size in pixels at 96 DPI, at `dpi`. Rounds half away from zero, as
// Windows scales its own metrics.
inline int scaleToDpi(int pixels, UINT dpi) { return ::MulDiv(pixels, static_cast<int>(dpi), kDesignDpi); }

}  // namespace fw
