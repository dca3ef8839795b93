/*
 * Keeps the application object in a file-level pointer that its constructor sets, and runs it:
 * common controls first, then InitInstance, a message loop only if that succeeds, and then
 * ExitInstance.
 */
#include "framework/app.h"

#include <commctrl.h>

namespace fw {
namespace {
App* theApp = nullptr;
}  // namespace

App::App() { theApp = this; }

App::~App() {
  if (theApp == this) theApp = nullptr;
}

App* GetApp() { return theApp; }

int RunApplication() {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
  ::InitCommonControlsEx(&controls);
  App* app = GetApp();
  if (!app) return 0;
  if (app->InitInstance()) {
    MSG message;
    // GetMessageW returns 0 for WM_QUIT and -1 on error, and either one ends the loop.
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    }
  }
  return app->ExitInstance();
}

}  // namespace fw
