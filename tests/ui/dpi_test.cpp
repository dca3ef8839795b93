// The dialog at the DPI the system has: run once as the system starts (96)
// and, each in a run of its own, at 150 % (144) and 200 % (192), the DPI that
// the run's CHROMARK_EXPECT_DPI names. The help tip keeps margins that grow
// with the DPI, no caption is cut off by its control, and the About button's
// focus rectangle stays clear of its caption.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "framework/dpi.h"
#include "ui/control_ids.h"
#include "ui_fixture.h"

namespace ui_test {
namespace {

// A window's client area, pixel by pixel, as it is drawn now.
struct Pixels : test_support::WindowPixels {
  using WindowPixels::WindowPixels;
  COLORREF operator()(int x, int y) const { return at(x, y); }
  // The smallest rectangle (right and bottom inclusive) holding every pixel
  // of `area` that `ink` picks; left > right when there is none.
  template <class Ink>
  RECT bounds(RECT area, Ink ink) const {
    RECT found{area.right, area.bottom, area.left - 1, area.top - 1};
    for (int y = area.top; y < area.bottom; ++y) {
      for (int x = area.left; x < area.right; ++x) {
        if (!ink(x, y)) continue;
        found.left = std::min<LONG>(found.left, x);
        found.top = std::min<LONG>(found.top, y);
        found.right = std::max<LONG>(found.right, x);
        found.bottom = std::max<LONG>(found.bottom, y);
      }
    }
    return found;
  }
};

std::wstring wideText(HWND window) {
  wchar_t text[256] = {};
  int length = ::GetWindowTextW(window, text, 256);
  return std::wstring(text, length > 0 ? length : 0);
}

SIZE textExtent(HWND window, const std::wstring& text) {
  HDC dc = ::GetDC(window);
  HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(window, WM_GETFONT, 0, 0)));
  SIZE extent{};
  ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
  ::SelectObject(dc, old);
  ::ReleaseDC(window, dc);
  return extent;
}

using DpiTest = MainDialogTest;

TEST_F(DpiTest, RunsAtTheDpiItWasMeantFor) {
  const char* expected = std::getenv("CHROMARK_EXPECT_DPI");
  ASSERT_NE(expected, nullptr) << "CHROMARK_EXPECT_DPI is not set";
  EXPECT_EQ(fw::dpiOf(dialog.GetSafeHwnd()), static_cast<UINT>(std::atoi(expected)));
}

TEST_F(DpiTest, TheHelpTipsTextKeepsMarginsThatGrowWithTheDpi) {
  // The edit box's help text.
  HWND tip = restOn(IDC_SOURCE_EDIT);
  ASSERT_TRUE(::IsWindowVisible(tip));
  const Pixels shot(tip);
  const COLORREF background = shot(1, 1);

  // The same text drawn by DrawText alone at the origin of a bitmap, in the
  // tip's font and with the tip's flags: where its ink starts there is where
  // the tip's text box starts, whatever the glyphs' own bearings.
  const std::wstring text = L"내용을 입력후, \"HTML로 변환\" 버튼을\n클릭해주세요";
  const UINT flags = DT_WORDBREAK | DT_EXPANDTABS | DT_EXTERNALLEADING | DT_NOPREFIX;
  HDC screen = ::GetDC(nullptr);
  HDC memory = ::CreateCompatibleDC(screen);
  HBITMAP bitmap = ::CreateCompatibleBitmap(screen, shot.width, shot.height);
  ::ReleaseDC(nullptr, screen);
  HGDIOBJ oldBitmap = ::SelectObject(memory, bitmap);
  HGDIOBJ oldFont = ::SelectObject(memory, reinterpret_cast<HFONT>(dialog.toolTip().SendMessage(WM_GETFONT)));
  RECT all{0, 0, shot.width, shot.height};
  HBRUSH brush = ::CreateSolidBrush(background);
  ::FillRect(memory, &all, brush);
  ::DeleteObject(brush);
  ::SetBkMode(memory, TRANSPARENT);
  const int textWidth = shot.width - fw::scaleToDpi(2, fw::dpiOf(tip)) - fw::scaleToDpi(3, fw::dpiOf(tip));
  RECT measured{0, 0, textWidth, 0};
  ::DrawTextW(memory, text.c_str(), static_cast<int>(text.size()), &measured, flags | DT_CALCRECT);
  RECT box{0, 0, shot.width, shot.height};
  ::DrawTextW(memory, text.c_str(), static_cast<int>(text.size()), &box, flags);
  std::vector<COLORREF> reference;
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) reference.push_back(::GetPixel(memory, x, y));
  }
  ::SelectObject(memory, oldFont);
  ::SelectObject(memory, oldBitmap);
  ::DeleteObject(bitmap);
  ::DeleteDC(memory);

  const RECT inside{1, 1, shot.width - 1, shot.height - 1};  // within the black frame
  const RECT ink = shot.bounds(inside, [&](int x, int y) { return shot(x, y) != background; });
  const RECT alone = shot.bounds(RECT{0, 0, shot.width, shot.height}, [&](int x, int y) {
    return reference[static_cast<size_t>(y) * shot.width + x] != background;
  });
  ASSERT_LE(ink.left, ink.right) << "the tip shows no text";
  ASSERT_LE(alone.left, alone.right);
  const UINT dpi = fw::dpiOf(tip);
  // 2 pixels left and above at 96 DPI, 3 right and below, all scaled; the
  // box is as tall as its text and the two margins.
  EXPECT_EQ(ink.left - alone.left, fw::scaleToDpi(2, dpi)) << "left margin at " << dpi;
  EXPECT_EQ(ink.top - alone.top, fw::scaleToDpi(2, dpi)) << "top margin at " << dpi;
  EXPECT_EQ(shot.height - measured.bottom, fw::scaleToDpi(2, dpi) + fw::scaleToDpi(3, dpi)) << "height at " << dpi;
}

TEST_F(DpiTest, NoCaptionIsCutOffByItsControl) {
  struct Caption {
    int id;
    int beside;  // pixels the control draws beside its text (a radio button's circle)
  };
  const int circle = ::GetSystemMetrics(SM_CXMENUCHECK);
  const Caption captions[] = {
      {IDOK, 0},
      {IDCANCEL, 0},
      {IDC_OPEN_FILES, 0},
      {IDC_ABOUT_BUTTON, 0},
      {IDC_SELECT_ALL, 0},
      {IDC_CLOSE_FILES, 0},
      {IDC_CONVERT_TEXT, 0},
      {IDC_MODE_FILES, circle},
      {IDC_MODE_TYPED, circle},
      {IDC_LANG_JAVA, circle},
      {IDC_LANG_CPP, circle},
  };
  for (const Caption& caption : captions) {
    HWND control = item(caption.id);
    RECT client{};
    ::GetClientRect(control, &client);
    const SIZE extent = textExtent(control, wideText(control));
    EXPECT_LE(extent.cx + caption.beside, client.right) << caption.id;
    EXPECT_LE(extent.cy, client.bottom) << caption.id;
  }
  // The two group boxes' titles stand on their top edge.
  for (HWND child = ::GetWindow(dialog.GetSafeHwnd(), GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    if ((::GetWindowLongW(child, GWL_STYLE) & BS_TYPEMASK) != BS_GROUPBOX || ::GetDlgCtrlID(child) != -1) continue;
    RECT client{};
    ::GetClientRect(child, &client);
    EXPECT_LE(textExtent(child, wideText(child)).cx, client.right) << narrow(wideText(child));
  }
}

TEST_F(DpiTest, TheAboutButtonsFocusRectangleStaysClearOfItsCaption) {
  HWND about = item(IDC_ABOUT_BUTTON);
  ::SetFocus(about);
  ::SendMessageW(about, WM_UPDATEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
  pump();
  ASSERT_EQ(::GetFocus(), about);
  const Pixels shot(about);
  // The caption and the focus rectangle's dots are dark; the button's face
  // and the inner half of its raised edge are light. The outer half, black
  // on two sides, is left out.
  auto ink = [&](int x, int y) {
    const COLORREF c = shot(x, y);
    return GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 0x60;
  };
  const RECT within{1, 1, shot.width - 1, shot.height - 1};
  // The focus rectangle's lines are the rows and columns dotted from end to
  // end: ink and face take turns at nearly every pixel, as no caption does.
  auto dottedRow = [&](int y) {
    int turns = 0;
    for (int x = within.left; x + 1 < within.right; ++x) turns += ink(x, y) != ink(x + 1, y);
    return turns >= (within.right - within.left) * 3 / 4;
  };
  auto dottedColumn = [&](int x) {
    int turns = 0;
    for (int y = within.top; y + 1 < within.bottom; ++y) turns += ink(x, y) != ink(x, y + 1);
    return turns >= (within.bottom - within.top) * 3 / 4;
  };
  RECT cue{within.right, within.bottom, within.left - 1, within.top - 1};
  for (int y = within.top; y < within.bottom; ++y) {
    if (!dottedRow(y)) continue;
    cue.top = std::min<LONG>(cue.top, y);
    cue.bottom = std::max<LONG>(cue.bottom, y);
  }
  for (int x = within.left; x < within.right; ++x) {
    if (!dottedColumn(x)) continue;
    cue.left = std::min<LONG>(cue.left, x);
    cue.right = std::max<LONG>(cue.right, x);
  }
  ASSERT_TRUE(cue.left < cue.right && cue.top < cue.bottom) << "no focus rectangle drawn";
  // The caption: the ink that is not on the focus lines.
  const RECT caption = shot.bounds(within, [&](int x, int y) {
    return ink(x, y) && x != cue.left && x != cue.right && y != cue.top && y != cue.bottom;
  });
  ASSERT_LE(caption.left, caption.right) << "no caption drawn";
  // At least a pixel of the face between the two on every side.
  const UINT dpi = fw::dpiOf(about);
  EXPECT_GT(caption.left, cue.left + 1) << "left, at " << dpi << " DPI";
  EXPECT_LT(caption.right, cue.right - 1) << "right, at " << dpi << " DPI";
  EXPECT_GT(caption.top, cue.top + 1) << "top, at " << dpi << " DPI";
  EXPECT_LT(caption.bottom, cue.bottom - 1) << "bottom, at " << dpi << " DPI";
  // Without the focus it looks as the dialog made it: the dialog's font.
  ::SetFocus(item(IDCANCEL));
  pump();
  EXPECT_EQ(::SendMessageW(about, WM_GETFONT, 0, 0), ::SendMessageW(dialog.GetSafeHwnd(), WM_GETFONT, 0, 0));
}

// Dragged onto a monitor of another DPI, both dialogs take the place and size
// that Windows suggests, and the help texts go with their controls wherever
// the dialog manager has laid them out for the new DPI (moved by hand here:
// Wine lays nothing out again).
TEST_F(DpiTest, ADpiChangeTakesTheSuggestedPlaceAndTheHelpTextsFollowTheirControls) {
  RECT start{};
  ::GetWindowRect(dialog.GetSafeHwnd(), &start);
  HWND edit = item(IDC_SOURCE_EDIT);
  ::SetWindowPos(edit, nullptr, 20, 30, 200, 150, SWP_NOZORDER | SWP_NOACTIVATE);
  RECT suggested{start.left + 10, start.top + 20, start.right + 40, start.bottom + 30};
  const UINT dpi = fw::dpiOf(dialog.GetSafeHwnd()) * 3 / 2;
  dialog.SendMessage(WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
  RECT now{};
  ::GetWindowRect(dialog.GetSafeHwnd(), &now);
  EXPECT_TRUE(::EqualRect(&now, &suggested));
  ToolDescriptor descriptor{};
  descriptor.cbSize = sizeof descriptor;
  ASSERT_TRUE(dialog.toolTip().getToolInfo(&descriptor, fw::Window::FromHandle(edit), 0));
  RECT control{};
  ::GetWindowRect(edit, &control);
  ::MapWindowPoints(nullptr, dialog.GetSafeHwnd(), reinterpret_cast<POINT*>(&control), 2);
  EXPECT_TRUE(::EqualRect(&descriptor.rect, &control));

  RECT aboutSuggested{};
  RECT aboutNow{};
  ModalWatcher watcher("About Chromark", [&](HWND about) {
    ::GetWindowRect(about, &aboutSuggested);
    ::OffsetRect(&aboutSuggested, 15, 25);
    aboutSuggested.right += 30;
    ::SendMessageW(about, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&aboutSuggested));
    ::GetWindowRect(about, &aboutNow);
  });
  dialog.SendMessage(WM_SYSCOMMAND, IDM_ABOUTBOX, 0);
  EXPECT_TRUE(watcher.finish());
  EXPECT_TRUE(::EqualRect(&aboutNow, &aboutSuggested));
}

}  // namespace
}  // namespace ui_test
