// The main dialog's help texts: which controls explain themselves, with what
// words and in what colour, and how their tips come and go in the real dialog
// as the pointer rests on a control and the user types.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>

#include "tip_fixture.h"
#include "ui/control_ids.h"
#include "ui/main_dialog.h"

namespace {

constexpr COLORREF kBlue = 0x00FF0000;

struct HelpText {
  int id;
  const char* text;
  bool blue;
};

// In the order of registration.
const HelpText kHelpTexts[] = {
    {IDC_SOURCE_EDIT, "내용을 입력후, \"HTML로 변환\" 버튼을\n클릭해주세요", true},
    {IDC_CONVERT_TEXT, "에디트 박스에 입력한 내용을 HTML형식으로 변환하여 \n웹페이지에 보여줍니다.", true},
    {IDC_FILE_LIST,
     "\"파일 열기\" 버튼을 클릭하여  HTML형식으로 변환하고\n 싶은 소스파일을 선택해주세요. \n** 여러개의 파일 "
     "선택가능합니다. **",
     true},
    {IDC_MODE_FILES, "소스파일을 읽어서, HTML파일을 생성합니다.", false},
    {IDC_MODE_TYPED, "사용자가 에디트박스에 입력한 내용을 \nHTML파일로 생성합니다.", false},
    {IDC_LANG_JAVA, "입력한 내용을 Java포맷으로 인지하여\n HTML파일을 생성합니다.", false},
    {IDC_LANG_CPP, "입력한 내용을 C/C++포맷으로 인지하여 \nHTML파일로 생성합니다.", false},
};

bool isBlueish(COLORREF c) { return GetBValue(c) > GetRValue(c) + 60 && GetBValue(c) > GetGValue(c) + 60; }

class HelpTextsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dialog.Create());
    pump();
  }
  void TearDown() override {
    if (dialog.GetSafeHwnd()) dialog.DestroyWindow();
    pump();
  }

  HWND item(int id) const { return ::GetDlgItem(dialog.GetSafeHwnd(), id); }
  ToolTipWindow& tip() { return dialog.toolTip(); }
  void pump() {
    while (dialog.PumpMessage()) {
    }
  }
  void click(int id) {
    ::SendMessageA(item(id), BM_CLICK, 0, 0);
    pump();
  }

  // The pointer comes to rest on the middle of a control. The move reaches
  // the window under the pointer (the dialog itself for a disabled control)
  // through the queue, as the pointer's own does, and the dialog's loop hands
  // it to the tip; then the rest time is up.
  void restOn(int id) {
    RECT r{};
    ::GetWindowRect(item(id), &r);
    POINT screen{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ::SetCursorPos(screen.x, screen.y);
    HWND under = ::WindowFromPoint(screen);
    POINT local = screen;
    ::ScreenToClient(under, &local);
    ::PostMessageA(under, WM_MOUSEMOVE, 0, MAKELPARAM(local.x, local.y));
    pump();
    tip().SendMessage(WM_TIMER, 1);
    pump();
  }

  bool tipVisible() { return ::IsWindowVisible(tip().GetSafeHwnd()) != FALSE; }
  RECT tipRect() {
    RECT r{};
    ::GetWindowRect(tip().GetSafeHwnd(), &r);
    return r;
  }
  int lineHeight() {
    TEXTMETRICA metrics{};
    HDC dc = ::GetDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HFONT>(tip().SendMessage(WM_GETFONT)));
    ::GetTextMetricsA(dc, &metrics);
    ::SelectObject(dc, old);
    ::ReleaseDC(nullptr, dc);
    return metrics.tmHeight + metrics.tmExternalLeading;
  }
  // Pixels inside the tip's frame: how many are blue, and how many are not
  // the background.
  struct Ink {
    int blue = 0;
    int written = 0;
    int inSystemColour = 0;  // exactly COLOR_INFOTEXT
  };
  Ink ink() {
    HWND hwnd = tip().GetSafeHwnd();
    ::UpdateWindow(hwnd);
    RECT client{};
    ::GetClientRect(hwnd, &client);
    HDC dc = ::GetDC(hwnd);
    Ink result;
    const COLORREF background = ::GetSysColor(COLOR_INFOBK);
    const COLORREF systemText = ::GetSysColor(COLOR_INFOTEXT);
    for (int y = 1; y < client.bottom - 1; ++y) {
      for (int x = 1; x < client.right - 1; ++x) {
        COLORREF c = ::GetPixel(dc, x, y);
        result.blue += isBlueish(c) ? 1 : 0;
        result.written += c != background ? 1 : 0;
        result.inSystemColour += c == systemText ? 1 : 0;
      }
    }
    ::ReleaseDC(hwnd, dc);
    return result;
  }
  std::string shownText() { return tip().getToolText(Probe::currentTool(tip())); }

  MainDialog dialog;
};

TEST_F(HelpTextsTest, SevenControlsExplainThemselves) {
  const auto& tools = Probe::tools(tip());
  ASSERT_EQ(tools.size(), std::size(kHelpTexts));
  for (size_t i = 0; i < tools.size(); ++i) {
    const HelpText& help = kHelpTexts[i];
    SCOPED_TRACE(help.id);
    EXPECT_EQ(tools[i]->window, item(help.id));

    ToolDescriptor d{};
    ASSERT_TRUE(tip().getToolInfo(&d, fw::Window::FromHandle(item(help.id)), 0));
    EXPECT_STREQ(d.lpszText, help.text);
    EXPECT_EQ(d.textColor, help.blue ? kBlue : ToolTipWindow::kSystemTipColor);
    EXPECT_EQ(d.backColor, ToolTipWindow::kSystemTipColor);
    EXPECT_EQ(d.width, 0);
    // The whole window of the control, border included.
    RECT whole{};
    ::GetWindowRect(item(help.id), &whole);
    ::MapWindowPoints(nullptr, dialog.GetSafeHwnd(), reinterpret_cast<POINT*>(&whole), 2);
    EXPECT_TRUE(::EqualRect(&d.rect, &whole));
  }
  EXPECT_TRUE(::IsWindow(tip().GetSafeHwnd()));
  EXPECT_EQ(::GetWindow(tip().GetSafeHwnd(), GW_OWNER), dialog.GetSafeHwnd());
  EXPECT_EQ(tip().active, 1);
}

TEST_F(HelpTextsTest, TheEditBoxExplainsItselfInTwoBlueLinesBelowThePointer) {
  restOn(IDC_SOURCE_EDIT);
  ASSERT_TRUE(tipVisible());
  EXPECT_EQ(shownText(), kHelpTexts[0].text);
  POINT cursor{};
  ::GetCursorPos(&cursor);
  RECT r = tipRect();
  EXPECT_EQ(r.left, cursor.x);
  EXPECT_EQ(r.top, cursor.y + 20);
  EXPECT_EQ(r.bottom - r.top, 2 * lineHeight() + 5);
  Ink seen = ink();
  EXPECT_GT(seen.blue, 20);
  HDC dc = ::GetDC(tip().GetSafeHwnd());
  EXPECT_EQ(::GetPixel(dc, 1, 1), ::GetSysColor(COLOR_INFOBK));
  EXPECT_EQ(::GetPixel(dc, 0, 0), RGB(0, 0, 0));
  ::ReleaseDC(tip().GetSafeHwnd(), dc);
}

TEST_F(HelpTextsTest, ARadioButtonExplainsItselfInTheSystemTipColour) {
  tiptest::ScopedSysColor infoText(COLOR_INFOTEXT, tiptest::kTestInfoText);
  for (int id : {IDC_LANG_JAVA, IDC_MODE_TYPED}) {
    SCOPED_TRACE(id);
    // Any key takes the last tip down, and a rest where no control explains
    // itself lets the next tip start afresh.
    ::PostMessageA(item(IDCANCEL), WM_KEYUP, VK_SHIFT, 0);
    pump();
    restOn(IDCANCEL);
    restOn(id);
    ASSERT_TRUE(tipVisible());
    Ink seen = ink();
    EXPECT_EQ(seen.blue, 0);
    EXPECT_GT(seen.written, 20);
    EXPECT_GT(seen.inSystemColour, 20);
  }
}

TEST_F(HelpTextsTest, TheFileListExplainsItselfInThreeLines) {
  click(IDC_MODE_FILES);
  ASSERT_TRUE(::IsWindowVisible(item(IDC_FILE_LIST)));
  restOn(IDC_FILE_LIST);
  ASSERT_TRUE(tipVisible());
  EXPECT_EQ(shownText(), kHelpTexts[2].text);
  RECT r = tipRect();
  EXPECT_EQ(r.bottom - r.top, 3 * lineHeight() + 5);
  EXPECT_GT(ink().blue, 20);
}

TEST_F(HelpTextsTest, TheDisabledConvertButtonStillExplainsItselfInFileMode) {
  click(IDC_MODE_FILES);
  ASSERT_FALSE(::IsWindowEnabled(item(IDC_CONVERT_TEXT)));
  restOn(IDC_CONVERT_TEXT);
  ASSERT_TRUE(tipVisible());
  EXPECT_EQ(shownText(), kHelpTexts[1].text);
  EXPECT_GT(ink().blue, 20);
}

TEST_F(HelpTextsTest, AKeyTakesTheTipDownAndStillReachesTheEditBox) {
  ::SetFocus(item(IDC_SOURCE_EDIT));  // the first focus empties the edit box
  pump();
  restOn(IDC_SOURCE_EDIT);
  ASSERT_TRUE(tipVisible());

  LPARAM scan = static_cast<LPARAM>(::MapVirtualKeyA('Q', MAPVK_VK_TO_VSC)) << 16;
  ::PostMessageA(item(IDC_SOURCE_EDIT), WM_KEYDOWN, 'Q', scan | 1);
  ::PostMessageA(item(IDC_SOURCE_EDIT), WM_KEYUP, 'Q', scan | 1 | (1LL << 30) | (1LL << 31));
  pump();

  EXPECT_FALSE(tipVisible());
  char text[16] = {};
  ::GetWindowTextA(item(IDC_SOURCE_EDIT), text, sizeof text);
  EXPECT_STREQ(text, "q");
}

}  // namespace
