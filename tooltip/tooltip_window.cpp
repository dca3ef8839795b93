#include "tooltip/tooltip_window.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "framework/gdi.h"
#include "framework/message_table.h"
#include "framework/program_text.h"

namespace {

// The DrawText format that drawTextFlags spells by name is the value 0xA50
// every tip has always been measured and drawn with: it decides where lines
// break and so each tip's size, which the help texts' own line feeds were
// written for and the pictures in docs/ show. The assert holds the names to
// that value (four distinct flags, nothing more); the registry test reads the
// field back as the same number.
static_assert(DT_WORDBREAK + DT_EXPANDTABS + DT_EXTERNALLEADING + DT_NOPREFIX == 0xA50);

// The end of the keyboard range as the headers had it when the tip's hide
// list was made: WM_KEYLAST was 0x108 before Windows XP, a number no message
// of its own has. The list keeps that end so that the keys that hide the tip
// stay the same; WM_UNICHAR (0x109), where XP's headers moved the end, was
// never on it.
constexpr UINT kOldKeyLast = 0x108;

// Text requests come from a popup without a control id; the answer may name a
// string resource, which we load into a buffer of this many characters.
constexpr int kResourceTextChars = 512;

// A paged text shows one page at a time: the carriage return separates the
// pages, and the page pad is the room the page marker takes up.
constexpr char kPageSeparator = '\r';
constexpr char kPagePad[] = "  ";
constexpr int kPagePadLength = sizeof kPagePad - 1;

bool isPaged(const std::string& text) { return text.find(kPageSeparator) != std::string::npos; }

// NONCLIENTMETRICSA as it was before the padded-border field: every system
// we run on accepts that size, and the status font sits at the same place.
constexpr UINT kNonClientMetricsSize = offsetof(NONCLIENTMETRICSA, iPaddedBorderWidth);
static_assert(kNonClientMetricsSize == 340);
static_assert(offsetof(NONCLIENTMETRICSA, lfStatusFont) == 220);

// The last system status font that getSystemFont read; shared by every tip
// and read right after each call.
LOGFONTA systemStatusFont;

// Whether two font descriptions name the same font for the purpose of
// following the system: size, weight, slant, character set and face.
bool sameFont(const LOGFONTA& a, const LOGFONTA& b) {
  return a.lfHeight == b.lfHeight && a.lfWeight == b.lfWeight && a.lfItalic == b.lfItalic &&
         a.lfCharSet == b.lfCharSet && std::strncmp(a.lfFaceName, b.lfFaceName, LF_FACESIZE) == 0;
}

COLORREF resolveColor(COLORREF color, int systemColor) {
  return color == ToolTipWindow::kSystemTipColor ? ::GetSysColor(systemColor) : color;
}

RECT systemWorkAreaAt(POINT point) {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (::GetMonitorInfoW(::MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST), &monitor)) return monitor.rcWork;
  return {0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
}

tooltip::WorkAreaLookup workAreaAt = &systemWorkAreaAt;

}  // namespace

tooltip::WorkAreaLookup tooltip::setWorkAreaLookup(WorkAreaLookup lookup) {
  WorkAreaLookup previous = workAreaAt;
  workAreaAt = lookup ? lookup : &systemWorkAreaAt;
  return previous;
}

ToolTipWindow::~ToolTipWindow() {
  font.reset(nullptr);
  tools.clear();
  if (GetSafeHwnd()) DestroyWindow();
}

bool ToolTipWindow::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  using T = ToolTipWindow;
  static const fw::MessageTable<T> table = {
      fw::on<T, WM_PAINT>(&T::OnPaint),
      fw::on<T, WM_TIMER>(&T::OnTimer),
      fw::on<T, WM_LBUTTONDOWN>(&T::OnLButtonDown),
      fw::on<T, WM_LBUTTONUP>(&T::OnLButtonUp),
      fw::on<T, WM_SETFOCUS>(&T::OnSetFocus),
      fw::on<T, WM_DESTROY>(&T::OnDestroy),
      fw::on<T, WM_SETTINGCHANGE>(&T::OnSettingChange),
      fw::on<T, WM_MOUSEACTIVATE>(&T::OnMouseActivate),
      fw::on<T, WM_SETFONT>(&T::OnSetFont),
      fw::on<T, WM_GETFONT>(&T::OnGetFont),
      fw::on<T, WM_DPICHANGED>(&T::OnDpiChanged),
  };
  return table.dispatch(*this, message, wParam, lParam, result) || Window::OnWndMsg(message, wParam, lParam, result);
}

// ---------------------------------------------------------------------------
// The window and its tools

bool ToolTipWindow::create(fw::Window* parentWindow) {
  parent = parentWindow;
  // CS_SAVEBITS: the tip comes and goes over the dialog without making it
  // repaint. No background brush: WM_PAINT fills the whole client area.
  const char* className = RegisterWndClass(CS_SAVEBITS | CS_CLASSDC, ::LoadCursorA(nullptr, IDC_ARROW));
  if (!CreateEx(WS_EX_TOPMOST, className, "", WS_POPUP, 0, 0, 10, 10, parentHandle(), nullptr)) return false;
  dpi = fw::dpiOf(GetSafeHwnd());
  setLogFont(getSystemFont(), FALSE);
  return true;
}

bool ToolTipWindow::addTool(fw::Window* window, const char* text, const RECT* rect, UINT_PTR id) {
  if (!window) return false;
  try {
    auto tool = std::make_unique<ToolInfo>();
    tool->window = window->GetSafeHwnd();
    tool->id = id;
    if (text == LPSTR_TEXTCALLBACKA) {
      tool->callbackText = -1;
    } else {
      tool->callbackText = 0;
      tool->text = text ? text : "";
    }
    tool->backColor = defaultBackColor;
    tool->textColor = defaultTextColor;
    tool->width = defaultWidth;

    // The area is taken now and kept: a control that moves later is still
    // looked for at its old place.
    RECT area{};
    if (rect) {
      area = *rect;
      ::MapWindowPoints(tool->window, nullptr, reinterpret_cast<POINT*>(&area), 2);
    } else {
      ::GetWindowRect(tool->window, &area);
    }
    ::MapWindowPoints(nullptr, parentHandle(), reinterpret_cast<POINT*>(&area), 2);
    tool->rect = area;

    tools.push_back(std::move(tool));
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

ToolInfo* ToolTipWindow::findToolByHandle(HWND window, UINT_PTR id) const {
  for (const auto& tool : tools) {
    if (tool && tool->window == window && tool->id == id) return tool.get();
  }
  return nullptr;
}

ToolInfo* ToolTipWindow::findTool(fw::Window* window, UINT_PTR id) const {
  return findToolByHandle(fw::handleOf(window), id);
}

void ToolTipWindow::fillDescriptor(ToolDescriptor* descriptor, const ToolInfo& tool) {
  descriptor->cbSize = sizeof(ToolDescriptor);
  descriptor->uFlags = tool.flags;
  descriptor->hwnd = tool.window;
  descriptor->uId = tool.id;
  descriptor->rect = tool.rect;
  descriptor->hinst = ::GetModuleHandleA(nullptr);
  // Points into the record: valid until its text changes or the tool goes.
  descriptor->lpszText = tool.callbackText == -1 ? LPSTR_TEXTCALLBACKA : const_cast<char*>(tool.text.c_str());
  descriptor->lParam = tool.lParam;
  descriptor->width = tool.width;
  descriptor->textColor = tool.textColor;
  descriptor->backColor = tool.backColor;
}

bool ToolTipWindow::getToolInfo(ToolDescriptor* descriptor, fw::Window* window, UINT_PTR id) const {
  const ToolInfo* tool = findTool(window, id);
  if (!tool || !descriptor) return false;
  fillDescriptor(descriptor, *tool);
  return true;
}

void ToolTipWindow::setToolInfo(const ToolDescriptor* descriptor) {
  if (!descriptor) return;
  ToolInfo* tool = findToolByHandle(descriptor->hwnd, descriptor->uId);
  if (!tool) return;
  // A descriptor read by getToolInfo points into this very record's text, so
  // the new text is copied out before the old one is replaced.
  std::string newText;
  int newCallback = -1;
  if (descriptor->lpszText != LPSTR_TEXTCALLBACKA) {
    newCallback = 0;
    newText = descriptor->lpszText ? descriptor->lpszText : "";
  }
  tool->flags = descriptor->uFlags;
  tool->window = descriptor->hwnd;
  tool->id = descriptor->uId;
  tool->rect = descriptor->rect;
  tool->callbackText = newCallback;
  tool->text = std::move(newText);
  tool->width = descriptor->width;
  tool->textColor = descriptor->textColor;
  tool->backColor = descriptor->backColor;
  tool->lParam = descriptor->lParam;
}

bool ToolTipWindow::hitTest(fw::Window* window, POINT point, ToolDescriptor* descriptor) const {
  if (!window) return false;
  HWND target = window->GetSafeHwnd();
  const ToolInfo* tool = nullptr;
  for (const auto& candidate : tools) {
    if (candidate && fw::isSameOrDescendant(target, candidate->window)) {
      tool = candidate.get();
      break;
    }
  }
  if (!tool) return false;
  // Filled whatever the answer: callers read the tool even for a miss.
  if (descriptor) fillDescriptor(descriptor, *tool);
  if (!fw::isSameOrDescendant(fw::handleOf(controlFromPoint(point)), tool->window)) return false;
  return ::PtInRect(&tool->rect, point) != FALSE;
}

fw::Window* ToolTipWindow::controlFromPoint(POINT point) const {
  HWND parentWindow = parentHandle();
  POINT screen = point;
  ::MapWindowPoints(parentWindow, nullptr, &screen, 1);
  HWND found = ::WindowFromPoint(screen);
  if (found && found == parentWindow) {
    // WindowFromPoint passes over hidden and disabled children; a disabled
    // button should still explain itself.
    found = ::ChildWindowFromPointEx(parentWindow, point, CWP_ALL);
    if (!found) return nullptr;
  }
  if (!found || found == parentWindow) return nullptr;
  // Another top-level window, or the tip itself, covers the point.
  if (!parentWindow || !::IsChild(parentWindow, found)) return nullptr;
  return fw::Window::FromHandle(found);
}

ToolInfo* ToolTipWindow::toolFromPoint(POINT point) const {
  fw::Window* control = controlFromPoint(point);
  if (!control || control->GetSafeHwnd() == parentHandle()) return nullptr;
  ToolDescriptor descriptor{};
  descriptor.cbSize = sizeof descriptor;
  if (!hitTest(control, point, &descriptor)) return nullptr;
  // By the key of the first tool on the control: further tools on the same
  // window are never found by pointing.
  return findToolByHandle(descriptor.hwnd, descriptor.uId);
}

// ---------------------------------------------------------------------------
// The font

const LOGFONTA* ToolTipWindow::getSystemFont() {
  NONCLIENTMETRICSA metrics{};
  metrics.cbSize = kNonClientMetricsSize;
  if (!::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, kNonClientMetricsSize, &metrics, 0)) return nullptr;
  systemStatusFont = metrics.lfStatusFont;
  return &systemStatusFont;
}

bool ToolTipWindow::setLogFont(const LOGFONTA* description, BOOL redraw) {
  if (!description) return false;
  logFont = *description;  // first: `description` may be the shared system font
  // When the system metrics cannot be read we cannot tell, and a tip that
  // claimed to follow the system would later throw away a caller's font.
  const LOGFONTA* system = getSystemFont();
  followsSystemFont = system && sameFont(logFont, *system);
  // The system gives its fonts for its own DPI; a caller means the tip's.
  fontDpi = followsSystemFont ? fw::systemDpi() : dpi;
  makeFont();
  if (redraw && GetSafeHwnd()) Invalidate(TRUE);
  return true;
}

void ToolTipWindow::makeFont() {
  LOGFONTA atDpi = logFont;
  atDpi.lfHeight = ::MulDiv(logFont.lfHeight, static_cast<int>(dpi), static_cast<int>(fontDpi));
  atDpi.lfWidth = ::MulDiv(logFont.lfWidth, static_cast<int>(dpi), static_cast<int>(fontDpi));
  font.reset(::CreateFontIndirectA(&atDpi));
}

// Moved to a monitor of another DPI: the font and the margins follow, and a
// tip on show is measured again where it stands. Its size comes from its
// text, so the suggested rectangle is not taken.
void ToolTipWindow::OnDpiChanged(UINT newDpi, const RECT*) {
  if (newDpi == 0 || newDpi == dpi) return;
  dpi = newDpi;
  makeFont();
  if (timing.currentTool() && !timing.hidden() && (GetStyle() & WS_VISIBLE)) {
    RECT place{};
    GetWindowRect(&place);
    showAt({place.left, place.top}, secondPage != 0);
  }
}

LRESULT ToolTipWindow::OnSetFont(HFONT newFont, BOOL) {
  LRESULT result = Default();
  // Only the description is taken; the caller keeps its handle. Anything that
  // is not a font (or no handle at all) gives the system status font.
  LOGFONTA description{};
  if (newFont && ::GetObjectType(newFont) == OBJ_FONT &&
      ::GetObjectA(newFont, sizeof description, &description) == sizeof description) {
    setLogFont(&description, TRUE);
  } else {
    setLogFont(getSystemFont(), TRUE);
  }
  return result;
}

HFONT ToolTipWindow::OnGetFont() { return font.get(); }

void ToolTipWindow::OnSettingChange(UINT, const char*) {
  Default();
  if (followsSystemFont) setLogFont(getSystemFont(), TRUE);
}

// ---------------------------------------------------------------------------
// Show and hide timing: the window's side. It tells its TooltipTiming what
// happened and what the pointer is over, and does what the machine answers;
// the rules themselves are the table in docs/tooltip-timing.md.

void ToolTipWindow::startTimer(UINT_PTR id, int period) {
  // Without a window a timer would go to the thread and never be stopped.
  if (GetSafeHwnd()) SetTimer(id, static_cast<UINT>(period));
}

void ToolTipWindow::stopTimer(UINT_PTR id) {
  if (GetSafeHwnd()) KillTimer(id);
}

POINT ToolTipWindow::cursorInParent() const {
  POINT point{};
  ::GetCursorPos(&point);
  ::MapWindowPoints(nullptr, parentHandle(), &point, 1);
  return point;
}

bool ToolTipWindow::isCursorOnTool(const ToolInfo* tool) const {
  if (!tool) return false;
  return hitTest(fw::Window::FromHandle(tool->window), cursorInParent(), nullptr);
}

bool ToolTipWindow::isCursorOverTip() const {
  HWND self = GetSafeHwnd();
  if (timing.hidden() || !self || !::IsWindow(self) || !(GetStyle() & WS_VISIBLE)) return false;
  POINT cursor{};
  ::GetCursorPos(&cursor);
  RECT place{};
  GetWindowRect(&place);
  return ::PtInRect(&place, cursor) != FALSE;
}

void ToolTipWindow::relayEvent(MSG* message) {
  if (!message) return;
  switch (message->message) {
    case WM_MOUSEMOVE: {
      POINT point = message->pt;
      ::MapWindowPoints(nullptr, parentHandle(), &point, 1);
      carryOut(timing.pointerMoved(toolFromPoint(point), isCursorOverTip()));
      break;
    }
    case WM_LBUTTONDOWN:
      carryOut(timing.buttonPressed(isCursorOverTip()));
      break;
    // The keys, and the other buttons and double clicks, in the client area
    // and on the frame: the user has turned to something else.
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_DEADCHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_SYSCHAR:
    case WM_SYSDEADCHAR:
    case kOldKeyLast:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONDBLCLK:
    case WM_NCMBUTTONDOWN:
    case WM_NCMBUTTONDBLCLK:
      carryOut(timing.dismissed());
      break;
    default:
      break;
  }
}

void ToolTipWindow::OnTimer(UINT_PTR id) {
  // The default handling is not called: a timer on the tip's window is the
  // tip's business.
  using Timer = TooltipTiming::Timer;
  const Timer timer = id == kShowTimer ? Timer::Show : id == kPollTimer ? Timer::Poll : Timer::Other;
  TooltipTiming::Pointer pointer;
  pointer.tool = toolFromPoint(cursorInParent());
  pointer.onCurrentTool = isCursorOnTool(timing.currentTool());
  pointer.overTip = isCursorOverTip();
  carryOut(timing.timerTicked(timer, pointer, static_cast<unsigned>(pollInterval), autoPopTime), id);
}

void ToolTipWindow::carryOut(const TooltipTiming::Actions& actions, UINT_PTR tickedTimer) {
  if (actions.stopShowTimer) stopTimer(kShowTimer);
  if (actions.stopPollTimer) stopTimer(kPollTimer);
  if (actions.stopTickedTimer) stopTimer(tickedTimer);
  if (actions.hideTip) ShowWindow(SW_HIDE);
  if (actions.showTip) showAtPointer();
  if (actions.startShowTimer) startTimer(kShowTimer, initialDelay);
  if (actions.startPollTimer) startTimer(kPollTimer, pollInterval);
}

void ToolTipWindow::showAtPointer() {
  POINT point{};
  ::GetCursorPos(&point);
  point.x += fw::scaleToDpi(cursorOffset.x, dpi);
  point.y += fw::scaleToDpi(cursorOffset.y, dpi);
  showAt(point, false);
}

void ToolTipWindow::OnLButtonDown(UINT, POINT) {
  if (!timing.currentTool() || timing.hidden()) return;
  if (paged) {
    RECT place{};
    GetWindowRect(&place);
    showAt({place.left, place.top}, !secondPage);
  }
  // The tip never keeps the focus: it goes back where it came from.
  if (previousFocus) ::SetFocus(previousFocus);
}

void ToolTipWindow::OnLButtonUp(UINT, POINT) { Default(); }

void ToolTipWindow::OnSetFocus(HWND lost) {
  Default();
  previousFocus = lost;
}

int ToolTipWindow::OnMouseActivate(HWND, UINT, UINT) { return MA_NOACTIVATE; }

void ToolTipWindow::OnDestroy() {
  stopTimer(kShowTimer);
  stopTimer(kPollTimer);
  Default();
}

// ---------------------------------------------------------------------------
// Text, size, place and paint

std::string ToolTipWindow::getToolText(const ToolInfo* tool) { return pageOf(toolText(tool)); }

std::string ToolTipWindow::toolText(const ToolInfo* tool) {
  std::string text;
  if (tool && tool->callbackText == -1) {
    NMTTDISPINFOA request{};
    request.hdr.hwndFrom = GetSafeHwnd();
    request.hdr.idFrom = static_cast<UINT_PTR>(::GetDlgCtrlID(tool->window));
    request.hdr.code = TTN_NEEDTEXTA;
    ::SendMessageA(parentHandle(), WM_NOTIFY, tool->id, reinterpret_cast<LPARAM>(&request));
    if (request.hinst) {
      // The answer names a string resource by its number.
      wchar_t buffer[kResourceTextChars] = {};
      UINT resourceId = static_cast<UINT>(reinterpret_cast<UINT_PTR>(request.lpszText));
      int loaded = ::LoadStringW(request.hinst, resourceId, buffer, kResourceTextChars);
      if (loaded > 0) text = fw::fromWide(std::wstring_view(buffer, static_cast<size_t>(loaded)));
    } else if (request.lpszText) {
      text = request.lpszText;
    } else {
      text.assign(request.szText, strnlen(request.szText, sizeof request.szText));
    }
  } else if (tool) {
    text = tool->text;
  }
  return text;
}

std::string ToolTipWindow::pageOf(const std::string& text) const {
  if (!isPaged(text)) return text;
  // Only the first two pages are ever shown; the pad leaves room for the
  // marker that points to the other page.
  if (secondPage) return kPagePad + extractSegment(text, 1, kPageSeparator);
  return extractSegment(text, 0, kPageSeparator) + kPagePad;
}

std::string ToolTipWindow::extractSegment(const std::string& text, int n, char separator) {
  if (n < 0) return "";
  size_t start = 0;
  for (int i = 0; i < n; ++i) {
    size_t found = text.find(separator, start);
    if (found == std::string::npos) return "";
    start = found + 1;
  }
  size_t end = text.find(separator, start);
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

RECT ToolTipWindow::calcTextRect(const std::string& text, int width) {
  fw::ScopedGetDC screen(nullptr);
  HDC dc = screen.get();
  fw::ScopedSelectObject textFont(dc, font.get());

  if (width == 0) {
    // As wide as the widest line, each with room for the page pad.
    int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
    for (int i = 0; i < lines; ++i) {
      std::wstring line = fw::toWide(extractSegment(text, i, '\n') + kPagePad);
      SIZE extent{};
      ::GetTextExtentPoint32W(dc, line.c_str(), static_cast<int>(line.size()), &extent);
      width = std::max(width, static_cast<int>(extent.cx));
    }
  }

  // Lines wrap at word breaks to the width; a longer word widens the box.
  RECT box{0, 0, std::max(width, 0), 0};
  // Help texts are program text: code page 949 on any system.
  const std::wstring wide = fw::toWide(text);
  ::DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &box, drawTextFlags | DT_CALCRECT);
  const RECT room = scaledMargins();
  box.right += room.left + room.right;
  box.bottom += room.top + room.bottom;
  return box;
}

RECT ToolTipWindow::scaledMargins() const {
  return {fw::scaleToDpi(margins.left, dpi), fw::scaleToDpi(margins.top, dpi), fw::scaleToDpi(margins.right, dpi),
          fw::scaleToDpi(margins.bottom, dpi)};
}

RECT ToolTipWindow::placeRect(POINT point, const ToolInfo* tool, const RECT& size) {
  RECT place = size;
  ::OffsetRect(&place, point.x - size.left, point.y - size.top);
  // The monitor under the pointer, looked up at the point: the pointer
  // moved by the cursor offset, or the corner of the tip the pointer is on.
  // A monitor left of or above the primary one has negative coordinates,
  // and a task bar takes its share of a monitor: the edges are the work
  // area's.
  const RECT work = workAreaAt(point);
  if (place.right > work.right) ::OffsetRect(&place, work.right - place.right, 0);
  // A tip wider than the work area keeps its left edge in it.
  if (place.left < work.left) ::OffsetRect(&place, work.left - place.left, 0);
  if (place.bottom > work.bottom) {
    // Above the tool, where it cannot hide the control it explains. Without
    // a tool there is no control to stand on: the tip only keeps to the
    // work area's foot.
    RECT control{};
    const int above = tool && ::GetWindowRect(tool->window, &control) ? control.top : work.bottom;
    ::OffsetRect(&place, 0, above - place.bottom);
  }
  // A tall tip over a control near a monitor's top would start above it; a
  // tip taller than the work area keeps its top edge in it, as a wide one
  // keeps its left.
  if (place.top < work.top) ::OffsetRect(&place, 0, work.top - place.top);
  return place;
}

void ToolTipWindow::showAt(POINT point, bool secondPageWanted) {
  const ToolInfo* tool = timing.currentTool();
  if (!active || !tool) return;
  secondPage = secondPageWanted;
  std::string text = toolText(tool);
  paged = isPaged(text);
  text = pageOf(text);
  if (text.empty()) return;
  RECT size = calcTextRect(text, tool->width);
  RECT place = placeRect(point, tool, size);
  ShowWindow(SW_HIDE);
  // Stays topmost from its creation; never takes activation.
  SetWindowPos(nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
               SWP_NOCOPYBITS | SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOZORDER);
}

void ToolTipWindow::OnPaint() {
  fw::ScopedPaintDC dc(GetSafeHwnd());
  // Always validated; drawn only when there is something to say. The text is
  // asked for afresh (a callback tool's parent may have changed it), and with
  // it whether it is paged.
  if (const ToolInfo* tool = timing.currentTool()) {
    std::string text = toolText(tool);
    paged = isPaged(text);
    text = pageOf(text);
    if (!text.empty()) paintTip(dc.get(), text);
  }
}

void ToolTipWindow::paintTip(HDC dc, const std::string& text) {
  const ToolInfo* tool = timing.currentTool();
  RECT client{};
  GetClientRect(&client);
  fw::ScopedGdiObject<HBRUSH> background(::CreateSolidBrush(resolveColor(tool->backColor, COLOR_INFOBK)));
  ::SetTextColor(dc, resolveColor(tool->textColor, COLOR_INFOTEXT));
  fw::ScopedSelectObject textFont(dc, font.get());

  // The box and its one-pixel black frame on the client edge.
  ::FillRect(dc, &client, background.get());
  fw::ScopedSelectObject hollow(dc, ::GetStockObject(NULL_BRUSH));
  fw::ScopedSelectObject blackPen(dc, ::GetStockObject(BLACK_PEN));
  ::Rectangle(dc, client.left, client.top, client.right, client.bottom);

  ::SetBkMode(dc, TRANSPARENT);
  const RECT room = scaledMargins();
  RECT textBox{client.left + room.left, client.top + room.top, client.right - room.right, client.bottom - room.bottom};
  const std::wstring wide = fw::toWide(text);
  ::DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &textBox, drawTextFlags);

  if (paged) {
    // A small black triangle in the page pad, pointing to the other page.
    TEXTMETRICA metrics{};
    ::GetTextMetricsA(dc, &metrics);
    int inset = std::max(static_cast<int>(metrics.tmInternalLeading + metrics.tmExternalLeading),
                         static_cast<int>(metrics.tmDescent));
    int halfChar = metrics.tmAveCharWidth / 2;
    SIZE pad{};
    ::GetTextExtentPoint32A(dc, kPagePad, kPagePadLength, &pad);
    if (pad.cy % 2 != 0) --pad.cy;
    POINT marker[4];
    if (!secondPage) {
      marker[0] = {textBox.right - pad.cx + halfChar, textBox.top + inset};
      marker[1] = {textBox.right, textBox.top + pad.cy / 2};
      marker[2] = {textBox.right - pad.cx + halfChar, textBox.top + pad.cy - inset};
    } else {
      marker[0] = {textBox.left + pad.cx - halfChar, textBox.top + inset};
      marker[1] = {textBox.left, textBox.top + pad.cy / 2};
      marker[2] = {textBox.left + pad.cx - halfChar, textBox.top + pad.cy - inset};
    }
    marker[3] = marker[0];
    fw::ScopedSelectObject blackFill(dc, ::GetStockObject(BLACK_BRUSH));
    ::Polygon(dc, marker, 4);
  }
}
