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

// The manifest Windows reads from the program before it starts it.
std::string programManifest() {
  HMODULE program = ::LoadLibraryExA(programPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!program) return "";
  std::string manifest;
  if (HRSRC found = ::FindResourceA(program, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24))) {  // RT_MANIFEST
    const char* bytes = static_cast<const char*>(::LockResource(::LoadResource(program, found)));
    manifest.assign(bytes, ::SizeofResource(program, found));
  }
  ::FreeLibrary(program);
  return manifest;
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
  ASSERT_TRUE(
      ::CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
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

// The manifest Windows reads before the program starts: it runs with the
// rights of whoever starts it, names the Windows versions it was made for,
// and keeps the classic common controls.
TEST(Program, ManifestAsksForNoElevationAndNoVisualStyles) {
  const std::string manifest = programManifest();
  ASSERT_FALSE(manifest.empty());
  EXPECT_NE(manifest.find("<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>"), std::string::npos);
  for (const char* windows : {"35138b9a-5d96-4fbd-8e2d-a2440225f93a", "4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38",
                              "1f676c76-80e1-4239-95bb-83d0f6d0da78", "8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a"}) {
    EXPECT_NE(manifest.find(std::string("<supportedOS Id=\"{") + windows + "}\"/>"), std::string::npos) << windows;
  }
  EXPECT_EQ(manifest.find("Common-Controls"), std::string::npos);
  EXPECT_EQ(manifest.find("<dependency"), std::string::npos);
}

// Aware of each monitor's DPI (per-monitor v2, then v1), and of the system's
// DPI where only the older element is read: Windows then lays the dialogs out
// at the monitor's DPI instead of stretching them as a bitmap. Each element
// counts only inside the windowsSettings of the asm.v3 application element
// and in its own namespace.
TEST(Program, ManifestDeclaresPerMonitorDpiAwareness) {
  const std::string manifest = programManifest();
  const size_t settings =
      manifest.find("<application xmlns=\"urn:schemas-microsoft-com:asm.v3\">\n    <windowsSettings>");
  ASSERT_NE(settings, std::string::npos);
  const size_t end = manifest.find("</windowsSettings>", settings);
  ASSERT_NE(end, std::string::npos);
  const std::string inside = manifest.substr(settings, end - settings);
  EXPECT_NE(inside.find("<dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">true/pm</dpiAware>"),
            std::string::npos);
  EXPECT_NE(inside.find("<dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">"
                        "PerMonitorV2, PerMonitor</dpiAwareness>"),
            std::string::npos);
}

}  // namespace
