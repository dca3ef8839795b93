/*
 * Builds the About box from the IDD_ABOUTBOX template and handles one message itself:
 * WM_DPICHANGED, whose suggested rectangle goes to followDpiChange.
 */
#include "ui/about_dialog.h"

#include "framework/dpi.h"
#include "framework/message_table.h"
#include "ui/control_ids.h"

AboutDialog::AboutDialog() : fw::Dialog(IDD_ABOUTBOX) {}

AboutDialog::~AboutDialog() = default;

bool AboutDialog::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  static const fw::MessageTable<AboutDialog> table = {
      fw::on<AboutDialog, WM_DPICHANGED>(&AboutDialog::OnDpiChanged),
  };
  // Messages the table does not dispatch fall through to fw::Dialog.
  return table.dispatch(*this, message, wParam, lParam, result) ||
         fw::Dialog::OnWndMsg(message, wParam, lParam, result);
}

void AboutDialog::OnDpiChanged(UINT, const RECT* suggested) { followDpiChange(suggested); }
