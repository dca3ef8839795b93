// PLACEHOLDER: the file list handlers land here.
#include "ui/main_dialog.h"

void MainDialog::setUpFileList() {}
void MainDialog::openFiles() {}
void MainDialog::insertFileRow(fw::ListCtrl*, char*, int) {}
void MainDialog::toggleSelectAll() {}
void MainDialog::closeCheckedFiles() {}
void MainDialog::listItemChanged(NMHDR*, LRESULT* result) { *result = 0; }
void MainDialog::listColumnClicked(NMHDR*, LRESULT* result) { *result = 0; }
void MainDialog::freeFileEntries() {}
