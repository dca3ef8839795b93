// The main dialog itself: its message table, its start-up, the two radio
// groups, the keyboard inside the edit box, the system menu and the icon.
// The file list, the batch's side of the dialog and the help texts have files
// of their own; the jobs they start live in jobs/.
#include "ui/main_dialog.h"

#include "framework/dpi.h"
#include "framework/gdi.h"
#include "framework/message_table.h"
#include "framework/program_text.h"
#include "jobs/typed_text.h"
#include "ui/about_dialog.h"
#include "ui/control_ids.h"
#include "ui/launcher.h"

namespace {

constexpr char kPlaceholderText[] = "이곳에 변환할 소스를 입력하세요";
constexpr char kTooShortMessage[] = "내용을 입력 해주세요";
constexpr char kTooShortCaption[] = "알림";

}  // namespace

MainDialog::MainDialog(fw::Window* parent) : fw::Dialog(IDD_MAIN_DIALOG, parent) {
  icon = ::LoadIconA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_MAINFRAME));
}

MainDialog::~MainDialog() = default;

bool MainDialog::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  // Order matters: 1008 must be taken before the radio range that spans it.
  static const fw::MessageTable<MainDialog> table = {
      fw::on<MainDialog, WM_SYSCOMMAND>(&MainDialog::OnSysCommand),
      fw::on<MainDialog, WM_PAINT>(&MainDialog::OnPaint),
      fw::on<MainDialog, WM_QUERYDRAGICON>(&MainDialog::OnQueryDragIcon),
      fw::on<MainDialog, WM_DPICHANGED>(&MainDialog::OnDpiChanged),
      fw::on<MainDialog, kFinishBatch>(&MainDialog::finishBatch),
      fw::on<MainDialog, kCountCheckedRows>(&MainDialog::countCheckedRows),
      fw::on<MainDialog, kReadCheckedRow>(&MainDialog::readCheckedRow),
      fw::onClicked(IDC_OPEN_FILES, &MainDialog::openFiles),
      fw::onClicked(IDC_ABOUT_BUTTON, &MainDialog::showHomePageAndAbout),
      fw::onNotify(LVN_ITEMCHANGED, IDC_FILE_LIST, &MainDialog::listItemChanged),
      fw::onClicked(IDC_SELECT_ALL, &MainDialog::toggleSelectAll),
      fw::onClicked(IDC_CLOSE_FILES, &MainDialog::closeCheckedFiles),
      fw::onCommand(EN_SETFOCUS, IDC_SOURCE_EDIT, &MainDialog::clearEditOnFirstFocus),
      fw::onClicked(IDC_CONVERT_TEXT, &MainDialog::convertTypedText),
      fw::onClickedRange(IDC_MODE_FILES, IDC_LANG_CPP, &MainDialog::applyRadioChoice),
      fw::onNotifyEx(TTN_NEEDTEXT, 0, &MainDialog::declineToolTipText),
  };
  return table.dispatch(*this, message, wParam, lParam, result) ||
         fw::Dialog::OnWndMsg(message, wParam, lParam, result);
}

void MainDialog::DoDataExchange(fw::DataExchange& dx) {
  fw::DDX_Control(dx, IDC_SELECT_ALL, selectAllButton);
  fw::DDX_Control(dx, IDC_OPEN_FILES, openButton);
  fw::DDX_Control(dx, IDC_CONVERT_TEXT, convertTextButton);
  fw::DDX_Control(dx, IDC_SOURCE_EDIT, sourceEdit);
  fw::DDX_Control(dx, IDC_PROGRESS, progressBar);
  fw::DDX_Control(dx, IDC_FILE_LIST, fileList);
}

BOOL MainDialog::OnInitDialog() {
  fw::Dialog::OnInitDialog();
  aboutButton.subclass(::GetDlgItem(GetSafeHwnd(), IDC_ABOUT_BUTTON));

  if (HMENU systemMenu = GetSystemMenu(FALSE)) {
    char aboutText[256] = {};
    if (::LoadStringA(::GetModuleHandleA(nullptr), IDS_ABOUTBOX, aboutText, sizeof aboutText) > 0) {
      ::AppendMenuA(systemMenu, MF_SEPARATOR, 0, nullptr);
      ::AppendMenuA(systemMenu, MF_STRING, IDM_ABOUTBOX, aboutText);
    }
  }

  SetIcon(icon, TRUE);
  SetIcon(icon, FALSE);

  // Direct input first, with the placeholder selected so that typing
  // replaces it; the first focus empties it anyway.
  switchMode(SourceMode::Typed);
  sourceEdit.SetWindowText(kPlaceholderText);
  sourceEdit.SetSel(0, -1);
  sourceEdit.ScrollCaret();
  GetDlgItem(IDC_MODE_TYPED)->SendMessage(BM_SETCHECK, BST_CHECKED);

  language_ = Language::Java;
  GetDlgItem(IDC_LANG_JAVA)->SendMessage(BM_SETCHECK, BST_CHECKED);

  setUpHelpTexts();
  allChecked.store(false);
  keywordFiles_.provision(IDR_CPP_KEYWORDS, IDR_JAVA_KEYWORDS);
  setUpFileList();

  // The dialog manager then focuses the first enabled tab stop: "Exit".
  return TRUE;
}

void MainDialog::applyRadioChoice(UINT id) {
  switch (id) {
    case IDC_MODE_FILES:
      switchMode(SourceMode::Files);
      break;
    case IDC_MODE_TYPED:
      switchMode(SourceMode::Typed);
      break;
    case IDC_LANG_JAVA:
      language_ = Language::Java;
      break;
    case IDC_LANG_CPP:
      language_ = Language::C;
      break;
    default:
      break;
  }
}

// The one place that shows one road and hides the other.
void MainDialog::switchMode(SourceMode mode) {
  const bool files = mode == SourceMode::Files;
  showControl(sourceEdit, !files);
  showControl(fileList, files);
  enableControl(IDC_CONVERT_TEXT, !files);
  enableControl(IDC_SELECT_ALL, files);
  enableControl(IDC_OPEN_FILES, files);
}

void MainDialog::enableControl(int id, bool enable) {
  HWND control = ::GetDlgItem(GetSafeHwnd(), id);
  if (!enable) handFocusOnFrom(control);
  ::EnableWindow(control, enable);
}

void MainDialog::showControl(fw::Window& control, bool show) {
  if (!show) handFocusOnFrom(control.GetSafeHwnd());
  control.ShowWindow(show ? SW_SHOWNORMAL : SW_HIDE);
}

void MainDialog::handFocusOnFrom(HWND control) {
  // Windows takes the focus from a control it disables or hides and gives it
  // to nobody (or to the dialog itself), and the dialog's keyboard
  // navigation then has no control to start from. So the focus moves on
  // first, as Tab would move it.
  HWND focus = ::GetFocus();
  if (!control || !focus || !fw::isSameOrDescendant(focus, control)) return;
  HWND next = ::GetNextDlgTabItem(GetSafeHwnd(), control, FALSE);
  if (next && next != control) SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(next), TRUE);
}

void MainDialog::clearEditOnFirstFocus() {
  if (editCleared) return;
  editCleared = true;
  sourceEdit.SetWindowText("");
}

void MainDialog::convertTypedText() {
  TypedTextResult result = ::convertTypedText(sourceEdit.GetWindowText(), language_, keywordFiles_);
  switch (result.outcome) {
    case TypedTextResult::TooShort:
      ::MessageBoxW(GetSafeHwnd(), fw::toWide(kTooShortMessage).c_str(), fw::toWide(kTooShortCaption).c_str(), MB_OK);
      break;
    case TypedTextResult::NotSaved:
      break;
    case TypedTextResult::Converted:
      launcher().launch(L"open", kBrowser, result.page.c_str(), SW_SHOW);
      break;
  }
}

BOOL MainDialog::PreTranslateMessage(MSG* message) {
  // The tooltip watches every message, the ones consumed below included.
  toolTip_.relayEvent(message);

  // Inside the edit box Tab is text, not navigation (source code keeps its
  // tabs), so Control+Tab is the way out, as in other editors; Control+A
  // selects everything, which a plain edit box does not do by itself.
  // The modifiers are read as they stood when this key was typed, not as
  // they stand now: keys typed ahead wait in the queue, and by the time the
  // Tab of a Control+Tab is read the Control key may long be up.
  if (message->message == WM_KEYDOWN && message->hwnd == sourceEdit.GetSafeHwnd()) {
    const bool control = ::GetKeyState(VK_CONTROL) & 0x8000;
    if (message->wParam == 'A' && control) {
      sourceEdit.SetSel(0, -1);
      sourceEdit.ScrollCaret();
      return TRUE;
    }
    if (message->wParam == VK_TAB && control) {
      const bool backwards = ::GetKeyState(VK_SHIFT) & 0x8000;
      SendMessage(WM_NEXTDLGCTL, backwards ? 1 : 0, FALSE);
      return TRUE;
    }
    if (message->wParam == VK_TAB) {
      sourceEdit.ReplaceSel("\t", FALSE);
      return TRUE;
    }
  }
  return fw::Dialog::PreTranslateMessage(message);
}

void MainDialog::OnSysCommand(UINT id, LPARAM) {
  if ((id & 0xFFF0) == IDM_ABOUTBOX) {
    AboutDialog about;
    about.DoModal();
    return;
  }
  Default();
}

void MainDialog::OnPaint() {
  if (!IsIconic()) {
    Default();
    return;
  }
  fw::ScopedPaintDC dc(GetSafeHwnd());
  SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.get()), 0);
  int iconWidth = ::GetSystemMetrics(SM_CXICON);
  int iconHeight = ::GetSystemMetrics(SM_CYICON);
  RECT client;
  GetClientRect(&client);
  int x = (client.right - client.left - iconWidth + 1) / 2;
  int y = (client.bottom - client.top - iconHeight + 1) / 2;
  ::DrawIcon(dc.get(), x, y, icon);
}

// Dragged onto a monitor of another DPI: the controls move and grow with it,
// and the help texts go with their controls.
void MainDialog::OnDpiChanged(UINT, const RECT* suggested) {
  followDpiChange(suggested);
  placeHelpTexts();
}

HCURSOR MainDialog::OnQueryDragIcon() { return static_cast<HCURSOR>(icon); }

void MainDialog::showHomePageAndAbout() {
  // The browser first, then the About box over the dialog.
  launcher().launch(L"open", kBrowser, fw::toWide(kHomePageAddress).c_str(), SW_SHOWNORMAL);
  AboutDialog about;
  about.DoModal();
}
