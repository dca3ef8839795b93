// PLACEHOLDER: the batch worker lands here.
#include "ui/main_dialog.h"

void MainDialog::createStopEvent() {}
void MainDialog::OnOK() {}
void MainDialog::startWorker() {}
void MainDialog::finishBatch() {}
UINT ConversionWorker(void*) { return 0; }
BOOL MainDialog::DestroyWindow() { return fw::Dialog::DestroyWindow(); }
