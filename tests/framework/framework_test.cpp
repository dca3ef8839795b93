// The framework's promises that the dialogs rely on: table order, command and
// notification routing, the modal loop and its pre-translation, centring,
// waiting for a worker that calls back into the interface thread, and window
// objects that live no longer than their windows.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "framework/app.h"
#include "framework/controls.h"
#include "framework/dialog.h"
#include "framework/message_table.h"
#include "framework/thread.h"

// Blocks of this program's own heap not yet given back: the global operator
// new and delete are replaced so that a test can see what a step left behind.
// Wine's own memory never passes here.
namespace {
std::atomic<long> liveBlocks{0};
}  // namespace

void* operator new(std::size_t size) {
  void* block = std::malloc(size ? size : 1);
  if (!block) throw std::bad_alloc();
  ++liveBlocks;
  return block;
}

void operator delete(void* block) noexcept {
  if (!block) return;
  --liveBlocks;
  std::free(block);
}

void operator delete(void* block, std::size_t) noexcept { operator delete(block); }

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
  dialog.SendMessage(WM_COMMAND, MAKEWPARAM(kFirst, BN_CLICKED),
                     reinterpret_cast<LPARAM>(::GetDlgItem(dialog, kFirst)));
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

// A window nobody attached gets a wrapper, the same one each time; it goes
// with the window, whichever thread asked for it, and a handle whose window
// has gone gets none.
TEST(Window, AWrapperLivesExactlyAsLongAsItsWindow) {
  TestDialog dialog;
  ASSERT_TRUE(dialog.Create());
  for (bool askedByAnotherThread : {false, true}) {
    SCOPED_TRACE(askedByAnotherThread ? "asked by another thread" : "asked by the window's thread");
    struct Ask {
      HWND window;
      fw::Window* answer = nullptr;
    };
    const long before = liveBlocks.load();
    Ask ask{::CreateWindowExA(0, "BUTTON", "child", WS_CHILD, 0, 0, 10, 10, dialog, nullptr,
                              ::GetModuleHandleA(nullptr), nullptr)};
    if (askedByAnotherThread) {
      auto worker = fw::Thread::Begin(
          [](void* raw) -> UINT {
            auto* a = static_cast<Ask*>(raw);
            a->answer = fw::Window::FromHandle(a->window);
            return 0;
          },
          &ask);
      if (worker) worker->WaitServingSentMessages();
    } else {
      ask.answer = fw::Window::FromHandle(ask.window);
    }
    const HWND answered = fw::handleOf(ask.answer);
    const bool sameAgain = fw::Window::FromHandle(ask.window) == ask.answer;
    const long whileAlive = liveBlocks.load();
    ::DestroyWindow(ask.window);
    const long afterwards = liveBlocks.load();
    const fw::Window* afterTheEnd = fw::Window::FromHandle(ask.window);
    const long askedAgain = liveBlocks.load();

    EXPECT_EQ(answered, ask.window);
    EXPECT_TRUE(sameAgain);
    EXPECT_GT(whileAlive, before);
    EXPECT_EQ(afterwards, before);
    EXPECT_EQ(afterTheEnd, nullptr);
    EXPECT_EQ(askedAgain, afterwards);
  }
  dialog.DestroyWindow();
}

// The wrapper sits in the window's procedure without changing the window: a
// window made by the ANSI functions stays ANSI, and its messages still reach
// its own procedure.
TEST(Window, AWrapperLeavesItsWindowAsItWas) {
  TestDialog dialog;
  ASSERT_TRUE(dialog.Create());
  HWND child = ::CreateWindowExA(0, "BUTTON", "child", WS_CHILD | BS_AUTOCHECKBOX, 0, 0, 10, 10, dialog, nullptr,
                                 ::GetModuleHandleA(nullptr), nullptr);
  ASSERT_FALSE(::IsWindowUnicode(child));
  fw::Window* wrapper = fw::Window::FromHandle(child);
  ASSERT_NE(wrapper, nullptr);
  EXPECT_FALSE(::IsWindowUnicode(child));
  wrapper->SendMessage(BM_SETCHECK, BST_CHECKED);
  EXPECT_EQ(::SendMessageW(child, BM_GETCHECK, 0, 0), BST_CHECKED);
  wrapper->SetWindowText("\xC7\xD1\xB1\xDB");  // "한글" in code page 949
  EXPECT_EQ(wrapper->GetWindowText(), "\xC7\xD1\xB1\xDB");
  dialog.DestroyWindow();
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
