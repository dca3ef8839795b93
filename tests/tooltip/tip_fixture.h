// A parent window of our own with a few controls, a tooltip over it, and the
// means to drive the tip as its owner would: real pointer positions, relayed
// messages carrying them, and timer ticks delivered by hand instead of
// waited for.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/message_table.h"
#include "tooltip/tooltip_window.h"

// The tests' read-only view of the tip's inner state.
struct ToolTipWindowProbe {
  static ToolInfo* currentTool(const ToolTipWindow& tip) { return tip.timing.currentTool(); }
  static bool hidden(const ToolTipWindow& tip) { return tip.timing.hidden(); }
  static bool paged(const ToolTipWindow& tip) { return tip.paged != 0; }
  static bool secondPage(const ToolTipWindow& tip) { return tip.secondPage != 0; }
  static UINT shownTime(const ToolTipWindow& tip) { return tip.timing.shownTime(); }
  static bool followsSystemFont(const ToolTipWindow& tip) { return tip.followsSystemFont != 0; }
  static UINT drawTextFlags(const ToolTipWindow& tip) { return tip.drawTextFlags; }
  static HWND previousFocus(const ToolTipWindow& tip) { return tip.previousFocus; }
  static const std::vector<std::unique_ptr<ToolInfo>>& tools(const ToolTipWindow& tip) { return tip.tools; }
};
using Probe = ToolTipWindowProbe;

namespace tiptest {

// A system colour set to another value for the scope and put back at its end:
// the colours belong to the whole Wine session, not to this process.
class ScopedSysColor {
 public:
  ScopedSysColor(int index, COLORREF value) : index_(index), old_(::GetSysColor(index)) {
    ::SetSysColors(1, &index_, &value);
  }
  ~ScopedSysColor() { ::SetSysColors(1, &index_, &old_); }
  ScopedSysColor(const ScopedSysColor&) = delete;
  ScopedSysColor& operator=(const ScopedSysColor&) = delete;

 private:
  int index_;
  COLORREF old_;
};

// The tip's text colour in the tests of the system's colour: the default is
// black, which would not tell the system's colour from a fixed black; this one
// is neither black nor blue, and far from the tip's background.
constexpr COLORREF kTestInfoText = RGB(0xC0, 0x30, 0x00);

// A plain top-level window that answers the tip's text requests through a
// function the test sets.
class HostWindow : public fw::Window {
 public:
  std::function<void(WPARAM, NMTTDISPINFOA*)> onNeedText;
  std::vector<NMTTDISPINFOA> requests;  // as they arrived, before the answer
  std::vector<WPARAM> requestIds;

  bool create(int x, int y, int width, int height) {
    const char* className =
        RegisterWndClass(0, ::LoadCursorA(nullptr, IDC_ARROW), reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    if (!CreateEx(0, className, "tooltip test", WS_POPUP | WS_CLIPCHILDREN, x, y, width, height, nullptr, nullptr)) {
      return false;
    }
    // Shown without activation: Wine then leaves the window to itself rather
    // than to a window manager, and there being none on the virtual display,
    // destroying a managed window would wait two seconds for it.
    return SetWindowPos(HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOACTIVATE);
  }

  HWND addChild(const char* className, const char* text, DWORD style, RECT place, int id) {
    return ::CreateWindowExA(0, className, text, WS_CHILD | WS_VISIBLE | style, place.left, place.top,
                             place.right - place.left, place.bottom - place.top, GetSafeHwnd(),
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), ::GetModuleHandleA(nullptr), nullptr);
  }

 protected:
  bool OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    if (message == WM_NOTIFY) {
      auto* request = reinterpret_cast<NMTTDISPINFOA*>(lParam);
      if (request->hdr.code == TTN_NEEDTEXTA) {
        requests.push_back(*request);
        requestIds.push_back(wParam);
        if (onNeedText) onNeedText(wParam, request);
        *result = 0;
        return true;
      }
    }
    return fw::Window::OnWndMsg(message, wParam, lParam, result);
  }
};

// Control numbers and places (in the host's client area) of the fixture.
constexpr int kButtonA = 101;
constexpr int kButtonB = 102;
constexpr RECT kPlaceA{20, 20, 140, 50};
constexpr RECT kPlaceB{20, 150, 140, 180};
constexpr POINT kNowhere{300, 250};  // the host's own client area, no control

inline POINT centreOf(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

class TipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    buildHost(hostOrigin.x, hostOrigin.y, 400, 300);
    ASSERT_TRUE(tip.create(&host));
  }
  // The host takes the tip's window with it (it owns the popup); the objects
  // go afterwards.
  void TearDown() override {
    if (host.GetSafeHwnd()) host.DestroyWindow();
  }

  // Two tools with stored texts, one on each button.
  void addTools() {
    ASSERT_TRUE(tip.addTool(win(buttonA), "Tip of A", nullptr, 0));
    ASSERT_TRUE(tip.addTool(win(buttonB), "Tip of B", nullptr, 0));
    toolA = toolOf(buttonA);
    toolB = toolOf(buttonB);
  }

  void buildHost(int x, int y, int width, int height) {
    ASSERT_TRUE(host.create(x, y, width, height));
    buttonA = host.addChild("BUTTON", "A", BS_PUSHBUTTON, kPlaceA, kButtonA);
    buttonB = host.addChild("BUTTON", "B", BS_PUSHBUTTON, kPlaceB, kButtonB);
    ASSERT_TRUE(buttonA && buttonB);
  }

  static fw::Window* win(HWND hwnd) { return fw::Window::FromHandle(hwnd); }

  // Host client coordinates to the screen.
  POINT screenPoint(POINT client) const {
    ::MapWindowPoints(host.GetSafeHwnd(), nullptr, &client, 1);
    return client;
  }

  // The pointer really moves there; the tip hears of it as the owner's loop
  // would tell it: a WM_MOUSEMOVE whose pt is that position.
  void moveTo(POINT client) { moveScreen(screenPoint(client)); }
  void moveScreen(POINT screen) {
    ::SetCursorPos(screen.x, screen.y);
    relayMove(screen);
  }
  // A mouse move whose recorded position is `screen`, wherever the pointer is.
  void relayMove(POINT screen) {
    MSG message{};
    message.hwnd = ::WindowFromPoint(screen);
    message.message = WM_MOUSEMOVE;
    POINT local = screen;
    ::ScreenToClient(message.hwnd, &local);
    message.lParam = MAKELPARAM(local.x, local.y);
    message.pt = screen;
    message.time = ::GetTickCount();
    tip.relayEvent(&message);
  }
  void relay(UINT code, WPARAM wParam = 0, HWND target = nullptr) {
    MSG message{};
    message.hwnd = target ? target : host.GetSafeHwnd();
    message.message = code;
    message.wParam = wParam;
    ::GetCursorPos(&message.pt);
    tip.relayEvent(&message);
  }
  void tick(UINT_PTR timer) { tip.SendMessage(WM_TIMER, timer); }

  bool tipVisible() const { return ::IsWindowVisible(tip.GetSafeHwnd()) != FALSE; }
  RECT tipRect() const {
    RECT r{};
    ::GetWindowRect(tip.GetSafeHwnd(), &r);
    return r;
  }
  // Whether the tip's timer `id` runs. Asking stops it, so this is the last
  // look a test takes.
  bool timerRunning(UINT_PTR id) { return ::KillTimer(tip.GetSafeHwnd(), id) != FALSE; }

  // Paints the tip now and reads one pixel of its client area.
  COLORREF pixel(int x, int y) {
    ::UpdateWindow(tip.GetSafeHwnd());
    HDC dc = ::GetDC(tip.GetSafeHwnd());
    COLORREF colour = ::GetPixel(dc, x, y);
    ::ReleaseDC(tip.GetSafeHwnd(), dc);
    return colour;
  }

  // The tool of `control` with id 0 (the tip's own record).
  ToolInfo* toolOf(HWND control, UINT_PTR id = 0) { return tip.findTool(win(control), id); }

  POINT hostOrigin{100, 100};  // where SetUp puts the host on the screen
  HostWindow host;
  HWND buttonA = nullptr;
  HWND buttonB = nullptr;
  ToolInfo* toolA = nullptr;
  ToolInfo* toolB = nullptr;
  ToolTipWindow tip;  // declared last: goes first, while its owner still exists
};

}  // namespace tiptest
