// When the tip comes up and when it goes: the pointer really moves, the tip
// hears of it through relayed messages that carry the real position, and the
// timer ticks are delivered by hand (nothing here waits for a clock).
#include <cstring>
#include <initializer_list>
#include <ostream>

#include "tip_fixture.h"

namespace tiptest {
namespace {

enum class Step {
  MoveA,           // the pointer onto tool A, relayed
  MoveAElsewhere,  // another point of tool A, relayed
  MoveB,           // the pointer onto tool B, relayed
  MoveNowhere,     // the pointer onto the parent's empty client area, relayed
  MoveOverTip,     // the pointer onto the shown tip, relayed
  PointerOnB,      // the pointer onto tool B, not relayed
  StaleMoveB,      // pointer stays over the tip; a move recorded on B is relayed
  Tick1,
  Tick2,
  TickOther,  // a timer that is not the tip's
  Key,        // a relayed WM_KEYDOWN
  Click,      // a relayed WM_LBUTTONDOWN
  Harmless,   // relayed messages that never hide: button-ups, wheel, non-client move
};

enum class Tool { None, A, B };

struct Expect {
  Tool current;
  bool hidden;
  bool visible;
  bool timer1;
  bool timer2;
};

struct Row {
  const char* name;
  std::initializer_list<Step> steps;
  Expect expect;
};

// Test listings show a row by its name.
void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

using S = Step;
using T = Tool;

// The rows of the state table, each reached from the start by its steps.
// Idle: no tool. Waiting: timer 1 runs. Shown: tip up, timer 2 runs.
// Dismissed: hidden set. Lapsed: timer 1 ticked with the pointer off the tool.
const Row kRows[] = {
    {"IdleOntoTool", {S::MoveA}, {T::A, false, false, true, false}},
    {"WaitingOntoSameTool", {S::MoveA, S::MoveAElsewhere}, {T::A, false, false, true, false}},
    {"ShownOntoSameTool", {S::MoveA, S::Tick1, S::MoveAElsewhere}, {T::A, false, true, false, true}},
    {"DismissedOntoSameTool", {S::MoveA, S::Tick1, S::Key, S::MoveA}, {T::A, true, false, false, true}},
    {"LapsedOntoSameTool", {S::MoveA, S::MoveNowhere, S::Tick1, S::MoveA}, {T::A, false, false, false, false}},
    {"WaitingOntoOtherTool", {S::MoveA, S::MoveB}, {T::B, false, false, true, false}},
    {"LapsedOntoOtherTool", {S::MoveA, S::MoveNowhere, S::Tick1, S::MoveB}, {T::B, false, false, true, false}},
    {"ShownOntoOtherTool", {S::MoveA, S::Tick1, S::MoveB}, {T::B, false, false, true, false}},
    {"ShownOtherToolWhilePointerOverTip", {S::MoveA, S::Tick1, S::StaleMoveB}, {T::A, false, true, false, true}},
    {"DismissedOntoOtherTool", {S::MoveA, S::Key, S::MoveB}, {T::B, false, false, true, false}},
    {"DismissedOverNoTool", {S::MoveA, S::Key, S::MoveNowhere}, {T::None, true, false, true, false}},
    {"IdleAfterHideOverNoTool", {S::Key, S::MoveNowhere}, {T::None, true, false, false, false}},
    {"WaitingOverNoTool", {S::MoveA, S::MoveNowhere}, {T::A, false, false, true, false}},
    {"ShownOverNoTool", {S::MoveA, S::Tick1, S::MoveNowhere}, {T::A, false, true, false, true}},
    {"LapsedOverNoTool", {S::MoveA, S::MoveNowhere, S::Tick1, S::MoveNowhere}, {T::A, false, false, false, false}},
    {"IdleKey", {S::Key}, {T::None, true, false, false, false}},
    {"ShownKey", {S::MoveA, S::Tick1, S::Key}, {T::A, true, false, false, true}},
    {"ShownClick", {S::MoveA, S::Tick1, S::Click}, {T::A, true, false, false, true}},
    {"ShownClickOnTheTip", {S::MoveA, S::Tick1, S::MoveOverTip, S::Click}, {T::A, false, true, false, true}},
    {"ShownHarmlessMessages", {S::MoveA, S::Tick1, S::Harmless}, {T::A, false, true, false, true}},
    {"WaitingTickOnTool", {S::MoveA, S::Tick1}, {T::A, false, true, false, true}},
    {"WaitingTickOffTool", {S::MoveA, S::MoveNowhere, S::Tick1}, {T::A, false, false, false, false}},
    {"WaitingKeyThenTick", {S::MoveA, S::Key, S::Tick1}, {T::A, true, false, false, false}},
    {"ShownTickOnOtherTool", {S::MoveA, S::Tick1, S::PointerOnB, S::Tick2}, {T::A, true, false, false, false}},
    {"ShownTickOnTool", {S::MoveA, S::Tick1, S::Tick2}, {T::A, false, true, false, true}},
    {"ShownTickOverTip", {S::MoveA, S::Tick1, S::MoveOverTip, S::Tick2}, {T::A, false, true, false, true}},
    {"ShownTickOffEverything", {S::MoveA, S::Tick1, S::MoveNowhere, S::Tick2}, {T::A, true, false, false, false}},
    {"DismissedTick", {S::MoveA, S::Tick1, S::Key, S::Tick2}, {T::A, true, false, false, false}},
    {"ShownOtherTimer", {S::MoveA, S::Tick1, S::TickOther}, {T::A, false, true, false, true}},
};

class TimingTest : public TipTest, public ::testing::WithParamInterface<Row> {
 protected:
  void SetUp() override {
    TipTest::SetUp();
    addTools();
  }

  void run(Step step) {
    switch (step) {
      case S::MoveA:
        moveTo(centreOf(kPlaceA));
        break;
      case S::MoveAElsewhere:
        moveTo({kPlaceA.left + 5, kPlaceA.top + 5});
        break;
      case S::MoveB:
        moveTo(centreOf(kPlaceB));
        break;
      case S::MoveNowhere:
        moveTo(kNowhere);
        break;
      case S::MoveOverTip: {
        ASSERT_TRUE(tipVisible());
        RECT r = tipRect();
        moveScreen(centreOf(r));
        break;
      }
      case S::PointerOnB: {
        POINT screen = screenPoint(centreOf(kPlaceB));
        ::SetCursorPos(screen.x, screen.y);
        break;
      }
      case S::StaleMoveB: {
        ASSERT_TRUE(tipVisible());
        RECT r = tipRect();
        POINT overTip = centreOf(r);
        ::SetCursorPos(overTip.x, overTip.y);
        relayMove(screenPoint(centreOf(kPlaceB)));
        break;
      }
      case S::Tick1:
        tick(1);
        break;
      case S::Tick2:
        tick(2);
        break;
      case S::TickOther:
        tick(7);
        break;
      case S::Key:
        relay(WM_KEYDOWN, 'X');
        break;
      case S::Click:
        relay(WM_LBUTTONDOWN, MK_LBUTTON);
        break;
      case S::Harmless:
        for (UINT code : {UINT{WM_LBUTTONUP}, UINT{WM_RBUTTONUP}, UINT{WM_MBUTTONUP}, UINT{WM_MOUSEWHEEL},
                          UINT{WM_NCMOUSEMOVE}, UINT{WM_NCLBUTTONUP}, UINT{WM_SETFOCUS}, UINT{WM_PAINT}}) {
          relay(code);
        }
        break;
    }
  }

  ToolInfo* toolFor(Tool t) { return t == T::A ? toolA : t == T::B ? toolB : nullptr; }
};

TEST_P(TimingTest, StateTable) {
  const Row& row = GetParam();
  for (Step step : row.steps) {
    run(step);
    if (HasFatalFailure()) return;
  }
  EXPECT_EQ(Probe::currentTool(tip), toolFor(row.expect.current));
  EXPECT_EQ(Probe::hidden(tip), row.expect.hidden);
  EXPECT_EQ(tipVisible(), row.expect.visible);
  EXPECT_EQ(timerRunning(1), row.expect.timer1);
  EXPECT_EQ(timerRunning(2), row.expect.timer2);
}

INSTANTIATE_TEST_SUITE_P(Rows, TimingTest, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& row) { return std::string(row.param.name); });

class TimingScenarioTest : public TipTest {
 protected:
  void SetUp() override {
    TipTest::SetUp();
    addTools();
  }
  void showA() {
    moveTo(centreOf(kPlaceA));
    tick(1);
    ASSERT_TRUE(tipVisible());
  }
};

// Serves this thread's messages until the tip's timer `id` ticks, and hands
// that tick to the tip. Returns the tick count just before the tip took it,
// or 0 when no tick came within a few seconds.
ULONGLONG waitForTick(HWND tipWindow, UINT_PTR id) {
  const ULONGLONG giveUp = ::GetTickCount64() + 5000;
  for (ULONGLONG now = ::GetTickCount64(); now < giveUp; now = ::GetTickCount64()) {
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(giveUp - now), QS_ALLINPUT);
    MSG message;
    while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      const ULONGLONG arrived = ::GetTickCount64();
      bool wanted = message.hwnd == tipWindow && message.message == WM_TIMER && message.wParam == id;
      ::DispatchMessageA(&message);
      if (wanted) return arrived;
    }
  }
  return 0;
}

TEST_F(TimingScenarioTest, EachTimerFirstTicksAPeriodAfterItStarts) {
  // Periods unlike each other and unlike the defaults: a timer started with
  // the other one's period, half of it or a fixed number shows. A timer may
  // tick late on a busy machine, never early, so only the earliest moment is
  // held (less the clock's granularity).
  tip.initialDelay = 300;
  tip.pollInterval = 600;
  const ULONGLONG slack = 20;
  const ULONGLONG moved = ::GetTickCount64();
  moveTo(centreOf(kPlaceA));
  const ULONGLONG shown = waitForTick(tip.GetSafeHwnd(), 1);
  ASSERT_NE(shown, 0u) << "the show timer never ticked";
  EXPECT_GE(shown - moved + slack, 300u);
  ASSERT_TRUE(tipVisible());
  const ULONGLONG polled = waitForTick(tip.GetSafeHwnd(), 2);
  ASSERT_NE(polled, 0u) << "the poll timer never ticked";
  EXPECT_GE(polled - shown + slack, 600u);
  EXPECT_TRUE(tipVisible());
}

TEST_F(TimingScenarioTest, TheTipComesUpTwentyPixelsBelowThePointer) {
  moveTo(centreOf(kPlaceA));
  tick(1);
  ASSERT_TRUE(tipVisible());
  POINT cursor{};
  ::GetCursorPos(&cursor);
  RECT r = tipRect();
  EXPECT_EQ(r.left, cursor.x);
  EXPECT_EQ(r.top, cursor.y + 20);
  EXPECT_EQ(Probe::shownTime(tip), 0u);
}

TEST_F(TimingScenarioTest, ItGoesAtTheTenthPollWhileThePointerStaysOnTheTool) {
  showA();
  for (int i = 1; i <= 9; ++i) {
    tick(2);
    EXPECT_TRUE(tipVisible()) << "poll " << i;
  }
  EXPECT_EQ(Probe::shownTime(tip), 4500u);
  tick(2);
  EXPECT_FALSE(tipVisible());
  EXPECT_TRUE(Probe::hidden(tip));
  EXPECT_FALSE(timerRunning(2));
}

TEST_F(TimingScenarioTest, APointerOnTheTipKeepsItBeyondTheAutoPopTime) {
  showA();
  RECT r = tipRect();
  moveScreen(centreOf(r));
  for (int i = 0; i < 20; ++i) tick(2);
  EXPECT_TRUE(tipVisible());
  EXPECT_GE(Probe::shownTime(tip), tip.autoPopTime);
  // A click there is the tip's own, not a dismissal.
  relay(WM_LBUTTONDOWN, MK_LBUTTON);
  tip.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
  EXPECT_TRUE(tipVisible());
  moveTo(kNowhere);
  tick(2);
  EXPECT_FALSE(tipVisible());
}

TEST_F(TimingScenarioTest, EveryMessageOfTheHideListDismisses) {
  const UINT codes[] = {WM_KEYDOWN,         WM_KEYUP,           WM_CHAR,
                        WM_DEADCHAR,        WM_SYSKEYDOWN,      WM_SYSKEYUP,
                        WM_SYSCHAR,         WM_SYSDEADCHAR,     0x108,
                        WM_LBUTTONDBLCLK,   WM_RBUTTONDOWN,     WM_RBUTTONDBLCLK,
                        WM_MBUTTONDOWN,     WM_MBUTTONDBLCLK,   WM_NCLBUTTONDOWN,
                        WM_NCLBUTTONDBLCLK, WM_NCRBUTTONDOWN,   WM_NCRBUTTONDBLCLK,
                        WM_NCMBUTTONDOWN,   WM_NCMBUTTONDBLCLK, WM_LBUTTONDOWN};
  for (UINT code : codes) {
    SCOPED_TRACE(code);
    // Away and back, so that the same tool may show again.
    moveTo(kNowhere);
    showA();
    relay(code);
    EXPECT_FALSE(tipVisible());
    EXPECT_TRUE(Probe::hidden(tip));
  }
}

TEST_F(TimingScenarioTest, TheSameToolShowsAgainOnlyAfterThePointerPassedOverNoTool) {
  showA();
  relay(WM_KEYDOWN, 'X');
  moveTo({kPlaceA.left + 3, kPlaceA.top + 3});
  tick(1);
  EXPECT_FALSE(tipVisible());

  moveTo(kNowhere);
  EXPECT_EQ(Probe::currentTool(tip), nullptr);
  moveTo(centreOf(kPlaceA));
  EXPECT_EQ(Probe::currentTool(tip), toolA);
  tick(1);
  EXPECT_TRUE(tipVisible());
}

TEST_F(TimingScenarioTest, MovingStraightOntoAnotherToolHidesAtOnceAndWaitsAfresh) {
  showA();
  moveTo(centreOf(kPlaceB));
  EXPECT_FALSE(tipVisible());
  EXPECT_TRUE(timerRunning(1) && !timerRunning(2));
  tick(1);
  ASSERT_TRUE(tipVisible());
  POINT cursor{};
  ::GetCursorPos(&cursor);
  EXPECT_EQ(tipRect().top, cursor.y + 20);
}

TEST_F(TimingScenarioTest, AnInactiveTipGoesThroughTheStatesUnseen) {
  tip.active = 0;
  moveTo(centreOf(kPlaceA));
  tick(1);
  EXPECT_FALSE(tipVisible());
  EXPECT_EQ(Probe::currentTool(tip), toolA);
  EXPECT_FALSE(Probe::hidden(tip));
  tick(2);
  relay(WM_KEYDOWN, 'X');
  EXPECT_TRUE(Probe::hidden(tip));
  EXPECT_FALSE(tipVisible());
  // Unseen, the first tick still took it to the shown state, whose poll runs
  // on until its next tick.
  EXPECT_FALSE(timerRunning(1));
  EXPECT_TRUE(timerRunning(2));
}

TEST_F(TimingScenarioTest, AClickOnAOnePageTipOnlyGivesTheFocusBack) {
  showA();
  RECT before = tipRect();
  ::SetFocus(buttonA);
  ::SetFocus(tip.GetSafeHwnd());
  ASSERT_EQ(Probe::previousFocus(tip), buttonA);
  tip.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
  EXPECT_EQ(::GetFocus(), buttonA);
  EXPECT_TRUE(tipVisible());
  RECT after = tipRect();
  EXPECT_TRUE(::EqualRect(&before, &after));
  EXPECT_FALSE(Probe::secondPage(tip));
}

// Counts the WM_ACTIVATE messages a window receives that carry the state
// given in the subclass id.
LRESULT CALLBACK countActivations(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR state,
                                  DWORD_PTR count) {
  if (message == WM_ACTIVATE && (LOWORD(wParam) == WA_INACTIVE) == (state == WA_INACTIVE)) {
    ++*reinterpret_cast<int*>(count);
  }
  return ::DefSubclassProc(window, message, wParam, lParam);
}

TEST_F(TimingScenarioTest, ClickingTheTipNeverActivatesIt) {
  // The owner is active, as the dialog is while the user works in it.
  ::SetForegroundWindow(host.GetSafeHwnd());
  ::SetActiveWindow(host.GetSafeHwnd());
  ASSERT_EQ(::GetActiveWindow(), host.GetSafeHwnd());
  showA();
  // The tip hands the focus back as it is clicked, which would make the
  // owner active again at once: so every change on the way is counted.
  int ownerDeactivated = 0;
  int tipActivated = 0;
  ASSERT_TRUE(::SetWindowSubclass(host.GetSafeHwnd(), countActivations, WA_INACTIVE,
                                  reinterpret_cast<DWORD_PTR>(&ownerDeactivated)));
  ASSERT_TRUE(
      ::SetWindowSubclass(tip.GetSafeHwnd(), countActivations, WA_ACTIVE, reinterpret_cast<DWORD_PTR>(&tipActivated)));
  POINT onTip = centreOf(tipRect());
  ::SetCursorPos(onTip.x, onTip.y);
  ASSERT_EQ(::WindowFromPoint(onTip), tip.GetSafeHwnd());

  // A real click: the system decides on activation as it takes the button-down
  // from the queue, by asking the tip.
  INPUT click[2] = {};
  click[0].type = click[1].type = INPUT_MOUSE;
  click[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  click[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  ASSERT_EQ(::SendInput(2, click, sizeof click[0]), 2u);
  bool buttonUpSeen = false;
  for (DWORD start = ::GetTickCount(); !buttonUpSeen && ::GetTickCount() - start < 5000; ::Sleep(10)) {
    MSG message;
    while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_LBUTTONUP && message.hwnd == tip.GetSafeHwnd()) buttonUpSeen = true;
      ::TranslateMessage(&message);
      ::DispatchMessageA(&message);
    }
  }
  ::RemoveWindowSubclass(host.GetSafeHwnd(), countActivations, WA_INACTIVE);
  ::RemoveWindowSubclass(tip.GetSafeHwnd(), countActivations, WA_ACTIVE);
  ASSERT_TRUE(buttonUpSeen);
  EXPECT_EQ(ownerDeactivated, 0);
  EXPECT_EQ(tipActivated, 0);
  EXPECT_EQ(::GetActiveWindow(), host.GetSafeHwnd());
  EXPECT_EQ(::GetForegroundWindow(), host.GetSafeHwnd());
  EXPECT_TRUE(tipVisible());
}

}  // namespace
}  // namespace tiptest
