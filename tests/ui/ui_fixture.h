// The real main dialog, created without a modal loop and driven through its
// window: clicks, keys posted to the controls and pumped through the dialog's
// own pre-translation, and the controls read back. The browser is replaced by
// a recorder; modal boxes are watched and closed from a thread of their own.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "framework/app.h"
#include "tests/windows_test_support.h"
#include "ui/launcher.h"
#include "ui/main_dialog.h"

namespace ui_test {

// Every start of the browser, instead of the browser.
class RecordingLauncher : public Launcher {
 public:
  // Read back in code page 949, as the tests write their paths; the
  // parameters also as they came, for names that code page cannot hold.
  struct Call {
    std::string verb;
    std::string file;
    std::string parameters;
    int showCommand;
    std::wstring wideParameters;
  };
  void launch(const wchar_t* verb, const wchar_t* file, const wchar_t* parameters, int showCommand) override;
  std::vector<Call> calls() const;

 private:
  mutable std::mutex lock_;
  std::vector<Call> calls_;
};

// Waits on a thread of its own for a visible window of this process with the
// caption given, hands it to `inspect` (on that thread, while the window's own
// thread runs its modal loop), then presses its OK button unless told not to.
class ModalWatcher {
 public:
  explicit ModalWatcher(std::string caption, std::function<void(HWND)> inspect = {}, bool pressOk = true);
  // Any window of this process that `matches` takes, whatever its caption: a
  // box whose caption came out wrong is still inspected and closed, so the
  // test can say so instead of waiting in the box's modal loop. `matches`
  // runs on the watcher's thread and must not send to the window.
  explicit ModalWatcher(std::function<bool(HWND)> matches, std::function<void(HWND)> inspect = {}, bool pressOk = true);
  ~ModalWatcher();
  ModalWatcher(const ModalWatcher&) = delete;
  ModalWatcher& operator=(const ModalWatcher&) = delete;

  // Waits for the thread; then whether the window was seen.
  bool finish();
  // Stops looking now; whether the window was seen (and closed) before.
  bool stop();

 private:
  std::function<bool(HWND)> matches_;
  std::function<void(HWND)> inspect_;
  bool pressOk_;
  std::atomic<bool> found_{false};
  std::atomic<bool> stopped_{false};
  std::atomic<bool> done_{false};
  std::thread thread_;
};

// A visible top-level window of this process with exactly this caption, or
// one that `matches` takes.
HWND findOwnWindow(const std::string& caption);
HWND findOwnWindow(const std::function<bool(HWND)>& matches);
// A window's caption read without a message (its thread may be waiting for
// the caller's), in code page 949.
std::string captionOf(HWND window);
// Whether the window is a dialog box (of the system's dialog class), as
// message boxes are.
bool isDialogBox(HWND window);

// Holds a key down for the whole system, as the keyboard would: once its
// key-down has been pumped, keys that follow are read with it held. Lets it go
// at the end of the scope.
class HeldKey {
 public:
  explicit HeldKey(WORD virtualKey);
  ~HeldKey();
  HeldKey(const HeldKey&) = delete;
  HeldKey& operator=(const HeldKey&) = delete;

 private:
  WORD key_;
};

// A chord as a fast typist types it, in one go: the modifiers down, the key
// down and up, the modifiers up in reverse order. It all lands in the input
// queue of the window in front at once, whatever that window has read yet.
void typeChord(const std::vector<WORD>& modifiers, WORD key);

// A window's text as the control holds it (code page 949).
std::string windowText(HWND window);
// A UTF-16 text in code page 949, as narrow windows show it, and back.
using test_support::narrow;
using test_support::wide;

// Whole files, byte for byte.
std::string readFile(const std::string& path);
std::string readFile(const std::wstring& path);
void writeFile(const std::string& path, const std::string& bytes);
bool fileExists(const std::string& path);

// A folder of its own for one test, under the system's temporary folder, with
// a blank in its name as temporary folders often have; removed afterwards
// with the files in it.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::string& path() const { return path_; }  // no backslash at the end

 private:
  std::string path_;
};

// Sets an environment variable (null: removes it) and puts the old value back
// at the end of the scope.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value);
  ~ScopedVariable();
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  std::string name_;
  bool wasSet_;
  std::string oldValue_;
};

// One control of a dialog template, as the template holds it.
struct ControlTemplate {
  DWORD style;
  DWORD exStyle;
  short x, y, width, height;
  int id;
  std::string className;  // predefined classes by name
  std::string caption;    // code page 949; an ordinal as "#128"
};

// The controls of the main dialog's template, in template order.
const std::vector<ControlTemplate>& mainDialogControls();

// The program's application object stands in the tests too, with the dialog
// as its main window, so that the About box is owned as in the program.
class TestApp : public fw::App {};

class MainDialogTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  HWND item(int id) const { return ::GetDlgItem(dialog.GetSafeHwnd(), id); }
  bool visible(int id) const { return ::IsWindowVisible(item(id)) != FALSE; }
  bool enabled(int id) const { return ::IsWindowEnabled(item(id)) != FALSE; }
  bool checked(int id) const { return ::SendMessageA(item(id), BM_GETCHECK, 0, 0) == BST_CHECKED; }
  std::string text(int id) const { return windowText(item(id)); }
  // A mouse click's worth on a button, and what it sets off on this thread.
  void click(int id);
  // Handles every waiting message as the modal loop would.
  void pump();
  // A key pressed and let go on the control, as the keyboard posts it.
  void pressKey(HWND window, UINT virtualKey);
  // Handles the waiting messages, typed input included, until the key-up of
  // `key` has been handled (a failure after five seconds).
  void pumpUntilKeyUp(WORD key);
  // The pointer rests on the middle of a control until its help text comes
  // up (the tip's first timer ticked by hand); the tip's window.
  HWND restOn(int id);

  TestApp app;
  RecordingLauncher browser;
  MainDialog dialog;
};

}  // namespace ui_test
