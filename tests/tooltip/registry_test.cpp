// The tip window itself and its tools: registration, the descriptor that
// callers read and write, and finding the tool under a point.
#include <cstring>

#include "tip_fixture.h"

namespace tiptest {
namespace {

using RegistryTest = TipTest;

// Maps both corners of the control's screen rectangle into the host's client coordinates, the
// frame in which tool rectangles are stored and compared.
RECT windowRectInHost(HWND control, HWND host) {
  RECT r{};
  ::GetWindowRect(control, &r);
  ::MapWindowPoints(nullptr, host, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// EqualRect returns a BOOL, so it is turned into a plain bool for EXPECT_TRUE.
bool sameRect(const RECT& a, const RECT& b) { return ::EqualRect(&a, &b) != FALSE; }

// Right after create the window must be hidden, owned by the host, a topmost popup, of a class
// with saved bits and one shared device context, and have no class background brush.
TEST_F(RegistryTest, CreateMakesAHiddenTopmostPopupOwnedByTheParent) {
  HWND hwnd = tip.GetSafeHwnd();
  ASSERT_TRUE(::IsWindow(hwnd));
  EXPECT_FALSE(::IsWindowVisible(hwnd));
  EXPECT_EQ(::GetWindow(hwnd, GW_OWNER), host.GetSafeHwnd());
  // Only WS_CLIPSIBLINGS is allowed beside WS_POPUP, so the window has no border, no caption and
  // no WS_VISIBLE at creation.
  EXPECT_EQ(static_cast<DWORD>(::GetWindowLongPtrA(hwnd, GWL_STYLE)) & ~WS_CLIPSIBLINGS, DWORD{WS_POPUP});
  EXPECT_TRUE(::GetWindowLongPtrA(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_EQ(::GetClassLongPtrA(hwnd, GCL_STYLE), ULONG_PTR{CS_SAVEBITS | CS_CLASSDC});
  EXPECT_EQ(::GetClassLongPtrA(hwnd, GCLP_HBRBACKGROUND), ULONG_PTR{0});
  EXPECT_EQ(tip.GetWindowText(), "");
  // A second create keeps the one window.
  EXPECT_FALSE(tip.create(&host));
  // The refused second create must leave the first handle in place rather than replace or drop it.
  EXPECT_EQ(tip.GetSafeHwnd(), hwnd);
}

// The object is never created, so these are the constructor's values; margins of 2 on the left and
// top and 3 on the right and bottom add 2 + 3 = 5 to each size that calcTextRect reports in the
// rendering tests.
TEST_F(RegistryTest, StartingSettings) {
  ToolTipWindow fresh;
  EXPECT_EQ(fresh.GetSafeHwnd(), nullptr);
  EXPECT_TRUE(sameRect(fresh.margins, RECT{2, 2, 3, 3}));
  EXPECT_EQ(fresh.defaultWidth, 0);
  EXPECT_EQ(fresh.cursorOffset.x, 0);
  // The tip opens 20 pixels below the pointer and level with it, as the placement tests check with
  // cursor.y + 20.
  EXPECT_EQ(fresh.cursorOffset.y, 20);
  EXPECT_EQ(fresh.initialDelay, 500);
  EXPECT_EQ(fresh.pollInterval, 500);
  EXPECT_EQ(fresh.autoPopTime, 5000u);
  EXPECT_EQ(fresh.active, 1);
  EXPECT_EQ(fresh.defaultBackColor, 0xFF000000u);
  EXPECT_EQ(fresh.defaultTextColor, 0xFF000000u);
  EXPECT_EQ(Probe::drawTextFlags(fresh), 0xA50u);
  // Before any pointer movement no tool is current and the tip is not marked hidden.
  EXPECT_EQ(Probe::currentTool(fresh), nullptr);
  EXPECT_FALSE(Probe::hidden(fresh));
}

// A tool is registered so that destruction runs with a non-empty list; the window must be gone
// once the object leaves its scope at the closing brace.
TEST_F(RegistryTest, DestroyingTheObjectDestroysTheWindow) {
  HWND hwnd;
  {
    ToolTipWindow local;
    ASSERT_TRUE(local.create(&host));
    ASSERT_TRUE(local.addTool(win(buttonA), "text", nullptr, 0));
    hwnd = local.GetSafeHwnd();
    ASSERT_TRUE(::IsWindow(hwnd));
  }
  EXPECT_FALSE(::IsWindow(hwnd));
}

TEST_F(RegistryTest, AddToolStartsFromTheDefaults) {
  tip.defaultWidth = 150;
  tip.defaultTextColor = RGB(1, 2, 3);
  tip.defaultBackColor = RGB(4, 5, 6);
  ASSERT_TRUE(tip.addTool(win(buttonA), "some help", nullptr, 7));
  tip.defaultWidth = 0;  // later changes reach only later tools

  ToolDescriptor d{};
  // The tool took the width and both colours at the moment of addTool, so resetting defaultWidth
  // to 0 afterwards must still read back 150.
  ASSERT_TRUE(tip.getToolInfo(&d, win(buttonA), 7));
  // getToolInfo fills cbSize itself, though d started zeroed; addTool sets no flags and no lParam,
  // and hinst is the running program's module.
  EXPECT_EQ(d.cbSize, sizeof(ToolDescriptor));
  EXPECT_EQ(d.uFlags, 0u);
  EXPECT_EQ(d.hwnd, buttonA);
  EXPECT_EQ(d.uId, UINT_PTR{7});
  EXPECT_EQ(d.hinst, ::GetModuleHandleA(nullptr));
  EXPECT_STREQ(d.lpszText, "some help");
  EXPECT_EQ(d.lParam, LPARAM{0});
  EXPECT_EQ(d.width, 150);
  EXPECT_EQ(d.textColor, RGB(1, 2, 3));
  EXPECT_EQ(d.backColor, RGB(4, 5, 6));
}

// A null window is refused and leaves no tool behind, while a null text is stored as the empty
// string rather than as a null pointer.
TEST_F(RegistryTest, AddToolRefusesANullWindowAndTakesANullTextAsEmpty) {
  EXPECT_FALSE(tip.addTool(nullptr, "text", nullptr, 0));
  EXPECT_EQ(tip.findTool(nullptr, 0), nullptr);
  ASSERT_TRUE(tip.addTool(win(buttonA), nullptr, nullptr, 0));
  ToolDescriptor d{};
  ASSERT_TRUE(tip.getToolInfo(&d, win(buttonA), 0));
  EXPECT_STREQ(d.lpszText, "");
}

// Every writable field is changed, then the read descriptor is written back unchanged; that second
// write passes setToolInfo a pointer into the tool's own text, so the copy must survive source and
// destination being the same string.
TEST_F(RegistryTest, ADescriptorReadAndWrittenBackLeavesTheToolAsItWas) {
  ASSERT_TRUE(tip.addTool(win(buttonA), "original", nullptr, 0));
  ToolDescriptor d{};
  ASSERT_TRUE(tip.getToolInfo(&d, win(buttonA), 0));
  d.uFlags = TTF_SUBCLASS;
  d.rect = RECT{1, 2, 30, 40};
  d.lParam = 0x1234;
  d.width = 99;
  d.textColor = RGB(10, 20, 30);
  d.backColor = RGB(40, 50, 60);
  char text[] = "changed";
  d.lpszText = text;
  tip.setToolInfo(&d);

  ToolDescriptor before{};
  ASSERT_TRUE(tip.getToolInfo(&before, win(buttonA), 0));
  const char* stored = before.lpszText;
  EXPECT_NE(stored, text);   // the tool keeps its own copy
  tip.setToolInfo(&before);  // the descriptor points into the tool's own text
  ToolDescriptor after{};
  ASSERT_TRUE(tip.getToolInfo(&after, win(buttonA), 0));

  EXPECT_STREQ(after.lpszText, "changed");
  // The text pointers are cleared before memcmp because the two reads may point at different
  // storage while holding the same words.
  after.lpszText = before.lpszText = nullptr;
  EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
  EXPECT_EQ(after.uFlags, UINT{TTF_SUBCLASS});
  EXPECT_TRUE(sameRect(after.rect, RECT{1, 2, 30, 40}));
  EXPECT_EQ(after.lParam, LPARAM{0x1234});
  EXPECT_EQ(after.width, 99);
  EXPECT_EQ(after.textColor, RGB(10, 20, 30));
  EXPECT_EQ(after.backColor, RGB(40, 50, 60));
}

// Only textColor changes; the background colour, the text and the rectangle that addTool took from
// the whole window must come back as they were.
TEST_F(RegistryTest, ATextColourSetThroughTheDescriptorKeepsEverythingElse) {
  ASSERT_TRUE(tip.addTool(win(buttonA), "blue words", nullptr, 0));
  ToolDescriptor d{};
  d.cbSize = sizeof d;
  ASSERT_TRUE(tip.getToolInfo(&d, win(buttonA), 0));
  d.textColor = 0x00FF0000;
  tip.setToolInfo(&d);

  ToolDescriptor after{};
  ASSERT_TRUE(tip.getToolInfo(&after, win(buttonA), 0));
  EXPECT_EQ(after.textColor, COLORREF{0x00FF0000});
  EXPECT_EQ(after.backColor, ToolTipWindow::kSystemTipColor);
  EXPECT_STREQ(after.lpszText, "blue words");
  EXPECT_TRUE(sameRect(after.rect, windowRectInHost(buttonA, host.GetSafeHwnd())));
}

// LPSTR_TEXTCALLBACKA is a marker value, not text, and getToolInfo hands the same value back; a
// real string is then copied in, and setting the marker again switches back and empties the stored
// text.
TEST_F(RegistryTest, ACallbackToolReportsTheCallbackUntilItIsGivenAString) {
  ASSERT_TRUE(tip.addTool(win(buttonA), LPSTR_TEXTCALLBACKA, nullptr, 0));
  ToolDescriptor d{};
  ASSERT_TRUE(tip.getToolInfo(&d, win(buttonA), 0));
  EXPECT_EQ(d.lpszText, LPSTR_TEXTCALLBACKA);

  char text[] = "now stored";
  d.lpszText = text;
  tip.setToolInfo(&d);
  text[0] = 'X';  // the caller's buffer is not the tool's
  ASSERT_TRUE(tip.getToolInfo(&d, win(buttonA), 0));
  EXPECT_NE(d.lpszText, text);
  EXPECT_STREQ(d.lpszText, "now stored");

  d.lpszText = LPSTR_TEXTCALLBACKA;
  tip.setToolInfo(&d);
  ASSERT_TRUE(tip.getToolInfo(&d, win(buttonA), 0));
  EXPECT_EQ(d.lpszText, LPSTR_TEXTCALLBACKA);
  EXPECT_EQ(toolOf(buttonA)->text, "");
}

// setToolInfo looks the tool up by window and id; a descriptor matching neither is dropped
// silently and creates no tool.
TEST_F(RegistryTest, SetToolInfoForAnUnknownToolChangesNothing) {
  ASSERT_TRUE(tip.addTool(win(buttonA), "A", nullptr, 0));
  ToolDescriptor before{};
  ASSERT_TRUE(tip.getToolInfo(&before, win(buttonA), 0));

  ToolDescriptor stranger = before;
  stranger.uId = 5;  // no tool has this id on A
  stranger.width = 77;
  tip.setToolInfo(&stranger);
  stranger = before;
  stranger.hwnd = buttonB;  // nor any on B
  stranger.width = 77;
  tip.setToolInfo(&stranger);

  ToolDescriptor after{};
  ASSERT_TRUE(tip.getToolInfo(&after, win(buttonA), 0));
  EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
  EXPECT_EQ(tip.findTool(win(buttonA), 5), nullptr);
  EXPECT_EQ(tip.findTool(win(buttonB), 0), nullptr);
}

// Filling with 0xAB makes any write visible; each miss (an unknown id, an unregistered window, a
// null window) returns false and leaves every byte.
TEST_F(RegistryTest, GetToolInfoForAnUnknownToolLeavesTheDescriptorAlone) {
  ASSERT_TRUE(tip.addTool(win(buttonA), "A", nullptr, 0));
  ToolDescriptor d;
  std::memset(&d, 0xAB, sizeof d);
  ToolDescriptor untouched = d;
  EXPECT_FALSE(tip.getToolInfo(&d, win(buttonA), 1));
  EXPECT_FALSE(tip.getToolInfo(&d, win(buttonB), 0));
  EXPECT_FALSE(tip.getToolInfo(&d, nullptr, 0));
  EXPECT_EQ(std::memcmp(&d, &untouched, sizeof d), 0);
}

TEST_F(RegistryTest, AToolWithoutARectangleCoversTheWholeWindowBorderIncluded) {
  // With no rectangle given, the tool covers the window rectangle, border included; the right and
  // bottom edges are exclusive, so {299, 59} is the last pixel inside {200, 20, 300, 60}.
  HWND list = host.addChild("LISTBOX", "", WS_BORDER | LBS_NOINTEGRALHEIGHT, RECT{200, 20, 300, 60}, 103);
  ASSERT_TRUE(tip.addTool(win(list), "list", nullptr, 0));
  RECT client{};
  ::GetClientRect(list, &client);
  RECT whole = windowRectInHost(list, host.GetSafeHwnd());
  EXPECT_TRUE(sameRect(toolOf(list)->rect, whole));
  EXPECT_TRUE(sameRect(whole, RECT{200, 20, 300, 60}));
  EXPECT_LT(client.right, 100);  // the border is really there, and inside the tool

  // The border pixel itself finds the tool.
  EXPECT_EQ(tip.toolFromPoint({200, 20}), toolOf(list));
  EXPECT_EQ(tip.toolFromPoint({299, 59}), toolOf(list));
}

// A given rectangle is in the control's client coordinates, offset by the client origin inside the
// border; with a one-pixel border, an origin of (201, 21) gives {201, 21, 211, 31}.
TEST_F(RegistryTest, AGivenRectangleIsTakenFromTheControlsClientArea) {
  HWND list = host.addChild("LISTBOX", "", WS_BORDER | LBS_NOINTEGRALHEIGHT, RECT{200, 20, 300, 60}, 103);
  RECT inner{0, 0, 10, 10};
  ASSERT_TRUE(tip.addTool(win(list), "list", &inner, 0));
  POINT origin{0, 0};
  ::MapWindowPoints(list, host.GetSafeHwnd(), &origin, 1);
  EXPECT_GT(origin.x, 200);  // past the border
  EXPECT_TRUE(sameRect(toolOf(list)->rect, RECT{origin.x, origin.y, origin.x + 10, origin.y + 10}));
}

// Both rectangles lie on buttonA, yet {100, 35} finds nothing: once the point falls on a window,
// only that window's first tool is tried.
TEST_F(RegistryTest, OnlyTheFirstToolOnAWindowIsFoundByPointing) {
  RECT left{0, 0, 60, 30};
  RECT right{60, 0, 120, 30};
  ASSERT_TRUE(tip.addTool(win(buttonA), "left", &left, 0));
  ASSERT_TRUE(tip.addTool(win(buttonA), "right", &right, 1));
  EXPECT_EQ(tip.toolFromPoint({30, 35}), toolOf(buttonA, 0));
  EXPECT_EQ(tip.toolFromPoint({100, 35}), nullptr);
  // Both are registered and can be read.
  EXPECT_NE(toolOf(buttonA, 1), nullptr);
}

// Disabling A and hiding B removes neither tool from pointing by position.
TEST_F(RegistryTest, ADisabledOrHiddenControlIsStillFound) {
  addTools();
  ::EnableWindow(buttonA, FALSE);
  EXPECT_EQ(tip.toolFromPoint(centreOf(kPlaceA)), toolA);
  EXPECT_EQ(tip.controlFromPoint(centreOf(kPlaceA))->GetSafeHwnd(), buttonA);
  ::ShowWindow(buttonB, SW_HIDE);
  EXPECT_EQ(tip.toolFromPoint(centreOf(kPlaceB)), toolB);
}

// The tool belongs to the group, but hitTest starts from the inner child and still reports the
// group's tool, so the search climbs from the given window up to a registered ancestor.
TEST_F(RegistryTest, AToolOnAnAncestorCoversItsChildren) {
  HWND group = host.addChild("STATIC", "", 0, RECT{200, 100, 380, 200}, 104);
  HWND inner = ::CreateWindowExA(0, "BUTTON", "inner", WS_CHILD | WS_VISIBLE, 10, 10, 60, 30, group, nullptr,
                                 ::GetModuleHandleA(nullptr), nullptr);
  ASSERT_TRUE(inner);
  ASSERT_TRUE(tip.addTool(win(group), "group", nullptr, 0));
  ToolDescriptor d{};
  EXPECT_TRUE(tip.hitTest(win(inner), {215, 115}, &d));
  EXPECT_EQ(d.hwnd, group);
  EXPECT_EQ(tip.toolFromPoint({215, 115}), toolOf(group));
}

// With {0, 0, 10, 10} on A, A's centre misses the rectangle, yet d is filled with A's tool; a null
// descriptor is allowed.
TEST_F(RegistryTest, HitTestFillsTheDescriptorEvenWhenThePointMisses) {
  RECT small{0, 0, 10, 10};
  ASSERT_TRUE(tip.addTool(win(buttonA), "small", &small, 0));
  ToolDescriptor d{};
  EXPECT_FALSE(tip.hitTest(win(buttonA), centreOf(kPlaceA), &d));
  EXPECT_EQ(d.hwnd, buttonA);
  EXPECT_STREQ(d.lpszText, "small");
  EXPECT_EQ(d.cbSize, sizeof(ToolDescriptor));
  EXPECT_TRUE(tip.hitTest(win(buttonA), {25, 25}, nullptr));
  // The point must also lie on the tool's window, not just in its rectangle.
  EXPECT_FALSE(tip.hitTest(win(buttonA), centreOf(kPlaceB), nullptr));
}

// B has no tool and a null window names none, so d keeps every byte.
TEST_F(RegistryTest, HitTestWithoutAToolLeavesTheDescriptorAlone) {
  ASSERT_TRUE(tip.addTool(win(buttonA), "A", nullptr, 0));
  ToolDescriptor d;
  std::memset(&d, 0xAB, sizeof d);
  ToolDescriptor untouched = d;
  EXPECT_FALSE(tip.hitTest(win(buttonB), centreOf(kPlaceB), &d));
  EXPECT_FALSE(tip.hitTest(nullptr, centreOf(kPlaceA), &d));
  EXPECT_EQ(std::memcmp(&d, &untouched, sizeof d), 0);
}

// The tool keeps the rectangle from addTool (kPlaceA) and pointing also needs the control to be
// under the point, so only where the old and new places overlap do both hold.
TEST_F(RegistryTest, AMovedControlIsLookedForAtItsOldPlace) {
  addTools();
  // Half a button to the right: only where old and new places overlap does
  // pointing still find the tool.
  ::MoveWindow(buttonA, kPlaceA.left + 60, kPlaceA.top, 120, 30, TRUE);
  EXPECT_EQ(tip.toolFromPoint({100, 35}), toolA);    // old and new
  EXPECT_EQ(tip.toolFromPoint({160, 35}), nullptr);  // new only
  EXPECT_EQ(tip.toolFromPoint({40, 35}), nullptr);   // old only: nobody's there
  EXPECT_TRUE(sameRect(toolA->rect, kPlaceA));
}

// The covering top-level window hides the control, so controlFromPoint goes by what is actually on
// screen at the point; once the cover is destroyed, A is found again.
TEST_F(RegistryTest, NothingIsFoundThroughAWindowThatCoversTheParent) {
  addTools();
  POINT point = centreOf(kPlaceA);
  ASSERT_EQ(tip.toolFromPoint(point), toolA);
  POINT screen = screenPoint(point);
  HostWindow cover;
  ASSERT_TRUE(cover.create(screen.x - 5, screen.y - 5, 10, 10));
  EXPECT_EQ(tip.controlFromPoint(point), nullptr);
  EXPECT_EQ(tip.toolFromPoint(point), nullptr);
  cover.DestroyWindow();
  EXPECT_EQ(tip.toolFromPoint(point), toolA);
  // The parent's own client area is no control.
  EXPECT_EQ(tip.controlFromPoint(kNowhere), nullptr);
}

}  // namespace
}  // namespace tiptest
