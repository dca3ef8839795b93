// PLACEHOLDER until the tooltip window lands: the interface the main dialog uses.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "framework/window.h"

struct ToolDescriptor;

class ToolTipWindow : public fw::Window {
 public:
  ToolTipWindow() = default;
  ~ToolTipWindow() override = default;

  bool create(fw::Window* parent) { (void)parent; return false; }
  void relayEvent(MSG* message) { (void)message; }

  BOOL active = 1;
};
