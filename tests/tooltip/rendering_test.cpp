// What the tip shows and where: its text (stored, asked of the parent, or a
// string resource), the two pages of a text with a carriage return, its size,
// its place on the screen, and the pixels of the painted box.
#include <cstring>
#include <string>
#include <vector>

#include "tests/windows_test_support.h"
#include "tip_fixture.h"

namespace tiptest {
namespace {

// These ids must exist in the test program's string table; the 600-character string is cut to 511
// characters when read, as the callback cases expect.
constexpr UINT kResourceText = 7001;      // a Korean help text
constexpr UINT kLongResourceText = 7002;  // 600 characters
// An id with no string, for the missing-resource case.
constexpr UINT kMissingResource = 7999;
constexpr COLORREF kBlue = 0x00FF0000;

// The client area of a window, read back pixel by pixel after painting it.
class Snapshot : public test_support::WindowPixels {
 public:
  using WindowPixels::WindowPixels;

  static bool isBlack(COLORREF c) { return c == RGB(0, 0, 0); }
  // Blue must beat red and green by more than 60, which counts the pixels of blue text while
  // leaving out black, grey and the test's info text colour.
  static bool isBlueish(COLORREF c) { return GetBValue(c) > GetRValue(c) + 60 && GetBValue(c) > GetGValue(c) + 60; }
  template <class Pred>
  int count(RECT area, Pred pred) const {
    int n = 0;
    for (int y = std::max(0L, area.top); y < std::min<LONG>(height, area.bottom); ++y) {
      for (int x = std::max(0L, area.left); x < std::min<LONG>(width, area.right); ++x) n += pred(at(x, y)) ? 1 : 0;
    }
    return n;
  }
};

class RenderingTest : public TipTest {
 protected:
  // Each rendering test starts with the fixture's tools registered; CallbackTextTest replaces this
  // set-up.
  void SetUp() override {
    TipTest::SetUp();
    addTools();
  }

  // The tool's current descriptor is read and written back with only the text and colour changed,
  // so its rectangle, id and width stay.
  void setText(ToolInfo* tool, const char* text, COLORREF textColor = ToolTipWindow::kSystemTipColor) {
    ToolDescriptor d{};
    ASSERT_TRUE(tip.getToolInfo(&d, win(tool->window), tool->id));
    d.lpszText = const_cast<char*>(text);
    d.textColor = textColor;
    tip.setToolInfo(&d);
  }
  // The pointer rests on A until the tip comes up.
  void showA() {
    // One timer tick after the pointer comes to rest on A brings the tip up.
    moveTo(centreOf(kPlaceA));
    tick(1);
  }
  // A click inside the tip at (4, 4) in its client coordinates turns to the other page.
  void clickTip() { tip.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4)); }

  // What the tip's font says about the page pad and the text box.
  struct PadMetrics {
    SIZE pad;
    RECT textBox;
  };
  // pad is the extent of two spaces in the tip's font, the room a paged text gives its marker;
  // textBox insets the client area by 2 on the left and top and 3 on the right and bottom.
  PadMetrics padMetrics() {
    PadMetrics m{};
    HDC dc = ::GetDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HFONT>(tip.SendMessage(WM_GETFONT)));
    ::GetTextExtentPoint32A(dc, "  ", 2, &m.pad);
    ::SelectObject(dc, old);
    ::ReleaseDC(nullptr, dc);
    RECT client{};
    tip.GetClientRect(&client);
    m.textBox = {client.left + 2, client.top + 2, client.right - 3, client.bottom - 3};
    return m;
  }
  // Measures with the tip's own font on a screen device context, selecting the old object back
  // before release.
  SIZE extent(const char* text) {
    SIZE size{};
    HDC dc = ::GetDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HFONT>(tip.SendMessage(WM_GETFONT)));
    ::GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size);
    ::SelectObject(dc, old);
    ::ReleaseDC(nullptr, dc);
    return size;
  }
  int lineHeight() {
    TEXTMETRICA metrics{};
    HDC dc = ::GetDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HFONT>(tip.SendMessage(WM_GETFONT)));
    ::GetTextMetricsA(dc, &metrics);
    ::SelectObject(dc, old);
    ::ReleaseDC(nullptr, dc);
    // External leading is included, so four lines measure 4 * lineHeight() + 5 in calcTextRect.
    return metrics.tmHeight + metrics.tmExternalLeading;
  }
};

// Pieces are counted from 0 between separators; a negative or too large index gives "", and so
// does an empty piece, as in "A\r\rC" piece 1; "A\rB\rC" piece 2 is "C".
TEST(ExtractSegmentTest, Cases) {
  struct Case {
    const char* text;
    int n;
    const char* expected;
  } const cases[] = {
      {"A\rB", 0, "A"},        {"A\rB", 1, "B"},  {"A\rB", 2, ""}, {"A\rB", -1, ""},    {"\rB", 0, ""},
      {"\rB", 1, "B"},         {"A\r", 0, "A"},   {"A\r", 1, ""},  {"A\rB\rC", 2, "C"}, {"A\r\rC", 1, ""},
      {"no cut", 0, "no cut"}, {"no cut", 1, ""}, {"", 0, ""},     {"", 3, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToolTipWindow::extractSegment(c.text, c.n, '\r'), c.expected)
        << "segment " << c.n << " of \"" << c.text << "\"";
  }
  EXPECT_EQ(ToolTipWindow::extractSegment("a\nb\nc", 1, '\n'), "b");
}

TEST_F(RenderingTest, ACarriageReturnMakesTwoPages) {
  struct Case {
    const char* text;
    const char* first;
    const char* second;
  } const cases[] = {
      {"A\rB", "A  ", "  B"},
      {"A\rB\rC", "A  ", "  B"},  // C is never shown
      {"\rB", "  ", "  B"},
      {"A\r", "A  ", "  "},
  };
  // Each case first moves away, presses a key and moves away again, so the last tip is down and
  // the next rest starts afresh.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    setText(toolA, c.text);
    moveTo(kNowhere);
    relay(WM_KEYDOWN, 'X');
    moveTo(kNowhere);
    showA();
    ASSERT_TRUE(tipVisible());
    // The first page gets two spaces after it and the second two before it, the pad for the
    // marker; a third piece is never reached, and each click toggles between the two.
    EXPECT_TRUE(Probe::paged(tip));
    EXPECT_EQ(tip.getToolText(toolA), c.first);
    clickTip();
    EXPECT_TRUE(Probe::secondPage(tip));
    EXPECT_EQ(tip.getToolText(toolA), c.second);
    clickTip();
    EXPECT_FALSE(Probe::secondPage(tip));
    EXPECT_EQ(tip.getToolText(toolA), c.first);
  }
}

TEST_F(RenderingTest, LineFeedsAloneMakeOnePage) {
  setText(toolA, "one\ntwo");
  EXPECT_EQ(tip.getToolText(toolA), "one\ntwo");
  EXPECT_FALSE(Probe::paged(tip));
  // Only a carriage return makes pages; a null tool gives an empty text.
  EXPECT_EQ(tip.getToolText(nullptr), "");
}

// A page turn resizes the tip from its top-left corner: left and top stay, and only the right edge
// moves with the narrower page.
TEST_F(RenderingTest, TurningPagesKeepsTheTipsCorner) {
  setText(toolA, "The first page\rSecond");
  showA();
  RECT first = tipRect();
  clickTip();
  RECT second = tipRect();
  EXPECT_EQ(second.left, first.left);
  EXPECT_EQ(second.top, first.top);
  EXPECT_NE(second.right, first.right);  // "  Second" is narrower
}

TEST_F(RenderingTest, AutomaticWidthPutsEveryLineOnALineOfItsOwn) {
  // Measured with room for the page pad, so nothing wraps; DrawText then
  // trims the box to the widest line.
  const RECT r = tip.calcTextRect("ab\nlonger line\n\nx", 0);
  // The empty third line still counts, so four lines give 4 * lineHeight() + 5 in height, and the
  // widest line plus 2 + 3 gives the width.
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right, extent("longer line").cx + 5);
  EXPECT_EQ(r.bottom, 4 * lineHeight() + 5);
  const RECT paged = tip.calcTextRect("ab  ", 0);  // a first page keeps its pad
  EXPECT_EQ(paged.right, extent("ab  ").cx + 5);
}

// "three  " is the wrap width; the box stays within that width plus 5 and needs at least three
// lines.
TEST_F(RenderingTest, AFixedWidthWrapsAtWordBreaks) {
  const int width = extent("three  ").cx;
  const RECT r = tip.calcTextRect("one two three four five", width);
  EXPECT_LE(r.right, width + 5);
  EXPECT_GE(r.bottom, 3 * lineHeight() + 5);
  // A word wider than the width widens the box.
  const RECT wide = tip.calcTextRect("Supercalifragilistic", 10);
  EXPECT_EQ(wide.right, extent("Supercalifragilistic").cx + 5);
  EXPECT_EQ(wide.bottom, lineHeight() + 5);
}

// A one-pixel black frame runs along all four sides, and the snapshot being as wide as the window
// shows the window has no border of its own.
TEST_F(RenderingTest, TheBoxHasABlackFrameOnTheTipColour) {
  showA();
  ASSERT_TRUE(tipVisible());
  Snapshot shot(tip.GetSafeHwnd());
  RECT outer = tipRect();
  ASSERT_EQ(shot.width, outer.right - outer.left);  // no border of its own
  ASSERT_GT(shot.width, 10);
  for (int x = 0; x < shot.width; ++x) {
    ASSERT_TRUE(Snapshot::isBlack(shot.at(x, 0)) && Snapshot::isBlack(shot.at(x, shot.height - 1))) << x;
  }
  for (int y = 0; y < shot.height; ++y) {
    ASSERT_TRUE(Snapshot::isBlack(shot.at(0, y)) && Snapshot::isBlack(shot.at(shot.width - 1, y))) << y;
  }
  const COLORREF background = ::GetSysColor(COLOR_INFOBK);
  EXPECT_EQ(shot.at(1, 1), background);
  EXPECT_EQ(shot.at(shot.width - 2, shot.height - 2), background);
  EXPECT_EQ(shot.at(shot.width - 2, 1), background);
}

TEST_F(RenderingTest, TextColourFollowsTheTool) {
  // The info text colour is swapped for a known test colour, so text in the system tip colour can
  // be told by exact match.
  ScopedSysColor infoText(COLOR_INFOTEXT, kTestInfoText);
  ASSERT_EQ(::GetSysColor(COLOR_INFOTEXT), kTestInfoText);
  struct Case {
    const char* what;
    COLORREF textColor;
    bool blue;
    bool inSystemColour;
  } const cases[] = {{"blue tool", kBlue, true, false}, {"system colour", ToolTipWindow::kSystemTipColor, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    setText(toolA, "Some words here", c.textColor);
    // Moving away, a key and moving away again take the previous case's tip down before the next
    // rest.
    moveTo(kNowhere);
    relay(WM_KEYDOWN, 'X');
    moveTo(kNowhere);
    showA();
    ASSERT_TRUE(tipVisible());
    Snapshot shot(tip.GetSafeHwnd());
    RECT inside{1, 1, shot.width - 1, shot.height - 1};
    int blue = shot.count(inside, Snapshot::isBlueish);
    EXPECT_EQ(blue > 0, c.blue) << blue;
    int inSystemColour = shot.count(inside, [](COLORREF px) { return px == kTestInfoText; });
    EXPECT_EQ(inSystemColour > 0, c.inSystemColour) << inSystemColour;
    // Something is written either way, and the background stays the tip colour.
    int written = shot.count(inside, [](COLORREF px) { return px != ::GetSysColor(COLOR_INFOBK); });
    EXPECT_GT(written, 10);
    EXPECT_EQ(shot.at(1, 1), ::GetSysColor(COLOR_INFOBK));
  }
}

// The marker sits in the pad, one line tall at the top of the text box: on the right on the first
// page, on the left on the second.
TEST_F(RenderingTest, ThePageMarkerPointsToTheOtherPage) {
  // Blue words, so that the only black inside the frame is the marker.
  setText(toolA, "First page words\rSecond page words", kBlue);
  showA();
  ASSERT_TRUE(tipVisible());

  // The metrics are taken again on each call because the client area changes when the page turns.
  auto blackIn = [&](bool rightSide) {
    PadMetrics m = padMetrics();
    Snapshot shot(tip.GetSafeHwnd());
    RECT side = rightSide
                    ? RECT{m.textBox.right - m.pad.cx, m.textBox.top, m.textBox.right + 1, m.textBox.top + m.pad.cy}
                    : RECT{m.textBox.left, m.textBox.top, m.textBox.left + m.pad.cx, m.textBox.top + m.pad.cy};
    return shot.count(side, Snapshot::isBlack);
  };
  EXPECT_GT(blackIn(true), 0);
  EXPECT_EQ(blackIn(false), 0);

  clickTip();
  ASSERT_TRUE(Probe::secondPage(tip));
  EXPECT_GT(blackIn(false), 0);
  EXPECT_EQ(blackIn(true), 0);
}

// The tip's windows share one device context (a class DC), which keeps what is
// selected into it from one paint to the next; a paint, marker and all, puts
// back what it found, so the tip's font is never held there and goes when a
// new font replaces it.
TEST_F(RenderingTest, APaintLeavesTheSharedDeviceContextAsItFoundIt) {
  struct Selected {
    HGDIOBJ font, brush, pen;
    bool operator==(const Selected&) const = default;
  };
  auto selected = [&] {
    HDC dc = ::GetDC(tip.GetSafeHwnd());
    Selected now{::GetCurrentObject(dc, OBJ_FONT), ::GetCurrentObject(dc, OBJ_BRUSH), ::GetCurrentObject(dc, OBJ_PEN)};
    ::ReleaseDC(tip.GetSafeHwnd(), dc);
    return now;
  };
  const Selected before = selected();
  setText(toolA, "First page words\rSecond page words");
  showA();
  ASSERT_TRUE(tipVisible());
  ::UpdateWindow(tip.GetSafeHwnd());
  // After a real paint, with a two-page text and so a marker, the shared context holds the font,
  // brush and pen it held before.
  EXPECT_TRUE(selected() == before);

  const HGDIOBJ usedFont = reinterpret_cast<HGDIOBJ>(tip.SendMessage(WM_GETFONT));
  ASSERT_EQ(::GetObjectType(usedFont), static_cast<DWORD>(OBJ_FONT));
  // Doubling lfHeight of the system font gives a font different from the one in use.
  LOGFONTA other = *ToolTipWindow::getSystemFont();
  other.lfHeight *= 2;
  ASSERT_TRUE(tip.setLogFont(&other, FALSE));
  EXPECT_EQ(::GetObjectType(usedFont), 0u);
}

// The text is blue, so any black pixel inside the frame could only be a marker.
TEST_F(RenderingTest, AOnePageTipHasNoMarker) {
  setText(toolA, "Only one page", kBlue);
  showA();
  Snapshot shot(tip.GetSafeHwnd());
  EXPECT_EQ(shot.count({1, 1, shot.width - 1, shot.height - 1}, Snapshot::isBlack), 0);
}

class RightEdgeTest : public RenderingTest {
 protected:
  void SetUp() override {
    // The host starts 150 pixels from the screen's right edge, so the tip beside the pointer would
    // run past it.
    hostOrigin = {::GetSystemMetrics(SM_CXSCREEN) - 150, 100};
    RenderingTest::SetUp();
  }
};

// The tip moves left until its right edge is exactly the screen's width, keeping its measured
// width and its top 20 pixels below the pointer.
TEST_F(RightEdgeTest, ATipAtTheRightEdgeEndsExactlyThere) {
  setText(toolA, "A tip far too wide to fit beside the pointer");
  showA();
  ASSERT_TRUE(tipVisible());
  RECT r = tipRect();
  RECT size = tip.calcTextRect("A tip far too wide to fit beside the pointer", 0);
  EXPECT_EQ(r.right, ::GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(r.right - r.left, size.right);
  POINT cursor{};
  ::GetCursorPos(&cursor);
  EXPECT_GT(r.right - r.left, ::GetSystemMetrics(SM_CXSCREEN) - cursor.x);  // it really had to move
  EXPECT_EQ(r.top, cursor.y + 20);
}

class BottomEdgeTest : public RenderingTest {
 protected:
  void SetUp() override {
    // The host starts 60 pixels above the screen's foot, so there is no room for the tip below the
    // pointer.
    hostOrigin = {100, ::GetSystemMetrics(SM_CYSCREEN) - 60};
    RenderingTest::SetUp();
  }
};

// The tip goes above the control instead, its bottom on the control's top and its left still at
// the pointer.
TEST_F(BottomEdgeTest, ATipAtTheBottomSitsAboveItsControl) {
  showA();
  ASSERT_TRUE(tipVisible());
  RECT control{};
  ::GetWindowRect(buttonA, &control);
  RECT r = tipRect();
  RECT size = tip.calcTextRect("Tip of A", 0);
  EXPECT_EQ(r.bottom, control.top);
  EXPECT_EQ(r.bottom - r.top, size.bottom);
  POINT cursor{};
  ::GetCursorPos(&cursor);
  EXPECT_EQ(r.left, cursor.x);
}

// A tip 40 pixels wider than the screen keeps its full width; its left edge is held at 0 and the
// right edge runs past the screen.
TEST_F(RenderingTest, PlaceRectKeepsAWideTipsLeftEdgeOnTheScreen) {
  const int screenWidth = ::GetSystemMetrics(SM_CXSCREEN);
  RECT place = tip.placeRect({500, 100}, toolA, RECT{0, 0, screenWidth + 40, 30});
  EXPECT_EQ(place.left, 0);
  EXPECT_EQ(place.right, screenWidth + 40);
  EXPECT_EQ(place.top, 100);
}

// Two monitors, one of them left of the primary one and set higher, each with
// a task bar along its foot, in place of the one screen Wine has here.
struct FakeMonitor {
  // The whole monitor; the work area below leaves out a 40-pixel task bar at its foot, e.g. 1024 -
  // 984.
  RECT monitor;
  RECT work;
};
constexpr FakeMonitor kMonitors[] = {
    {{0, 0, 1280, 1024}, {0, 0, 1280, 984}},          // the primary one
    {{-1600, -200, 0, 1000}, {-1600, -200, 0, 960}},  // left of it
};

// The first monitor that holds the point gives its work area; a point on neither fails the test
// and falls back to the primary one.
RECT fakeWorkAreaAt(POINT point) {
  for (const FakeMonitor& m : kMonitors) {
    if (::PtInRect(&m.monitor, point)) return m.work;
  }
  ADD_FAILURE() << "no monitor at " << point.x << ", " << point.y;
  return kMonitors[0].work;
}

class TwoMonitors {
 public:
  // The fake lookup is installed for the object's lifetime and the previous one put back by the
  // destructor; copying is disabled so the restore happens once.
  TwoMonitors() : previous_(tooltip::setWorkAreaLookup(&fakeWorkAreaAt)) {}
  ~TwoMonitors() { tooltip::setWorkAreaLookup(previous_); }
  TwoMonitors(const TwoMonitors&) = delete;
  TwoMonitors& operator=(const TwoMonitors&) = delete;

 private:
  tooltip::WorkAreaLookup previous_;
};

TEST_F(RenderingTest, TheTipKeepsToTheWorkAreaOfTheMonitorItIsOn) {
  struct Case {
    const char* name;
    POINT point;
    SIZE size;
    // e.g. at {-100, 100} a 200-wide tip would end at 100, past the left monitor's edge at 0, so
    // it shifts to {-200, 100, 0, 130}.
    RECT place;  // {0, 0, 0, 0}: above the tool's window
    bool withTool = true;
  };
  const Case cases[] = {
      {"left monitor, clear of its edges", {-1000, 100}, {200, 30}, {-1000, 100, -800, 130}},
      {"left monitor, above the primary's top", {-1000, -150}, {200, 30}, {-1000, -150, -800, -120}},
      {"left monitor, at its right edge", {-100, 100}, {200, 30}, {-200, 100, 0, 130}},
      {"left monitor, wider than it", {-1000, 100}, {1700, 30}, {-1600, 100, 100, 130}},
      {"left monitor, at its task bar", {-1000, 950}, {200, 30}, {}},
      {"primary, at its right edge", {1200, 100}, {200, 30}, {1080, 100, 1280, 130}},
      {"primary, at its task bar", {500, 970}, {200, 30}, {}},
      // Too tall for below the pointer, and above the control it would start
      // above the monitor: it comes down to the work area's top.
      {"primary, a tall tip at its top", {500, 120}, {200, 900}, {500, 0, 700, 900}},
      {"left monitor, a tall tip at its top", {-1000, -150}, {200, 1150}, {-1000, -200, -800, 950}},
      {"primary, taller than its work area", {500, 120}, {200, 1100}, {500, 0, 700, 1100}},
      {"primary, at its task bar, no tool", {500, 970}, {200, 30}, {500, 954, 700, 984}, false},
  };
  TwoMonitors monitors;
  RECT control{};
  ::GetWindowRect(buttonA, &control);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RECT expected = c.place;
    // An empty expected place stands for "above the control": left at the pointer, bottom on the
    // control's top.
    if (::IsRectEmpty(&expected)) expected = {c.point.x, control.top - c.size.cy, c.point.x + c.size.cx, control.top};
    RECT place = tip.placeRect(c.point, c.withTool ? toolA : nullptr, RECT{0, 0, c.size.cx, c.size.cy});
    EXPECT_EQ(place.left, expected.left);
    EXPECT_EQ(place.top, expected.top);
    EXPECT_EQ(place.right, expected.right);
    EXPECT_EQ(place.bottom, expected.bottom);
  }
}

// With empty text, resting on A leaves the tip hidden.
TEST_F(RenderingTest, AnEmptyTextIsNeverShown) {
  setText(toolA, "");
  showA();
  EXPECT_FALSE(tipVisible());
}

class CallbackTextTest : public RenderingTest {
 protected:
  // RenderingTest's own set-up is skipped, so the only tool is a callback tool with id 5 on A, and
  // toolA points at it for showA and the other helpers.
  void SetUp() override {
    TipTest::SetUp();
    ASSERT_TRUE(tip.addTool(win(buttonA), LPSTR_TEXTCALLBACKA, nullptr, 5));
    toolA = toolOf(buttonA, 5);
  }
};

// Each request reaching the host must arrive cleared, with the control's id in idFrom and the
// tool's id 5 in wParam.
TEST_F(CallbackTextTest, TheParentIsAskedEachTimeWithAFreshRequest) {
  host.onNeedText = [](WPARAM, NMTTDISPINFOA* request) { std::strcpy(request->szText, "asked"); };
  showA();
  ASSERT_TRUE(tipVisible());
  ASSERT_FALSE(host.requests.empty());
  for (size_t i = 0; i < host.requests.size(); ++i) {
    const NMTTDISPINFOA& r = host.requests[i];
    EXPECT_EQ(r.hdr.hwndFrom, tip.GetSafeHwnd());
    EXPECT_EQ(r.hdr.idFrom, UINT_PTR{kButtonA});
    EXPECT_EQ(r.hdr.code, UINT(TTN_NEEDTEXTA));
    EXPECT_EQ(r.lpszText, nullptr);
    EXPECT_STREQ(r.szText, "");
    EXPECT_EQ(r.hinst, nullptr);
    EXPECT_EQ(r.uFlags, 0u);
    EXPECT_EQ(host.requestIds[i], WPARAM{5});
  }
  size_t before = host.requests.size();
  ::InvalidateRect(tip.GetSafeHwnd(), nullptr, TRUE);
  ::UpdateWindow(tip.GetSafeHwnd());
  // The text is not kept between paints: painting again asks the parent again.
  EXPECT_EQ(host.requests.size(), before + 1);  // painting asks again
}

// lpszText wins over szText, hinst with MAKEINTRESOURCEA loads a string resource, a long resource
// is cut to 511 characters, and a missing resource or no answer gives an empty text and so no tip.
TEST_F(CallbackTextTest, AnswersOfTheParent) {
  static char pointed[] = "from a pointer";
  struct Case {
    const char* what;
    std::function<void(NMTTDISPINFOA*)> answer;
    std::string expected;
  };
  const Case cases[] = {
      {"szText", [](NMTTDISPINFOA* r) { std::strcpy(r->szText, "from szText"); }, "from szText"},
      {"lpszText over szText",
       [](NMTTDISPINFOA* r) {
         r->lpszText = pointed;
         std::strcpy(r->szText, "not this");
       },
       "from a pointer"},
      {"string resource",
       [](NMTTDISPINFOA* r) {
         r->hinst = ::GetModuleHandleA(nullptr);
         r->lpszText = MAKEINTRESOURCEA(kResourceText);
       },
       "자원에서 온 도움말"},
      {"long string resource",
       [](NMTTDISPINFOA* r) {
         r->hinst = ::GetModuleHandleA(nullptr);
         r->lpszText = MAKEINTRESOURCEA(kLongResourceText);
       },
       std::string(511, 'x')},
      {"missing string resource",
       [](NMTTDISPINFOA* r) {
         r->hinst = ::GetModuleHandleA(nullptr);
         r->lpszText = MAKEINTRESOURCEA(kMissingResource);
       },
       ""},
      {"no answer", [](NMTTDISPINFOA*) {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host.onNeedText = [&](WPARAM, NMTTDISPINFOA* r) { c.answer(r); };
    EXPECT_EQ(tip.getToolText(toolA), c.expected);
    // Moving away, a key and moving away again take the previous case's tip down before the next
    // rest.
    moveTo(kNowhere);
    relay(WM_KEYDOWN, 'X');
    moveTo(kNowhere);
    showA();
    EXPECT_EQ(tipVisible(), !c.expected.empty());
  }
}

}  // namespace
}  // namespace tiptest
