// When the tip comes up and when it goes: the tooltip's timing as a state
// machine of five states. Its rules are the table in docs/tooltip-timing.md;
// each operation below is one event of that table (the three ticks one
// operation), and where the answer depends on more than one state, a switch
// has one case per state, in the table's order.
//
// The machine touches no window and no clock. The window tells it what
// happened and what the pointer is over, and gets back what to do, which it
// does in the order of Actions' members: stop timers, hide, show, start.
#pragma once

class ToolInfo;

class TooltipTiming {
 public:
  enum class State {
    Idle,       // no current tool
    Waiting,    // the show timer runs for the current tool
    Shown,      // the tip is up (unless it is inactive) and the poll timer watches it
    Dismissed,  // taken down by a key, a click or the poll: nothing shows until the pointer moves away
    Lapsed,     // the show timer ended with the pointer off the tool; nothing runs
  };

  // What the window does after an event, in this order.
  struct Actions {
    bool stopShowTimer = false;
    bool stopPollTimer = false;
    bool stopTickedTimer = false;  // the timer whose tick this was, whichever it is
    bool hideTip = false;
    bool showTip = false;  // at the pointer, first page
    bool startShowTimer = false;
    bool startPollTimer = false;
  };

  // The pointer moved; `pointed` is the tool under it (null for none) and
  // `overTip` whether the pointer is over the tip.
  Actions pointerMoved(ToolInfo* pointed, bool overTip);
  // A left button went down anywhere in the owner.
  Actions buttonPressed(bool overTip);
  // A key, a double click, another button, a button on a frame: the tip goes.
  Actions dismissed();

  // The tip window's timers: the show timer runs `initialDelay`, the poll
  // timer `pollInterval`; any other timer of that window is not the tip's.
  enum class Timer { Show, Poll, Other };
  // Where the pointer is when a timer ticks.
  struct Pointer {
    ToolInfo* tool = nullptr;    // the tool under it, null for none
    bool onCurrentTool = false;  // on the current tool's area
    bool overTip = false;
  };
  // A timer ticked; the poll comes `pollInterval` after the show or the last
  // poll.
  Actions timerTicked(Timer timer, const Pointer& pointer, unsigned pollInterval, unsigned autoPopTime);

  ToolInfo* currentTool() const { return tool_; }
  // The tip has been taken down for the current tool: a tick finds nothing to
  // do, and the pointer cannot be "over the tip".
  bool hidden() const { return state_ == State::Dismissed || (state_ == State::Idle && hiddenOnce_); }
  // Milliseconds counted by the poll since the tip came up.
  unsigned shownTime() const { return shownTime_; }

 private:
  Actions showTicked(bool onTool);
  Actions pollTicked(const Pointer& pointer, unsigned pollInterval, unsigned autoPopTime);
  Actions activate(ToolInfo* tool);
  // Takes the tip down, besides what `actions` already holds.
  Actions hide(Actions actions);

  State state_ = State::Idle;
  ToolInfo* tool_ = nullptr;
  unsigned shownTime_ = 0;
  // Whether a hide has happened since the start. Idle behaves the same
  // either way; it only decides what hidden() says before the first tool.
  bool hiddenOnce_ = false;
};
