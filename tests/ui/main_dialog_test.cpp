// The main dialog as the user meets it: its start state, the two radio
// groups, the placeholder text, the keys inside the edit box, the system
// menu, the About box and the About button, its place on the screen, and its
// controls as the template lays them out.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "ui/control_ids.h"
#include "ui_fixture.h"

namespace ui_test {
namespace {

constexpr char kPlaceholder[] = "이곳에 변환할 소스를 입력하세요";
constexpr char kCaption[] = "Chromark v1.0  (c, c++, h, java file convert to html) - www.example.com";

DWORD selection(HWND edit) {
  DWORD start = 0, end = 0;
  ::SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return MAKELONG(start, end);
}

bool nearlyEqual(long a, long b) { return std::labs(a - b) <= 1; }

// Counts the key-downs that reach the edit box's own window procedure, so a
// test can tell the dialog's handling of a key from the edit box's.
LRESULT CALLBACK countKeyDowns(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR log) {
  if (message == WM_KEYDOWN) reinterpret_cast<std::vector<WPARAM>*>(log)->push_back(wParam);
  return ::DefSubclassProc(window, message, wParam, lParam);
}

TEST_F(MainDialogTest, StartsInDirectInputModeWithJavaAndThePlaceholderText) {
  struct Row {
    int id;
    bool visible;
    bool enabled;
  };
  const Row rows[] = {
      {IDC_SOURCE_EDIT, true, true},  {IDC_FILE_LIST, false, true},  {IDC_CONVERT_TEXT, true, true},
      {IDC_SELECT_ALL, true, false},  {IDC_OPEN_FILES, true, false}, {IDOK, true, false},
      {IDC_CLOSE_FILES, true, false}, {IDCANCEL, true, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.id);
    EXPECT_EQ(visible(row.id), row.visible);
    EXPECT_EQ(enabled(row.id), row.enabled);
  }
  EXPECT_EQ(text(IDC_SOURCE_EDIT), kPlaceholder);
  // All of it selected; the edit box counts in characters or in bytes.
  DWORD selected = selection(item(IDC_SOURCE_EDIT));
  EXPECT_EQ(LOWORD(selected), 0);
  EXPECT_TRUE(HIWORD(selected) == ::GetWindowTextLengthW(item(IDC_SOURCE_EDIT)) ||
              HIWORD(selected) == std::string(kPlaceholder).size())
      << HIWORD(selected);
  EXPECT_FALSE(checked(IDC_MODE_FILES));
  EXPECT_TRUE(checked(IDC_MODE_TYPED));
  EXPECT_TRUE(checked(IDC_LANG_JAVA));
  EXPECT_FALSE(checked(IDC_LANG_CPP));
  EXPECT_EQ(dialog.language(), Language::Java);
  EXPECT_EQ(::GetFocus(), item(IDCANCEL));
  EXPECT_EQ(windowText(dialog.GetSafeHwnd()), kCaption);
}

TEST(MainDialogRadios, ClicksSwitchModeAndLanguageIndependently) {
  struct Case {
    std::vector<int> clicks;
    bool fileMode;
    Language language;
  };
  const Case cases[] = {
      {{IDC_MODE_FILES}, true, Language::Java},
      {{IDC_MODE_FILES, IDC_MODE_TYPED}, false, Language::Java},
      {{IDC_MODE_TYPED}, false, Language::Java},
      {{IDC_LANG_CPP}, false, Language::C},
      {{IDC_LANG_CPP, IDC_LANG_JAVA}, false, Language::Java},
      {{IDC_MODE_FILES, IDC_LANG_CPP}, true, Language::C},
      {{IDC_LANG_CPP, IDC_MODE_FILES, IDC_MODE_TYPED}, false, Language::C},
      {{IDC_MODE_FILES, IDC_LANG_CPP, IDC_LANG_JAVA, IDC_MODE_FILES}, true, Language::Java},
  };
  for (const Case& c : cases) {
    std::string trace = "clicks:";
    for (int id : c.clicks) trace += " " + std::to_string(id);
    SCOPED_TRACE(trace);
    MainDialog dialog;
    ASSERT_TRUE(dialog.Create());
    HWND hwnd = dialog.GetSafeHwnd();
    for (int id : c.clicks) {
      ::SendMessageA(::GetDlgItem(hwnd, id), BM_CLICK, 0, 0);
      while (dialog.PumpMessage()) {
      }
    }
    auto shown = [&](int id) { return ::IsWindowVisible(::GetDlgItem(hwnd, id)) != FALSE; };
    auto on = [&](int id) { return ::IsWindowEnabled(::GetDlgItem(hwnd, id)) != FALSE; };
    auto isChecked = [&](int id) { return ::SendMessageA(::GetDlgItem(hwnd, id), BM_GETCHECK, 0, 0) == BST_CHECKED; };
    EXPECT_EQ(shown(IDC_SOURCE_EDIT), !c.fileMode);
    EXPECT_EQ(shown(IDC_FILE_LIST), c.fileMode);
    EXPECT_EQ(on(IDC_CONVERT_TEXT), !c.fileMode);
    EXPECT_EQ(on(IDC_SELECT_ALL), c.fileMode);
    EXPECT_EQ(on(IDC_OPEN_FILES), c.fileMode);
    EXPECT_FALSE(on(IDOK));
    EXPECT_FALSE(on(IDC_CLOSE_FILES));
    EXPECT_EQ(isChecked(IDC_MODE_FILES), c.fileMode);
    EXPECT_EQ(isChecked(IDC_MODE_TYPED), !c.fileMode);
    EXPECT_EQ(isChecked(IDC_LANG_JAVA), c.language == Language::Java);
    EXPECT_EQ(isChecked(IDC_LANG_CPP), c.language == Language::C);
    EXPECT_EQ(dialog.language(), c.language);
    dialog.DestroyWindow();
  }
}

TEST_F(MainDialogTest, ModeSwitchesLeaveTheBatchButtonsAndTheTextAlone) {
  // As checked rows in the list would leave them.
  ::EnableWindow(item(IDOK), TRUE);
  ::EnableWindow(item(IDC_CLOSE_FILES), TRUE);
  ::SetWindowTextA(item(IDC_SOURCE_EDIT), "int x;");
  click(IDC_MODE_FILES);
  EXPECT_TRUE(enabled(IDOK));
  EXPECT_TRUE(enabled(IDC_CLOSE_FILES));
  click(IDC_MODE_TYPED);
  EXPECT_TRUE(enabled(IDOK));
  EXPECT_TRUE(enabled(IDC_CLOSE_FILES));
  EXPECT_EQ(text(IDC_SOURCE_EDIT), "int x;");
}

TEST_F(MainDialogTest, PlaceholderGoesAtTheFirstFocusOnly) {
  click(IDC_MODE_FILES);
  click(IDC_MODE_TYPED);
  EXPECT_EQ(text(IDC_SOURCE_EDIT), kPlaceholder);
  ::SetFocus(item(IDC_SOURCE_EDIT));
  pump();
  EXPECT_EQ(text(IDC_SOURCE_EDIT), "");
  ::SetWindowTextA(item(IDC_SOURCE_EDIT), "class A {};");
  ::SetFocus(item(IDCANCEL));
  pump();
  ::SetFocus(item(IDC_SOURCE_EDIT));
  pump();
  EXPECT_EQ(text(IDC_SOURCE_EDIT), "class A {};");
}

TEST_F(MainDialogTest, KeysInTheEditBox) {
  struct Case {
    const char* name;
    std::vector<WORD> held;
    UINT key;
    std::string text;
    DWORD selection;
    // Whether the edit box itself sees the key: the keys the dialog handles
    // never reach it (Wine's edit box would select everything on Control+A
    // by itself).
    bool reachesTheBox;
    int focusAfter;  // the control with the focus afterwards
  };
  // The edit box holds "abc" with "b" selected when the key comes.
  const Case cases[] = {
      {"Control+A selects everything", {VK_CONTROL}, 'A', "abc", MAKELONG(0, 3), false, IDC_SOURCE_EDIT},
      {"Tab is a tab character", {}, VK_TAB, "a\tc", MAKELONG(2, 2), false, IDC_SOURCE_EDIT},
      {"Shift+Tab too", {VK_SHIFT}, VK_TAB, "a\tc", MAKELONG(2, 2), false, IDC_SOURCE_EDIT},
      // The way out: on to the next tab stop (the checked language button),
      // and back to the convert button.
      {"Control+Tab moves on", {VK_CONTROL}, VK_TAB, "abc", MAKELONG(1, 2), false, IDC_LANG_JAVA},
      {"Control+Shift+Tab moves back", {VK_CONTROL, VK_SHIFT}, VK_TAB, "abc", MAKELONG(1, 2), false, IDC_CONVERT_TEXT},
      {"A alone types a letter", {}, 'A', "aac", MAKELONG(2, 2), true, IDC_SOURCE_EDIT},
  };
  HWND edit = item(IDC_SOURCE_EDIT);
  std::vector<WPARAM> keyDowns;
  ASSERT_TRUE(::SetWindowSubclass(edit, countKeyDowns, 1, reinterpret_cast<DWORD_PTR>(&keyDowns)));
  struct Unsubclass {
    HWND edit;
    ~Unsubclass() { ::RemoveWindowSubclass(edit, countKeyDowns, 1); }
  } unsubclass{edit};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ::SetFocus(edit);
    pump();
    keyDowns.clear();
    ::SetWindowTextA(edit, "abc");
    ::SendMessageA(edit, EM_SETSEL, 1, 2);
    {
      std::vector<std::unique_ptr<HeldKey>> held;
      for (WORD key : c.held) held.push_back(std::make_unique<HeldKey>(key));
      pump();
      for (WORD key : c.held) ASSERT_TRUE(::GetAsyncKeyState(key) & 0x8000) << "key " << key << " not down";
      pressKey(edit, c.key);
    }
    pump();
    EXPECT_EQ(text(IDC_SOURCE_EDIT), c.text);
    EXPECT_EQ(selection(edit), c.selection);
    EXPECT_EQ(::GetDlgCtrlID(::GetFocus()), c.focusAfter);
    EXPECT_EQ(std::count(keyDowns.begin(), keyDowns.end(), c.key), c.reachesTheBox ? 1 : 0);
  }
}

// A fast typist, or a remote-control tool, puts a whole chord into the input
// queue before the dialog reads its first key: by the time the dialog sees
// the Tab or the A, the Control key has long been let go. The chord counts as
// it was typed.
TEST_F(MainDialogTest, ChordsTypedAheadCountAsTheyWereTyped) {
  struct Case {
    const char* name;
    std::vector<WORD> modifiers;
    WORD key;
    std::string text;
    DWORD selection;
    int focusAfter;
  };
  // The edit box holds "abc" with "b" selected when the chord comes.
  const Case cases[] = {
      {"Control+A selects everything", {VK_CONTROL}, 'A', "abc", MAKELONG(0, 3), IDC_SOURCE_EDIT},
      {"Control+Tab moves on", {VK_CONTROL}, VK_TAB, "abc", MAKELONG(1, 2), IDC_LANG_JAVA},
      {"Control+Shift+Tab moves back", {VK_CONTROL, VK_SHIFT}, VK_TAB, "abc", MAKELONG(1, 2), IDC_CONVERT_TEXT},
  };
  HWND edit = item(IDC_SOURCE_EDIT);
  std::vector<WPARAM> keyDowns;
  ASSERT_TRUE(::SetWindowSubclass(edit, countKeyDowns, 1, reinterpret_cast<DWORD_PTR>(&keyDowns)));
  struct Unsubclass {
    HWND edit;
    ~Unsubclass() { ::RemoveWindowSubclass(edit, countKeyDowns, 1); }
  } unsubclass{edit};
  ::SetForegroundWindow(dialog.GetSafeHwnd());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ::SetFocus(edit);
    pump();
    ASSERT_EQ(::GetFocus(), edit);
    keyDowns.clear();
    ::SetWindowTextA(edit, "abc");
    ::SendMessageA(edit, EM_SETSEL, 1, 2);

    // The whole chord from another thread while this one, the dialog's,
    // reads nothing.
    std::thread([&] { typeChord(c.modifiers, c.key); }).join();
    for (WORD key : c.modifiers) ASSERT_FALSE(::GetAsyncKeyState(key) & 0x8000) << "key " << key << " still down";
    pumpUntilKeyUp(c.modifiers.front());

    EXPECT_EQ(text(IDC_SOURCE_EDIT), c.text);
    EXPECT_EQ(selection(edit), c.selection);
    EXPECT_EQ(::GetDlgCtrlID(::GetFocus()), c.focusAfter);
    // The dialog took the key; the edit box never saw it.
    EXPECT_EQ(std::count(keyDowns.begin(), keyDowns.end(), c.key), 0);
  }
}

TEST_F(MainDialogTest, AModeSwitchHandsTheFocusOnFromWhatItHidesOrTurnsOff) {
  // The switch as the radio group's command, with the focus left where it
  // was: on the edit box, or on the convert button.
  for (int focused : {IDC_SOURCE_EDIT, IDC_CONVERT_TEXT}) {
    SCOPED_TRACE(focused);
    click(IDC_MODE_TYPED);
    ::SetFocus(item(focused));
    pump();
    ASSERT_EQ(::GetFocus(), item(focused));
    ::SendMessageA(dialog.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(IDC_MODE_FILES, BN_CLICKED),
                   reinterpret_cast<LPARAM>(item(IDC_MODE_FILES)));
    pump();
    HWND focus = ::GetFocus();
    ASSERT_TRUE(focus && ::IsChild(dialog.GetSafeHwnd(), focus));
    EXPECT_TRUE(::IsWindowVisible(focus)) << ::GetDlgCtrlID(focus);
    EXPECT_TRUE(::IsWindowEnabled(focus)) << ::GetDlgCtrlID(focus);
  }
}

TEST_F(MainDialogTest, SystemMenuEndsWithTheAboutItem) {
  HMENU menu = ::GetSystemMenu(dialog.GetSafeHwnd(), FALSE);
  ASSERT_NE(menu, nullptr);
  int count = ::GetMenuItemCount(menu);
  ASSERT_GE(count, 2);
  MENUITEMINFOA separator{};
  separator.cbSize = sizeof separator;
  separator.fMask = MIIM_FTYPE;
  ASSERT_TRUE(::GetMenuItemInfoA(menu, count - 2, TRUE, &separator));
  EXPECT_TRUE(separator.fType & MFT_SEPARATOR);
  char label[64] = {};
  EXPECT_EQ(::GetMenuItemID(menu, count - 1), static_cast<UINT>(IDM_ABOUTBOX));
  ::GetMenuStringA(menu, count - 1, label, sizeof label, MF_BYPOSITION);
  EXPECT_STREQ(label, "&About Chromark...");
}

TEST_F(MainDialogTest, AboutCommandsOpenTheAboutBoxWithoutTheBrowser) {
  // The system menu's commands come with their low four bits in use.
  for (UINT command : {0x10u, 0x1Fu}) {
    SCOPED_TRACE(command);
    HWND owner = nullptr;
    BOOL mainEnabled = TRUE;
    ModalWatcher watcher("About Chromark", [&](HWND about) {
      owner = ::GetWindow(about, GW_OWNER);
      mainEnabled = ::IsWindowEnabled(dialog.GetSafeHwnd());
    });
    dialog.SendMessage(WM_SYSCOMMAND, command, 0);
    EXPECT_TRUE(watcher.finish());
    EXPECT_EQ(owner, dialog.GetSafeHwnd());
    EXPECT_FALSE(mainEnabled);
    EXPECT_TRUE(enabled(IDCANCEL) && ::IsWindowEnabled(dialog.GetSafeHwnd()));
  }
  EXPECT_TRUE(browser.calls().empty());
}

TEST_F(MainDialogTest, AboutButtonOpensTheHomePageThenTheAboutBox) {
  size_t launchesBeforeAbout = 0;
  std::vector<std::string> texts;
  HICON shownIcon = nullptr;
  RECT about{}, main{};
  ModalWatcher watcher("About Chromark", [&](HWND box) {
    launchesBeforeAbout = browser.calls().size();
    for (HWND child = ::GetWindow(box, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
      texts.push_back(windowText(child));
      if (!shownIcon) shownIcon = reinterpret_cast<HICON>(::SendMessageA(child, STM_GETICON, 0, 0));
    }
    ::GetWindowRect(box, &about);
    ::GetWindowRect(dialog.GetSafeHwnd(), &main);
  });
  click(IDC_ABOUT_BUTTON);
  ASSERT_TRUE(watcher.finish());

  EXPECT_EQ(launchesBeforeAbout, 1u);
  auto calls = browser.calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].verb, "open");
  EXPECT_EQ(calls[0].file, "iexplore.exe");
  EXPECT_EQ(calls[0].parameters, "http://www.example.com/");
  EXPECT_EQ(calls[0].showCommand, SW_SHOWNORMAL);
  ASSERT_FALSE(texts.empty());
  texts.erase(texts.begin());  // the icon, whose text is its resource number
  EXPECT_EQ(texts, (std::vector<std::string>{"Chromark Version 0.6", "C, C++ and Java to HTML", "OK",
                                             "http://www.example.com/", "Chromark team"}));
  EXPECT_NE(shownIcon, nullptr);
  // Centred over the main dialog.
  EXPECT_TRUE(nearlyEqual((about.left + about.right) / 2, (main.left + main.right) / 2));
  EXPECT_TRUE(nearlyEqual((about.top + about.bottom) / 2, (main.top + main.bottom) / 2));
}

TEST_F(MainDialogTest, OpensCentredInTheWorkArea) {
  RECT area{}, window{};
  ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
  ::GetWindowRect(dialog.GetSafeHwnd(), &window);
  EXPECT_TRUE(nearlyEqual((window.left + window.right) / 2, (area.left + area.right) / 2));
  EXPECT_TRUE(nearlyEqual((window.top + window.bottom) / 2, (area.top + area.bottom) / 2));
}

TEST_F(MainDialogTest, ProgramIconIsTheWindowIconAndTheDragIcon) {
  auto big = reinterpret_cast<HICON>(dialog.SendMessage(WM_GETICON, ICON_BIG, 0));
  auto small = reinterpret_cast<HICON>(dialog.SendMessage(WM_GETICON, ICON_SMALL, 0));
  auto dragged = reinterpret_cast<HICON>(dialog.SendMessage(WM_QUERYDRAGICON, 0, 0));
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(small, big);
  EXPECT_EQ(dragged, big);
  ICONINFO info{};
  ASSERT_TRUE(::GetIconInfo(big, &info));
  BITMAP mask{};
  ::GetObjectA(info.hbmMask, sizeof mask, &mask);
  EXPECT_EQ(mask.bmWidth, ::GetSystemMetrics(SM_CXICON));
  if (info.hbmColor) ::DeleteObject(info.hbmColor);
  ::DeleteObject(info.hbmMask);
}

TEST_F(MainDialogTest, LiveControlsFollowTheTemplate) {
  const auto& expected = mainDialogControls();
  HWND hwnd = dialog.GetSafeHwnd();
  std::vector<HWND> children;
  for (HWND child = ::GetWindow(hwnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    children.push_back(child);
  }
  ASSERT_EQ(children.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    const ControlTemplate& row = expected[i];
    HWND child = children[i];
    SCOPED_TRACE("control " + std::to_string(i) + " (" + std::to_string(row.id) + ")");
    EXPECT_EQ(static_cast<short>(::GetDlgCtrlID(child)), row.id);
    char className[64] = {};
    ::GetClassNameA(child, className, sizeof className);
    EXPECT_STRCASEEQ(className, row.className.c_str());
    if (row.id != IDC_SOURCE_EDIT) {
      EXPECT_EQ(windowText(child), row.caption);
    }

    // Each of left, top, width and height converts on its own, as the
    // dialog manager converts them when it creates the control.
    RECT units{row.x, row.y, row.width, row.height};
    ::MapDialogRect(hwnd, &units);
    RECT placed{};
    ::GetWindowRect(child, &placed);
    ::MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&placed), 2);
    EXPECT_EQ(placed.left, units.left);
    EXPECT_EQ(placed.top, units.top);
    EXPECT_EQ(placed.right - placed.left, units.right);
    EXPECT_EQ(placed.bottom - placed.top, units.bottom);

    // What the start changes: the file buttons disabled, the list hidden.
    // Radio buttons carry the tab stop while checked; a button's default
    // look follows the focus; the progress bar draws its frame its own way.
    DWORD style = row.style;
    if (row.id == IDC_SELECT_ALL || row.id == IDC_OPEN_FILES) style |= WS_DISABLED;
    if (row.id == IDC_FILE_LIST) style &= ~WS_VISIBLE;
    DWORD ignored = 0;
    if ((row.style & 0x0F) == BS_AUTORADIOBUTTON && row.className == "Button") ignored |= WS_TABSTOP;
    if (row.id == IDOK || row.id == IDCANCEL) ignored |= BS_DEFPUSHBUTTON;
    if (row.id == IDC_PROGRESS) ignored |= WS_BORDER;
    DWORD live = static_cast<DWORD>(::GetWindowLongPtrA(child, GWL_STYLE));
    // The dialog manager may draw a border as a sunken edge instead.
    DWORD liveEx = static_cast<DWORD>(::GetWindowLongPtrA(child, GWL_EXSTYLE));
    if ((style & WS_BORDER) && (liveEx & WS_EX_CLIENTEDGE)) live |= WS_BORDER;
    EXPECT_EQ(live & ~ignored, style & ~ignored) << std::hex << live << " " << style;
  }
  EXPECT_EQ(LOWORD(dialog.SendMessage(DM_GETDEFID)), IDOK);
}

// The dialog run modally, as the program runs it, driven from another thread.
TEST(MainDialogModal, SystemMenuMinimisesRestoresAndCloses) {
  TestApp app;
  RecordingLauncher browser;
  setLauncher(&browser);
  MainDialog dialog;
  app.mainWindow = &dialog;
  bool minimised = false, restored = false;
  ModalWatcher watcher(
      kCaption,
      [&](HWND window) {
        ::SendMessageA(window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        minimised = ::IsIconic(window);
        ::SendMessageA(window, WM_SYSCOMMAND, SC_RESTORE, 0);
        restored = !::IsIconic(window) && ::IsWindowVisible(window);
        ::PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
      },
      false);
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_TRUE(watcher.finish());
  EXPECT_TRUE(minimised);
  EXPECT_TRUE(restored);
  EXPECT_EQ(dialog.GetSafeHwnd(), nullptr);
  setLauncher(nullptr);
}

}  // namespace
}  // namespace ui_test
