// chromark.exe itself: it opens its dialog, and the process ends when the
// dialog closes.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "ui_fixture.h"

namespace {

constexpr char kCaption[] = "Chromark v1.0  (c, c++, h, java file convert to html) - www.example.com";

// The program sits beside the test programs.
std::string programPath() {
  char path[MAX_PATH] = {};
  ::GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder(path);
  return folder.substr(0, folder.find_last_of('\\') + 1) + "chromark.exe";
}

struct Search {
  DWORD process;
  HWND found;
};

BOOL CALLBACK matchProgramWindow(HWND window, LPARAM lParam) {
  auto* search = reinterpret_cast<Search*>(lParam);
  DWORD process = 0;
  ::GetWindowThreadProcessId(window, &process);
  if (process != search->process || !::IsWindowVisible(window)) return TRUE;
  if (ui_test::windowText(window) != kCaption) return TRUE;
  search->found = window;
  return FALSE;
}

HWND waitForWindow(DWORD process) {
  for (int i = 0; i < 2000; ++i) {
    Search search{process, nullptr};
    ::EnumWindows(&matchProgramWindow, reinterpret_cast<LPARAM>(&search));
    if (search.found) return search.found;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return nullptr;
}

TEST(Program, EndsWhenItsDialogCloses) {
  std::string commandLine = "\"" + programPath() + "\"";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  ASSERT_TRUE(::CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                               &process))
      << commandLine;
  ::CloseHandle(process.hThread);

  HWND window = waitForWindow(process.dwProcessId);
  EXPECT_NE(window, nullptr);
  if (window) {
    // The dialog has no owner and is the program's only top-level window.
    EXPECT_EQ(::GetWindow(window, GW_OWNER), nullptr);
    ::PostMessageA(window, WM_CLOSE, 0, 0);
  } else {
    ::TerminateProcess(process.hProcess, 1);
  }
  EXPECT_EQ(::WaitForSingleObject(process.hProcess, 30000), WAIT_OBJECT_0);
  DWORD exitCode = STILL_ACTIVE;
  ::GetExitCodeProcess(process.hProcess, &exitCode);
  EXPECT_EQ(exitCode, 0u);
  ::CloseHandle(process.hProcess);
}

}  // namespace
