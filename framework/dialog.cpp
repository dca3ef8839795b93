#include "framework/dialog.h"

#include "framework/app.h"

#include <cstring>

namespace fw {
namespace {

// The style word of a dialog template, classic or extended.
DWORD templateStyle(const void* data) {
  const WORD* words = static_cast<const WORD*>(data);
  if (words[0] == 1 && words[1] == 0xFFFF) {
    const auto* ex = static_cast<const BYTE*>(data);
    DWORD style;
    memcpy(&style, ex + 12, sizeof style);  // dlgVer, signature, helpID, exStyle, style
    return style;
  }
  return static_cast<const DLGTEMPLATE*>(data)->style;
}

}  // namespace

void DDX_Control(DataExchange& dx, int id, Window& control) {
  if (control.GetSafeHwnd()) return;
  control.Attach(::GetDlgItem(dx.dialog.GetSafeHwnd(), id));
}

Dialog::Dialog(UINT templateId, Window* parent) : templateId_(templateId), parent_(parent) {}

Dialog::~Dialog() {
  if (GetSafeHwnd()) Window::DestroyWindow();
}

HWND Dialog::modalOwner() const {
  if (parent_) return parent_->GetSafeHwnd();
  App* app = GetApp();
  HWND main = app ? handleOf(app->mainWindow) : nullptr;
  if (!main || main == GetSafeHwnd() || !::IsWindow(main)) return nullptr;
  return main;
}

bool Dialog::createFromTemplate(HWND owner) {
  HMODULE module = ::GetModuleHandleA(nullptr);
  HRSRC resource = ::FindResourceA(module, MAKEINTRESOURCEA(templateId_), reinterpret_cast<LPCSTR>(RT_DIALOG));
  if (!resource) return false;
  HGLOBAL loaded = ::LoadResource(module, resource);
  const void* data = loaded ? ::LockResource(loaded) : nullptr;
  if (!data) return false;
  templateStyle_ = templateStyle(data);
  endRequested_ = false;
  result_ = -1;
  // The wide function: the template's Unicode captions reach the controls
  // unchanged, and the dialog and its controls are Unicode windows.
  HWND hwnd = ::CreateDialogIndirectParamW(module, static_cast<const DLGTEMPLATE*>(data), owner,
                                           &Dialog::StaticDialogProc, reinterpret_cast<LPARAM>(this));
  return hwnd != nullptr;
}

INT_PTR CALLBACK Dialog::StaticDialogProc(HWND hwnd, UINT message, WPARAM, LPARAM lParam) {
  // Only the start goes through the dialog procedure: from WM_INITDIALOG on,
  // the window is subclassed and its messages come to the object's table,
  // with the dialog manager's processing as their default.
  if (message != WM_INITDIALOG) return FALSE;
  auto* dialog = reinterpret_cast<Dialog*>(lParam);
  if (!dialog) return TRUE;
  dialog->SubclassWindow(hwnd);
  return dialog->handleInitDialog();
}

BOOL Dialog::handleInitDialog() {
  BOOL result = OnInitDialog();
  // A template that places itself keeps its place; any other is centred.
  if (!(templateStyle_ & (DS_CENTER | DS_CENTERMOUSE | DS_ABSALIGN))) centreWindow();
  return result;
}

void Dialog::centreWindow() {
  HWND hwnd = GetSafeHwnd();
  HWND owner = ::GetWindow(hwnd, GW_OWNER);
  if (owner && !::IsWindowVisible(owner)) owner = nullptr;

  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  ::GetMonitorInfoA(::MonitorFromWindow(owner ? owner : hwnd, MONITOR_DEFAULTTOPRIMARY), &monitor);
  RECT area = monitor.rcWork;
  RECT centreOn = area;
  if (owner) ::GetWindowRect(owner, &centreOn);

  RECT self;
  ::GetWindowRect(hwnd, &self);
  int width = self.right - self.left;
  int height = self.bottom - self.top;
  int left = (centreOn.left + centreOn.right) / 2 - width / 2;
  int top = (centreOn.top + centreOn.bottom) / 2 - height / 2;
  // Over an owner near a screen edge, stay inside the work area.
  if (owner) {
    if (left + width > area.right) left = area.right - width;
    if (left < area.left) left = area.left;
    if (top + height > area.bottom) top = area.bottom - height;
    if (top < area.top) top = area.top;
  }
  ::SetWindowPos(hwnd, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool Dialog::Create(Window* owner) {
  if (GetSafeHwnd()) return false;
  if (!createFromTemplate(handleOf(owner))) return false;
  if (!IsWindowVisible()) ShowWindow(SW_SHOWNORMAL);
  return true;
}

INT_PTR Dialog::DoModal() {
  HWND owner = modalOwner();
  bool ownerEnabled = owner && ::IsWindowEnabled(owner);
  if (ownerEnabled) ::EnableWindow(owner, FALSE);
  if (!createFromTemplate(owner)) {
    if (ownerEnabled) ::EnableWindow(owner, TRUE);
    return -1;
  }
  if (!IsWindowVisible()) ShowWindow(SW_SHOWNORMAL);

  while (!endRequested_) {
    MSG message;
    BOOL got = ::GetMessageW(&message, nullptr, 0, 0);
    if (got == 0) {
      // Someone asked the thread to quit: leave the loop and pass it on.
      ::PostQuitMessage(static_cast<int>(message.wParam));
      break;
    }
    if (got < 0) break;
    handleMessage(message);
  }

  if (GetSafeHwnd()) {
    ::SetWindowPos(GetSafeHwnd(), nullptr, 0, 0, 0, 0,
                   SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
  }
  if (ownerEnabled) ::EnableWindow(owner, TRUE);
  if (owner && ::GetActiveWindow() == GetSafeHwnd()) ::SetActiveWindow(owner);
  DestroyWindow();
  return result_;
}

void Dialog::handleMessage(MSG& message) {
  if (!PreTranslateMessage(&message)) {
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
}

bool Dialog::PumpMessage() {
  MSG message;
  if (!::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) return false;
  if (message.message == WM_QUIT) {
    ::PostQuitMessage(static_cast<int>(message.wParam));
    return false;
  }
  handleMessage(message);
  return true;
}

void Dialog::EndDialog(int result) {
  result_ = result;
  endRequested_ = true;
  // Wake the modal loop if it sleeps in GetMessage.
  if (GetSafeHwnd()) PostMessage(WM_NULL);
}

BOOL Dialog::OnInitDialog() {
  DataExchange dx{*this};
  DoDataExchange(dx);
  return TRUE;
}

BOOL Dialog::PreTranslateMessage(MSG* message) {
  // Keyboard and mouse input for the dialog and its controls gets the dialog
  // manager's navigation (Tab, arrows, Enter, Escape, mnemonics).
  bool keyboard = message->message >= WM_KEYFIRST && message->message <= WM_KEYLAST;
  bool mouse = message->message >= WM_MOUSEFIRST && message->message <= WM_MOUSELAST;
  if (!keyboard && !mouse) return FALSE;
  HWND hwnd = GetSafeHwnd();
  if (!hwnd) return FALSE;
  return ::IsDialogMessageW(hwnd, message);
}

void Dialog::OnOK() { EndDialog(IDOK); }

void Dialog::OnCancel() { EndDialog(IDCANCEL); }

void Dialog::followDpiChange(const RECT* suggested) {
  Default();
  if (!suggested) return;
  SetWindowPos(nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
               suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
}

bool Dialog::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_COMMAND) {
    UINT id = LOWORD(wParam);
    UINT code = HIWORD(wParam);
    // A button click, or a menu or accelerator command (no control handle).
    bool command = lParam == 0 ? code <= 1 : code == BN_CLICKED;
    // IDOK and IDCANCEL reach the dialog's own operations; the Escape key,
    // the close box and Alt+F4 all arrive here as IDCANCEL.
    if (command && id == IDOK) {
      OnOK();
      *result = 0;
      return true;
    }
    if (command && id == IDCANCEL) {
      OnCancel();
      *result = 0;
      return true;
    }
  }
  return Window::OnWndMsg(message, wParam, lParam, result);
}

}  // namespace fw
