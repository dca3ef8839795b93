// "Chromark 정보": a push button of the template whose caption nearly fills
// it, so that the focus rectangle, drawn a fixed distance inside the edge,
// would run through the text. While it has the focus it draws its caption in
// a font measured to leave the focus rectangle room; without the focus it
// looks exactly as the dialog made it. The button keeps its place and size.
#pragma once

#include <windows.h>

#include "framework/controls.h"
#include "framework/gdi.h"

class AboutButton : public fw::Button {
 public:
  bool subclass(HWND button);

 protected:
  bool OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 private:
  void useFocusFont();
  void useDialogFont();

  HFONT dialogFont = nullptr;  // the dialog's: not ours to delete
  fw::ScopedGdiObject<HFONT> focusFont;
  bool settingOwnFont = false;
};
