#include "ui/converter_app.h"

#include "ui/main_dialog.h"

namespace {
// The framework's command for the standard help handler.
constexpr UINT ID_HELP = 0xE146;
}  // namespace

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

bool ConverterApp::OnCommand(UINT id, UINT code) {
  if (id == ID_HELP) {
    OnHelp();
    return true;
  }
  return fw::App::OnCommand(id, code);
}
