// The real main dialog, run modally, with hooks at the moments that matter
// to a test that closes it during a batch.
#pragma once

#include <windows.h>

#include <functional>

#include "ui/main_dialog.h"

namespace batch_test {

constexpr UINT kDriveDialog = WM_APP + 100;

// The real dialog, run modally, with a look at the moments that matter.
class ObservedDialog : public MainDialog {
 public:
  std::function<void()> onOpened;         // once the modal loop runs
  std::function<void()> onDestroyWindow;  // as the closing begins
  std::function<void()> onWindowGone;     // WM_DESTROY: the window goes

  BOOL OnInitDialog() override {
    BOOL result = MainDialog::OnInitDialog();
    PostMessage(kDriveDialog);
    return result;
  }
  BOOL DestroyWindow() override {
    if (onDestroyWindow) onDestroyWindow();
    return MainDialog::DestroyWindow();
  }

 protected:
  bool OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    if (message == kDriveDialog) {
      onOpened();
      *result = 0;
      return true;
    }
    if (message == WM_DESTROY && onWindowGone) onWindowGone();
    return MainDialog::OnWndMsg(message, wParam, lParam, result);
  }
};

}  // namespace batch_test
