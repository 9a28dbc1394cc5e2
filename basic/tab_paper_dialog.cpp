#include "basic/tab_paper_dialog.h"

TabPaperDialog::TabPaperDialog() = default;
TabPaperDialog::~TabPaperDialog() = default;

void TabPaperDialog::SaveStore() {}
