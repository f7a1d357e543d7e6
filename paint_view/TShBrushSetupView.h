// paint_view/TShBrushSetupView.h - the brush setup panel of the brush window: it shows and edits
// the brush of the paint module it is given.
#pragma once

#include "framework/KView.h"

class PaintViewModule;

/// Registered as "TShBrushSetupView"; the brush window's subview 'BRSH'.
// FIXME(3D paint 6): the panel's sliders, kind tools and preview; until
// then it only keeps the module.
class TShBrushSetupView : public KView {
public:
    /// Null forgets the module; another module is remembered. Not owned.
    void SetModule(PaintViewModule* module) { fModule = module; }
    PaintViewModule* GetModule() const { return fModule; }

private:
    PaintViewModule* fModule = nullptr;
};
