// Push buttons and edit boxes as the dialogs bind them: thin window objects
// whose operations are the controls' messages.
#pragma once

#include "framework/window.h"

namespace fw {

class Button : public Window {
 public:
  int GetCheck() const { return static_cast<int>(SendMessage(BM_GETCHECK)); }
  void SetCheck(int state) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(state)); }
};

class Edit : public Window {
 public:
  void SetSel(int start, int end) { SendMessage(EM_SETSEL, static_cast<WPARAM>(start), end); }
  void ReplaceSel(const char* text, BOOL canUndo = FALSE) {
    SendMessage(EM_REPLACESEL, canUndo, reinterpret_cast<LPARAM>(text));
  }
  void ScrollCaret() { SendMessage(EM_SCROLLCARET); }
};

}  // namespace fw
