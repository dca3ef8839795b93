// The application object: it runs the main dialog once and lets the process
// end when the dialog closes.
#pragma once

#include "framework/app.h"

class ConverterApp : public fw::App {
 public:
  ConverterApp();
  ~ConverterApp() override;

  BOOL InitInstance() override;
};
