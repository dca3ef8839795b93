// The tip's font: the system status font from the start, a caller's font
// through WM_SETFONT, and the system's new font after a settings change for
// as long as the tip still follows the system; each made for the tip's DPI.
#include <cstring>

#include "tip_fixture.h"

namespace tiptest {
namespace {

LOGFONTA describe(HFONT font) {
  LOGFONTA description{};
  EXPECT_EQ(::GetObjectA(font, sizeof description, &description), int{sizeof description});
  return description;
}

LOGFONTA systemStatusFont() {
  const LOGFONTA* system = ToolTipWindow::getSystemFont();
  EXPECT_NE(system, nullptr);
  return system ? *system : LOGFONTA{};
}

// The system font with another face.
LOGFONTA otherFace() {
  LOGFONTA other = systemStatusFont();
  const char* face = std::strcmp(other.lfFaceName, "Courier New") == 0 ? "Arial" : "Courier New";
  std::strncpy(other.lfFaceName, face, LF_FACESIZE);
  return other;
}

class FontTest : public TipTest {
 protected:
  HFONT tipFont() { return reinterpret_cast<HFONT>(tip.SendMessage(WM_GETFONT)); }
  LOGFONTA tipDescription() { return describe(tipFont()); }
  LRESULT setFont(HFONT font) { return tip.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE); }
  void settingsChange() { tip.SendMessage(WM_SETTINGCHANGE, SPI_SETNONCLIENTMETRICS, 0); }
};

TEST_F(FontTest, TheSystemStatusFontIsReadFromTheNonClientMetrics) {
  NONCLIENTMETRICSA metrics{};
  metrics.cbSize = sizeof metrics;
  ASSERT_TRUE(::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0));
  const LOGFONTA* system = ToolTipWindow::getSystemFont();
  ASSERT_NE(system, nullptr);
  EXPECT_EQ(std::memcmp(system, &metrics.lfStatusFont, sizeof(LOGFONTA)), 0);
  // One shared description, rewritten by every call.
  EXPECT_EQ(ToolTipWindow::getSystemFont(), system);
}

TEST_F(FontTest, ATipStartsWithTheSystemStatusFont) {
  EXPECT_TRUE(Probe::followsSystemFont(tip));
  ASSERT_NE(tipFont(), nullptr);
  LOGFONTA now = tipDescription();
  LOGFONTA system = systemStatusFont();
  EXPECT_STREQ(now.lfFaceName, system.lfFaceName);
  EXPECT_EQ(now.lfHeight, system.lfHeight);
  EXPECT_EQ(now.lfWeight, system.lfWeight);
  EXPECT_EQ(now.lfCharSet, system.lfCharSet);
}

TEST_F(FontTest, AnotherFaceStopsFollowingTheSystem) {
  LOGFONTA other = otherFace();
  HFONT callers = ::CreateFontIndirectA(&other);
  EXPECT_EQ(setFont(callers), 0);
  EXPECT_FALSE(Probe::followsSystemFont(tip));
  // The tip made its own font from the description; the caller keeps theirs.
  EXPECT_NE(tipFont(), callers);
  ::DeleteObject(callers);
  EXPECT_STREQ(tipDescription().lfFaceName, other.lfFaceName);

  settingsChange();
  EXPECT_STREQ(tipDescription().lfFaceName, other.lfFaceName);
}

TEST_F(FontTest, TheStatusFontItselfFollowsTheSystemAgain) {
  LOGFONTA other = otherFace();
  HFONT callers = ::CreateFontIndirectA(&other);
  setFont(callers);
  ::DeleteObject(callers);
  ASSERT_FALSE(Probe::followsSystemFont(tip));

  LOGFONTA system = systemStatusFont();
  HFONT status = ::CreateFontIndirectA(&system);
  setFont(status);
  ::DeleteObject(status);
  EXPECT_TRUE(Probe::followsSystemFont(tip));
  EXPECT_STREQ(tipDescription().lfFaceName, system.lfFaceName);
}

TEST_F(FontTest, NoFontOrNotAFontGivesTheSystemStatusFont) {
  LOGFONTA system = systemStatusFont();
  struct Case {
    const char* what;
    HFONT handle;
  };
  HBRUSH brush = ::CreateSolidBrush(RGB(1, 2, 3));
  const Case cases[] = {
      {"null", nullptr},
      {"a brush", reinterpret_cast<HFONT>(brush)},
      {"a stale handle", reinterpret_cast<HFONT>(static_cast<INT_PTR>(0x7ffe1234))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LOGFONTA other = otherFace();
    ASSERT_TRUE(tip.setLogFont(&other, TRUE));
    ASSERT_FALSE(Probe::followsSystemFont(tip));
    setFont(c.handle);
    EXPECT_TRUE(Probe::followsSystemFont(tip));
    EXPECT_STREQ(tipDescription().lfFaceName, system.lfFaceName);
    EXPECT_EQ(tipDescription().lfHeight, system.lfHeight);
  }
  ::DeleteObject(brush);
}

TEST_F(FontTest, ASettingsChangeRenewsAFontThatFollowsTheSystem) {
  // Width is no part of the comparison: this font still follows the system,
  // and the change brings the system's own font back.
  LOGFONTA wide = systemStatusFont();
  wide.lfWidth = 23;
  ASSERT_TRUE(tip.setLogFont(&wide, TRUE));
  ASSERT_TRUE(Probe::followsSystemFont(tip));
  ASSERT_EQ(tipDescription().lfWidth, 23);

  settingsChange();
  EXPECT_EQ(tipDescription().lfWidth, systemStatusFont().lfWidth);
  EXPECT_TRUE(Probe::followsSystemFont(tip));
}

TEST_F(FontTest, SetLogFontWithoutADescriptionChangesNothing) {
  HFONT before = tipFont();
  EXPECT_FALSE(tip.setLogFont(nullptr, TRUE));
  EXPECT_EQ(tipFont(), before);
  EXPECT_TRUE(Probe::followsSystemFont(tip));
}

TEST_F(FontTest, TheTipMeasuresWithItsFont) {
  LOGFONTA big = systemStatusFont();
  big.lfHeight = -40;
  big.lfWidth = 0;
  const RECT before = tip.calcTextRect("Measure me", 0);
  ASSERT_TRUE(tip.setLogFont(&big, FALSE));
  const RECT after = tip.calcTextRect("Measure me", 0);
  EXPECT_GT(after.bottom - after.top, before.bottom - before.top);
  EXPECT_GT(after.right - after.left, before.right - before.left);
}

// Moved to a monitor of another DPI (WM_DPICHANGED, as Windows sends it to a
// per-monitor aware window): the font is made again for that DPI, from the
// same description, and the margins and the distance from the pointer grow
// with it; back at the first DPI everything is as it was.
TEST_F(FontTest, ADpiChangeScalesTheFontTheMarginsAndTheOffset) {
  addTools();
  auto dpiChange = [&](UINT dpi) {
    RECT suggested = tipRect();
    tip.SendMessage(WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
  };
  const UINT start = fw::dpiOf(tip.GetSafeHwnd());
  const LONG startHeight = tipDescription().lfHeight;
  const RECT startBox = tip.calcTextRect("x", 10);  // a fixed width: only the margins and the line change
  struct Case {
    const char* what;
    bool callersFont;
  } const cases[] = {{"system font", false}, {"caller's font", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LOGFONTA given = otherFace();
    given.lfHeight = -14;
    HFONT callers = ::CreateFontIndirectA(&given);
    if (c.callersFont) setFont(callers);
    const LONG height = tipDescription().lfHeight;
    const RECT box = tip.calcTextRect("x", 10);
    const int line = box.bottom - (::MulDiv(2, start, 96) + ::MulDiv(3, start, 96));

    dpiChange(start * 2);
    EXPECT_EQ(tipDescription().lfHeight, height * 2);
    EXPECT_FALSE(c.callersFont == Probe::followsSystemFont(tip));  // the description is kept as given
    const RECT doubled = tip.calcTextRect("x", 10);
    const int margins = ::MulDiv(2, start * 2, 96) + ::MulDiv(3, start * 2, 96);
    EXPECT_GE(doubled.bottom - margins, line * 2 - 2);
    EXPECT_LE(doubled.bottom - margins, line * 2 + 2);
    // The tip comes up twice as far below the pointer.
    moveTo(centreOf(kPlaceA));
    tick(1);
    ASSERT_TRUE(tipVisible());
    POINT pointer{};
    ::GetCursorPos(&pointer);
    EXPECT_EQ(tipRect().top - pointer.y, ::MulDiv(20, start * 2, 96));
    moveTo(kNowhere);
    relay(WM_KEYDOWN, 'X');
    moveTo(kNowhere);

    dpiChange(start);
    EXPECT_EQ(tipDescription().lfHeight, height);
    EXPECT_EQ(tip.calcTextRect("x", 10).bottom, box.bottom);
    setFont(nullptr);
    ::DeleteObject(callers);
  }
  EXPECT_EQ(tipDescription().lfHeight, startHeight);
  EXPECT_EQ(tip.calcTextRect("x", 10).right, startBox.right);
}

}  // namespace
}  // namespace tiptest
