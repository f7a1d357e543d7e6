// image_module/TessikToolView.h - the image module's tool palette: a toolbar laid out as one column
// whose tools become current at once, without asking the target.
//
// Registered as "TessikToolView". Main OS thread only.
#pragma once

#include "controls/Toolbars.h"

class TessikToolView : public TToolbarView {
public:
    /// The toolbar's post-create, then its buttons in one column.
    void DoPostCreate(KContentHandler* document) override;
    /// True at once: a tool chosen here becomes current without event 1603 to the target.
    bool AskToolChange(int16_t tool) override;
};
