#include "ui/about_button.h"

#include <algorithm>
#include <string>

#include "framework/dpi.h"

namespace {

// The caption's extent in `font`.
SIZE captionExtent(HWND button, HFONT font) {
  const int length = ::GetWindowTextLengthW(button);
  std::wstring caption(static_cast<size_t>(length) + 1, L'\0');
  caption.resize(static_cast<size_t>(std::max(0, ::GetWindowTextW(button, caption.data(), length + 1))));
  fw::ScopedGetDC dc(button);
  fw::ScopedSelectObject selected(dc.get(), font);
  SIZE extent{};
  ::GetTextExtentPoint32W(dc.get(), caption.c_str(), static_cast<int>(caption.size()), &extent);
  return extent;
}

// What the caption may take: the client area less, on each side, the raised
// edge, the focus rectangle's dotted line and a pixel's worth of gap at the
// button's DPI.
SIZE captionRoom(HWND button) {
  RECT client{};
  ::GetClientRect(button, &client);
  const int gap = fw::scaleToDpi(1, fw::dpiOf(button));
  return {client.right - 2 * (::GetSystemMetrics(SM_CXEDGE) + 1 + gap),
          client.bottom - 2 * (::GetSystemMetrics(SM_CYEDGE) + 1 + gap)};
}

}  // namespace

bool AboutButton::subclass(HWND button) {
  if (!SubclassWindow(button)) return false;
  dialogFont = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
  return true;
}

bool AboutButton::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  switch (message) {
    case WM_SETFOCUS:
      // Before the button draws its focus, so that it draws it over the
      // caption in the font that leaves it room.
      useFocusFont();
      *result = Default();
      return true;
    case WM_KILLFOCUS:
      *result = Default();
      useDialogFont();
      return true;
    case WM_SETFONT:
      if (settingOwnFont) break;
      // The dialog's font, given anew (a change of DPI): the one to go back
      // to, and the one to measure a focus font from again.
      dialogFont = reinterpret_cast<HFONT>(wParam);
      *result = Default();
      focusFont.reset();
      if (::GetFocus() == GetSafeHwnd()) useFocusFont();
      return true;
    default:
      break;
  }
  return fw::Button::OnWndMsg(message, wParam, lParam, result);
}

void AboutButton::useFocusFont() {
  HWND button = GetSafeHwnd();
  const SIZE room = captionRoom(button);
  LOGFONTW description{};
  HFONT base = dialogFont ? dialogFont : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
  if (::GetObjectW(base, sizeof description, &description) != sizeof description) return;
  SIZE extent = captionExtent(button, base);
  if (extent.cx <= room.cx && extent.cy <= room.cy) return;
  // One pixel of height at a time, down to half the dialog's: the largest
  // font whose caption fits. A caption that fits in none keeps the smallest.
  const int sign = description.lfHeight < 0 ? -1 : 1;
  const int height = description.lfHeight * sign;
  for (int h = height - 1; h >= height / 2 && h > 0; --h) {
    description.lfHeight = h * sign;
    description.lfWidth = 0;
    focusFont.reset(::CreateFontIndirectW(&description));
    if (!focusFont.get()) return;
    extent = captionExtent(button, focusFont.get());
    if (extent.cx <= room.cx && extent.cy <= room.cy) break;
  }
  settingOwnFont = true;
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(focusFont.get()), TRUE);
  settingOwnFont = false;
}

void AboutButton::useDialogFont() {
  if (!focusFont.get()) return;
  settingOwnFont = true;
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(dialogFont), TRUE);
  settingOwnFont = false;
  focusFont.reset();
}
