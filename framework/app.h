// The application object: built once at static initialisation, started by
// WinMain, which runs InitInstance and ends the process when it returns
// FALSE (a dialog-based program has no message loop of its own).
#pragma once

#include <windows.h>

#include "framework/window.h"

namespace fw {

class App {
 public:
  App();
  virtual ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  virtual BOOL InitInstance() { return FALSE; }
  virtual int ExitInstance() { return 0; }

  Window* mainWindow = nullptr;
};

// The one application object, or null.
App* GetApp();

// What WinMain does: initialise the common controls, run the application.
int RunApplication();

}  // namespace fw
