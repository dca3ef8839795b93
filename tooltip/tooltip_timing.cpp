#include "tooltip/tooltip_timing.h"

using State = TooltipTiming::State;
using Actions = TooltipTiming::Actions;

Actions TooltipTiming::pointerMoved(ToolInfo* pointed, bool overTip) {
  switch (state_) {
    case State::Idle:
      if (pointed) return activate(pointed);
      return {};
    case State::Waiting:
    case State::Shown:
    case State::Lapsed:
      // A pointer on its way from the tool onto the tip may cross another
      // tool's area: the tip stays.
      if (pointed && pointed != tool_ && !overTip) return activate(pointed);
      return {};
    case State::Dismissed:
      // Passing over no tool is what lets the same tool's tip come back.
      if (!pointed) {
        tool_ = nullptr;
        state_ = State::Idle;
        return {};
      }
      if (pointed != tool_) return activate(pointed);
      return {};
  }
  return {};
}

Actions TooltipTiming::buttonPressed(bool overTip) {
  // A click on the tip itself is the tip's own business (it turns pages).
  if (overTip) return {};
  return dismissed();
}

Actions TooltipTiming::dismissed() {
  if (state_ != State::Idle) state_ = State::Dismissed;
  // The timers keep running; each stops itself at its next tick.
  return hide(Actions{});
}

Actions TooltipTiming::timerTicked(Timer timer, const Pointer& pointer, unsigned pollInterval, unsigned autoPopTime) {
  switch (state_) {
    case State::Idle:
    case State::Dismissed: {
      // Nothing to time: the timer stops and the tip goes down again.
      Actions stop;
      stop.stopTickedTimer = true;
      return hide(stop);
    }
    case State::Waiting:
    case State::Shown:
    case State::Lapsed:
      if (timer == Timer::Show) return showTicked(pointer.onCurrentTool);
      if (timer == Timer::Poll) return pollTicked(pointer, pollInterval, autoPopTime);
      return {};
  }
  return {};
}

Actions TooltipTiming::showTicked(bool onTool) {
  // Fires once: the tip shows only if the pointer is still on the tool.
  Actions actions;
  actions.stopShowTimer = true;
  if (!onTool) {
    if (state_ == State::Waiting) state_ = State::Lapsed;
    return actions;
  }
  actions.showTip = true;
  actions.startPollTimer = true;
  shownTime_ = 0;
  state_ = State::Shown;
  return actions;
}

Actions TooltipTiming::pollTicked(const Pointer& pointer, unsigned pollInterval, unsigned autoPopTime) {
  shownTime_ += pollInterval;
  const bool onAnotherTool = pointer.tool && pointer.tool != tool_;
  if (!onAnotherTool) {
    if (pointer.onCurrentTool && shownTime_ < autoPopTime) return {};
    // A pointer resting on the tip keeps it up for as long as it stays.
    if (pointer.overTip) return {};
  }
  state_ = State::Dismissed;
  Actions stop;
  stop.stopPollTimer = true;
  return hide(stop);
}

Actions TooltipTiming::activate(ToolInfo* tool) {
  Actions actions;
  actions.stopShowTimer = true;
  actions.stopPollTimer = true;
  actions.hideTip = true;
  actions.startShowTimer = true;
  tool_ = tool;
  state_ = State::Waiting;
  return actions;
}

Actions TooltipTiming::hide(Actions actions) {
  actions.hideTip = true;
  hiddenOnce_ = true;
  return actions;
}
