#pragma once
// The tab paper dialog: made on the first request for it and kept by the
// Basic plugin until the plugin goes.
#include "quil/base.h"
#include "quil/signals.h"

class TabPaperDialog : public Quil::RefCount, public Quil::SignalTarget {
public:
    TabPaperDialog();
    ~TabPaperDialog() override;

    // Writes the tab paper store to its file.
    void SaveStore();
};
