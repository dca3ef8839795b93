// A dialog made from a dialog template resource. DoModal creates it, runs a
// modal loop of its own that offers every message to PreTranslateMessage
// before translating and dispatching it, and destroys it when the loop ends.
#pragma once

#include "framework/window.h"

namespace fw {

class Dialog;

// What DoDataExchange receives: the dialog whose controls are being bound.
struct DataExchange {
  Dialog& dialog;
};

// Binds a member object to the dialog's control `id`.
void DDX_Control(DataExchange& dx, int id, Window& control);

class Dialog : public Window {
 public:
  // `parent` may be null: a modal dialog is then owned by the application's
  // main window, if there is one other than itself.
  explicit Dialog(UINT templateId, Window* parent = nullptr);
  ~Dialog() override;

  // IDOK, IDCANCEL or another end code; -1 when the window cannot be created.
  virtual INT_PTR DoModal();
  // Creates the dialog without a modal loop (the tests drive it that way).
  bool Create(Window* owner = nullptr);
  void EndDialog(int result);

  // Handles one waiting message as the modal loop does; false when none waits.
  bool PumpMessage();

  virtual BOOL OnInitDialog();
  virtual BOOL PreTranslateMessage(MSG* message);
  virtual void DoDataExchange(DataExchange&) {}

 protected:
  virtual void OnOK();
  virtual void OnCancel();
  bool OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  // WM_DPICHANGED: the dialog manager lays the controls out and gives them
  // their fonts for the new DPI, then the window takes the place and size
  // that the system suggests, which keeps it under the pointer that moved it.
  void followDpiChange(const RECT* suggested);

 private:
  static INT_PTR CALLBACK StaticDialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  bool createFromTemplate(HWND owner);
  BOOL handleInitDialog();
  void centreWindow();
  void handleMessage(MSG& message);
  HWND modalOwner() const;

  UINT templateId_;
  Window* parent_;
  DWORD templateStyle_ = 0;
  bool endRequested_ = false;
  INT_PTR result_ = -1;
};

}  // namespace fw
