// Our own tooltip: a small popup that shows a help text next to the pointer
// once it has rested on a registered area of a control (a tool). It is not
// the common-control tooltip; it keeps its own tools, runs its own timers and
// measures, places and paints itself. When it comes up and when it goes is
// the business of its TooltipTiming (tooltip/tooltip_timing.h).
//
// The owning window hands every message it is about to dispatch to
// relayEvent(); that is how the tip learns about pointer moves, clicks and
// keys anywhere in the owner.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "framework/dpi.h"
#include "framework/gdi.h"
#include "framework/window.h"
#include "tooltip/tooltip_timing.h"

// One registered tool. The tooltip owns its records and frees them when it
// goes; a record is never removed on its own.
class ToolInfo {
 public:
  UINT flags = 0;          // uFlags of the last setToolInfo, for getToolInfo to hand back; never acted on
  HWND window = nullptr;   // the control the tool belongs to
  UINT_PTR id = 0;         // the tool's number within its window
  RECT rect{};             // the tool's area, in the tooltip parent's client coordinates
  int callbackText = 0;    // -1: ask the parent for the text each time; 0: `text` holds it
  std::string text;        // empty for a callback tool
  int width = 0;           // text width in pixels; 0 = as wide as the widest line
  COLORREF textColor = 0;  // or kSystemTipColor
  COLORREF backColor = 0;  // or kSystemTipColor
  LPARAM lParam = 0;       // the caller's value, for getToolInfo to hand back; never acted on
};

// What callers read and write a tool through. The first part is laid out as
// the Win32 TOOLINFOA without its trailing lpReserved pointer (the size
// TTTOOLINFOA_V2_SIZE), so code written against the common-control tooltip
// fills it the same way; our own three fields follow.
//
// In the 32-bit build every field is 32 bits and the structure is 56 bytes.
// In the 64-bit build the TOOLINFOA part keeps its native 64-bit layout (the
// handles, uId, hinst, lpszText and lParam are 64 bits wide), so the
// structure is larger there. Either way cbSize is sizeof(ToolDescriptor)
// whenever the tip fills one, and it is never examined on input.
struct ToolDescriptor {
  UINT cbSize;
  UINT uFlags;
  HWND hwnd;
  UINT_PTR uId;
  RECT rect;
  HINSTANCE hinst;
  LPSTR lpszText;  // LPSTR_TEXTCALLBACK for a callback tool
  LPARAM lParam;
  int width;
  COLORREF textColor;
  COLORREF backColor;
};

static_assert(offsetof(ToolDescriptor, uFlags) == offsetof(TOOLINFOA, uFlags));
static_assert(offsetof(ToolDescriptor, hwnd) == offsetof(TOOLINFOA, hwnd));
static_assert(offsetof(ToolDescriptor, uId) == offsetof(TOOLINFOA, uId));
static_assert(offsetof(ToolDescriptor, rect) == offsetof(TOOLINFOA, rect));
static_assert(offsetof(ToolDescriptor, hinst) == offsetof(TOOLINFOA, hinst));
static_assert(offsetof(ToolDescriptor, lpszText) == offsetof(TOOLINFOA, lpszText));
static_assert(offsetof(ToolDescriptor, lParam) == offsetof(TOOLINFOA, lParam));
static_assert(offsetof(ToolDescriptor, width) == offsetof(TOOLINFOA, lParam) + sizeof(LPARAM));
#ifndef _WIN64
// The 32-bit layout that descriptors have always had.
static_assert(sizeof(ToolDescriptor) == 56);
static_assert(offsetof(ToolDescriptor, cbSize) == 0);
static_assert(offsetof(ToolDescriptor, uFlags) == 4);
static_assert(offsetof(ToolDescriptor, hwnd) == 8);
static_assert(offsetof(ToolDescriptor, uId) == 12);
static_assert(offsetof(ToolDescriptor, rect) == 16);
static_assert(offsetof(ToolDescriptor, hinst) == 32);
static_assert(offsetof(ToolDescriptor, lpszText) == 36);
static_assert(offsetof(ToolDescriptor, lParam) == 40);
static_assert(offsetof(ToolDescriptor, width) == 44);
static_assert(offsetof(ToolDescriptor, textColor) == 48);
static_assert(offsetof(ToolDescriptor, backColor) == 52);
#endif

namespace tooltip {

// The work area (the monitor less its task bars) of the monitor at a screen
// point, or of the monitor nearest to it: what the tip keeps inside. Tests
// put monitors of their own in its place; the function returns the lookup it
// replaces, and null restores the system's.
using WorkAreaLookup = RECT (*)(POINT point);
WorkAreaLookup setWorkAreaLookup(WorkAreaLookup lookup);

}  // namespace tooltip

class ToolTipWindow : public fw::Window {
 public:
  // Not a colour but "the system's tooltip colour", looked up at every paint
  // (COLOR_INFOTEXT for text, COLOR_INFOBK for the background).
  static constexpr COLORREF kSystemTipColor = 0xFF000000;

  ToolTipWindow() = default;
  ~ToolTipWindow() override;

  // The window: a hidden topmost popup owned by `parent`, whose client
  // coordinates every tool rectangle and hit test uses.
  bool create(fw::Window* parent);

  // The tools. `rect` is in the control's client coordinates; null takes the
  // control's whole window rectangle. `text` may be LPSTR_TEXTCALLBACK.
  bool addTool(fw::Window* window, const char* text, const RECT* rect, UINT_PTR id);
  ToolInfo* findTool(fw::Window* window, UINT_PTR id) const;
  bool getToolInfo(ToolDescriptor* descriptor, fw::Window* window, UINT_PTR id) const;
  void setToolInfo(const ToolDescriptor* descriptor);
  bool hitTest(fw::Window* window, POINT point, ToolDescriptor* descriptor) const;
  fw::Window* controlFromPoint(POINT point) const;
  ToolInfo* toolFromPoint(POINT point) const;

  // The font: the system's status-bar font unless a caller sets another.
  static const LOGFONTA* getSystemFont();
  bool setLogFont(const LOGFONTA* description, BOOL redraw);

  // Timing: called with every message the parent is about to dispatch.
  void relayEvent(MSG* message);

  // Text and placement. getToolText gives the page of the tool's text that
  // shows now; showAt and the paint, which ask for the text afresh each time,
  // are what record whether it has pages.
  std::string getToolText(const ToolInfo* tool);
  static std::string extractSegment(const std::string& text, int n, char separator);
  void showAt(POINT point, bool secondPageWanted);
  RECT placeRect(POINT point, const ToolInfo* tool, const RECT& size);
  RECT calcTextRect(const std::string& text, int width);

  // Settings that callers write directly. Margins and the offset from the
  // pointer are pixels at 96 DPI; the tip scales them to its own DPI.
  RECT margins{2, 2, 3, 3};  // left, top, right, bottom
  int defaultWidth = 0;
  POINT cursorOffset{0, 20};
  int pollInterval = 500;   // ms: period of timer 2, step of shownTime
  UINT autoPopTime = 5000;  // ms the tip stays while the pointer stays on its tool
  int initialDelay = 500;   // ms of rest on a tool before the tip shows (timer 1)
  BOOL active = 1;          // while 0 the tip never shows
  COLORREF defaultBackColor = kSystemTipColor;
  COLORREF defaultTextColor = kSystemTipColor;

 protected:
  bool OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 private:
  friend struct ToolTipWindowProbe;  // the tests' read-only view of the state

  static constexpr UINT_PTR kShowTimer = 1;  // the rest before the tip shows
  static constexpr UINT_PTR kPollTimer = 2;  // watches the pointer while the tip is up

  ToolInfo* findToolByHandle(HWND window, UINT_PTR id) const;
  static void fillDescriptor(ToolDescriptor* descriptor, const ToolInfo& tool);
  HWND parentHandle() const { return fw::handleOf(parent); }
  POINT cursorInParent() const;
  bool isCursorOnTool(const ToolInfo* tool) const;
  bool isCursorOverTip() const;
  void carryOut(const TooltipTiming::Actions& actions, UINT_PTR tickedTimer = 0);
  void startTimer(UINT_PTR id, int period);
  void stopTimer(UINT_PTR id);
  void showAtPointer();
  std::string toolText(const ToolInfo* tool);
  std::string pageOf(const std::string& text) const;
  void paintTip(HDC dc, const std::string& text);
  void makeFont();
  RECT scaledMargins() const;

  // Message handlers.
  void OnPaint();
  void OnTimer(UINT_PTR id);
  void OnLButtonDown(UINT keys, POINT point);
  void OnLButtonUp(UINT keys, POINT point);
  void OnSetFocus(HWND lost);
  void OnDestroy();
  void OnSettingChange(UINT flags, const char* section);
  int OnMouseActivate(HWND topLevel, UINT hitTest, UINT message);
  LRESULT OnSetFont(HFONT font, BOOL redraw);
  HFONT OnGetFont();
  void OnDpiChanged(UINT newDpi, const RECT* suggested);

  fw::Window* parent = nullptr;
  // The one font handle the tip measures and draws with.
  fw::ScopedGdiObject<HFONT> font;
  LOGFONTA logFont{};
  UINT drawTextFlags = DT_WORDBREAK | DT_EXPANDTABS | DT_EXTERNALLEADING | DT_NOPREFIX;
  BOOL followsSystemFont = 1;
  // The DPI of the monitor the tip is on, and the one `logFont` was given
  // for (the system's for the system font); `font` is `logFont` at `dpi`.
  UINT dpi = fw::kDesignDpi;
  UINT fontDpi = fw::kDesignDpi;
  TooltipTiming timing;
  BOOL paged = 0;
  BOOL secondPage = 0;
  HWND previousFocus = nullptr;
  // In order of registration; the array owns the records.
  std::vector<std::unique_ptr<ToolInfo>> tools;
};
