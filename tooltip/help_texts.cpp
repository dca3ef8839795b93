// PLACEHOLDER: the help texts of the main dialog land here.
#include "ui/main_dialog.h"

void MainDialog::setUpHelpTexts() {}
BOOL MainDialog::declineToolTipText(UINT, NMHDR*, LRESULT*) { return FALSE; }
