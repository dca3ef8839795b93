// The About box: the program's version and the maker's web address. Built on
// the stack for each showing; OK, Escape and the close box end it.
#pragma once

#include "framework/dialog.h"

// The maker's web address: opened by the About button, shown in the About box.
inline constexpr char kHomePageAddress[] = "http://www.example.com/";

class AboutDialog : public fw::Dialog {
 public:
  AboutDialog();
  ~AboutDialog() override;

 protected:
  bool OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 private:
  // Dragged onto a monitor of another DPI.
  void OnDpiChanged(UINT dpi, const RECT* suggested);
};
