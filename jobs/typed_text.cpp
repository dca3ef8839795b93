// PLACEHOLDER: the conversion of typed text lands here.
#include "ui/main_dialog.h"

void MainDialog::convertTypedText() {}
