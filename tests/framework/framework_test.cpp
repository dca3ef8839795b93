// The framework's promises that the dialogs rely on: table order, command and
// notification routing, the modal loop and its pre-translation, centring,
// and waiting for a worker that calls back into the interface thread.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/app.h"
#include "framework/controls.h"
#include "framework/dialog.h"
#include "framework/message_table.h"
#include "framework/thread.h"

namespace {

constexpr UINT kTestDialog = 500;
constexpr UINT kCentredDialog = 501;
constexpr int kEdit = 301;
constexpr int kFirst = 302;
constexpr UINT kProbe = WM_APP + 1;

class TestDialog : public fw::Dialog {
 public:
  explicit TestDialog(UINT templateId = kTestDialog) : fw::Dialog(templateId) {}

  std::vector<std::string> calls;
  std::vector<UINT> preTranslated;
  fw::Edit edit;
  bool declineNotify = true;

  void DoDataExchange(fw::DataExchange& dx) override { fw::DDX_Control(dx, kEdit, edit); }

  BOOL PreTranslateMessage(MSG* message) override {
    preTranslated.push_back(message->message);
    return fw::Dialog::PreTranslateMessage(message);
  }

 protected:
  void OnOK() override { calls.push_back("OnOK"); }

  bool OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    static const fw::MessageTable<TestDialog> table = {
        fw::onClicked(kFirst, &TestDialog::firstClicked),
        fw::onClickedRange(kFirst, 312, &TestDialog::rangeClicked),
        fw::onCommand(EN_SETFOCUS, kEdit, &TestDialog::editFocused),
        fw::onNotifyEx(NM_CLICK, 7, &TestDialog::maybeDecline),
        fw::onNotify(NM_CLICK, 7, &TestDialog::notified),
        fw::on<TestDialog, kProbe>(&TestDialog::probe),
    };
    return table.dispatch(*this, message, wParam, lParam, result) ||
           fw::Dialog::OnWndMsg(message, wParam, lParam, result);
  }

 private:
  void firstClicked() { calls.push_back("first"); }
  void rangeClicked(UINT id) { calls.push_back("range " + std::to_string(id)); }
  void editFocused() { calls.push_back("edit focus"); }
  BOOL maybeDecline(UINT, NMHDR*, LRESULT* result) {
    calls.push_back("notifyEx");
    if (declineNotify) return FALSE;
    *result = 11;
    return TRUE;
  }
  void notified(NMHDR*, LRESULT* result) {
    calls.push_back("notify");
    *result = 22;
  }
  LRESULT probe(WPARAM wParam, LPARAM lParam) { return static_cast<LRESULT>(wParam + lParam); }
};

void pumpAll(fw::Dialog& dialog) {
  while (dialog.PumpMessage()) {
  }
}

TEST(MessageTable, FirstMatchingEntryWinsAndRangesNameTheControl) {
  TestDialog dialog;
  ASSERT_TRUE(dialog.Create());
  dialog.SendMessage(WM_COMMAND, MAKEWPARAM(kFirst, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dialog, kFirst)));
  dialog.SendMessage(WM_COMMAND, MAKEWPARAM(311, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dialog, 311)));
  EXPECT_EQ(dialog.calls, (std::vector<std::string>{"first", "range 311"}));
  dialog.DestroyWindow();
}

TEST(MessageTable, DeclinedNotificationFallsThroughToTheNextEntry) {
  TestDialog dialog;
  ASSERT_TRUE(dialog.Create());
  NMHDR header{nullptr, 7, static_cast<UINT>(NM_CLICK)};
  EXPECT_EQ(dialog.SendMessage(WM_NOTIFY, 7, reinterpret_cast<LPARAM>(&header)), 22);
  dialog.declineNotify = false;
  EXPECT_EQ(dialog.SendMessage(WM_NOTIFY, 7, reinterpret_cast<LPARAM>(&header)), 11);
  EXPECT_EQ(dialog.calls, (std::vector<std::string>{"notifyEx", "notify", "notifyEx"}));
  EXPECT_EQ(dialog.SendMessage(kProbe, 2, 3), 5);
  dialog.DestroyWindow();
}

TEST(Dialog, BindsControlsAndRoutesEditNotifications) {
  TestDialog dialog;
  ASSERT_TRUE(dialog.Create());
  EXPECT_EQ(dialog.edit.GetSafeHwnd(), ::GetDlgItem(dialog, kEdit));
  EXPECT_EQ(fw::Window::FromHandle(::GetDlgItem(dialog, kEdit)), &dialog.edit);
  dialog.edit.SetFocus();
  pumpAll(dialog);
  EXPECT_NE(std::find(dialog.calls.begin(), dialog.calls.end(), "edit focus"), dialog.calls.end());
  dialog.DestroyWindow();
  EXPECT_EQ(dialog.GetSafeHwnd(), nullptr);
}

// Runs inside the modal loop, once the dialog is up: a click on OK, then the
// Escape key posted to a control as the keyboard would.
void CALLBACK driveModalDialog(HWND, UINT, UINT_PTR id, DWORD) {
  ::KillTimer(nullptr, id);
  HWND hwnd = ::FindWindowA(nullptr, "Framework test");
  if (!hwnd) return;
  ::SendMessageA(hwnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  HWND cancel = ::GetDlgItem(hwnd, IDCANCEL);
  ::SetFocus(cancel);
  ::PostMessageA(cancel, WM_KEYDOWN, VK_ESCAPE, 0);
}

TEST(Dialog, IdokGoesToOnOkAndEscapeEndsTheModalLoopWithCancel) {
  TestDialog dialog;
  ASSERT_NE(::SetTimer(nullptr, 0, 10, &driveModalDialog), 0u);
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  ASSERT_FALSE(dialog.calls.empty());
  EXPECT_EQ(dialog.calls.front(), "OnOK");
  EXPECT_NE(std::find(dialog.preTranslated.begin(), dialog.preTranslated.end(), static_cast<UINT>(WM_KEYDOWN)),
            dialog.preTranslated.end());
  EXPECT_EQ(dialog.GetSafeHwnd(), nullptr);
}

TEST(Dialog, TemplateThatPlacesItselfIsNotMovedAgain) {
  TestDialog dialog(kCentredDialog);
  ASSERT_TRUE(dialog.Create());
  RECT work;
  ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  RECT self;
  dialog.GetWindowRect(&self);
  // DS_CENTER centres on the screen's work area through the dialog manager.
  EXPECT_NEAR((self.left + self.right) / 2, (work.left + work.right) / 2, 2);
  dialog.DestroyWindow();
}

TEST(Dialog, IsCentredInTheWorkAreaWithoutOwner) {
  TestDialog dialog;
  ASSERT_TRUE(dialog.Create());
  RECT work;
  ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  RECT self;
  dialog.GetWindowRect(&self);
  EXPECT_NEAR((self.left + self.right) / 2, (work.left + work.right) / 2, 1);
  EXPECT_NEAR((self.top + self.bottom) / 2, (work.top + work.bottom) / 2, 1);
  dialog.DestroyWindow();
}

TEST(Thread, WaitKeepsServingCallsTheWorkerSendsToTheInterfaceThread) {
  TestDialog dialog;
  ASSERT_TRUE(dialog.Create());
  struct Job {
    HWND target;
    LRESULT answer = 0;
  } job{dialog.GetSafeHwnd()};
  auto worker = fw::Thread::Begin(
      [](void* raw) -> UINT {
        auto* j = static_cast<Job*>(raw);
        ::Sleep(50);
        j->answer = ::SendMessageA(j->target, kProbe, 40, 2);
        return 0;
      },
      &job);
  ASSERT_NE(worker, nullptr);
  worker->WaitServingSentMessages();
  EXPECT_TRUE(worker->hasEnded());
  EXPECT_EQ(job.answer, 42);
  dialog.DestroyWindow();
}

}  // namespace
