#include "ui/about_dialog.h"

#include "ui/control_ids.h"

AboutDialog::AboutDialog() : fw::Dialog(IDD_ABOUTBOX) {}

AboutDialog::~AboutDialog() = default;
