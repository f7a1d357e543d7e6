// image_module/TTessikStatusView.h - the status line of an image window: it shows the string of
// 'STR#' 6501 that the document's status (its activity) names.
//
// Registered as "TTessikStatusView". Main OS thread only.
#pragma once

#include "controls/TStatusView.h"

class TTessikStatusView : public TStatusView {
public:
    /// Help id 6501.
    TTessikStatusView();
    /// The document's status message number.
    int16_t GetStatusIndex() override;
};
