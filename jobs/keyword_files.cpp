// PLACEHOLDER: keyword file provisioning lands here.
#include "ui/main_dialog.h"

void MainDialog::provisionKeywordFiles() {}
void MainDialog::writeKeywordFile(WORD, const char*, char*) {}
const char* MainDialog::keywordPathFor(int javaMode) const { return javaMode ? javaKeywordPath : cppKeywordPath; }
