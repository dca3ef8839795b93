#include "ui/converter_app.h"

#include "ui/main_dialog.h"

// The one application object, built before WinMain runs.
ConverterApp theApp;

ConverterApp::ConverterApp() = default;

ConverterApp::~ConverterApp() = default;

BOOL ConverterApp::InitInstance() {
  MainDialog dialog;
  mainWindow = &dialog;
  dialog.DoModal();
  mainWindow = nullptr;
  // No message loop of our own: the program ends with its dialog.
  return FALSE;
}
