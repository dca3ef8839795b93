// PLACEHOLDER: the main dialog lands here.
#include "ui/main_dialog.h"

#include "ui/control_ids.h"

MainDialog::MainDialog(fw::Window* parent) : fw::Dialog(IDD_MAIN_DIALOG, parent) {}
MainDialog::~MainDialog() = default;
void MainDialog::DoDataExchange(fw::DataExchange&) {}
BOOL MainDialog::PreTranslateMessage(MSG* message) { return fw::Dialog::PreTranslateMessage(message); }
BOOL MainDialog::OnInitDialog() { return fw::Dialog::OnInitDialog(); }
bool MainDialog::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  return fw::Dialog::OnWndMsg(message, wParam, lParam, result);
}
void MainDialog::OnSysCommand(UINT, LPARAM) {}
void MainDialog::OnPaint() {}
HCURSOR MainDialog::OnQueryDragIcon() { return nullptr; }
void MainDialog::applyRadioChoice(UINT) {}
void MainDialog::clearEditOnFirstFocus() {}
void MainDialog::showHomePageAndAbout() {}
