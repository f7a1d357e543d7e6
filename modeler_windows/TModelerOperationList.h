// modeler_windows/TModelerOperationList.h - the list of an external modeler's operations (its
// subview 'XOpL'): the popup of the 'mdop' components shown as buttons of that modeler, and the
// 'EDIT' button that runs the chosen one. Main thread only.
#pragma once

#include "extension_views/TComponentChooserView.h"

#include <cstdint>

class ExternalModelerModule;

/// The button of the list that runs the chosen operation.
constexpr OSType kOperationRunButtonId = 'EDIT';

/// Registered as "TModelerOperationList" (`RegisterModelerFamilies`).
class TModelerOperationList : public TComponentChooserView {
public:
    /// Releases the chosen operation the list made.
    ~TModelerOperationList() override;

    /// The base's, then the run button ('EDIT') is looked up.
    void DoPostCreate(KContentHandler* document) override;
    /// A press of the run button runs the chosen operation; a change of the choice refreshes
    /// the button; the rest the chooser's.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;
    /// Only the operations the module has a tool-bar template (kind 2) for; none without module.
    bool AcceptsComponent(TComponentInfo* descriptor) override;

    /// Lists the module's operations (null: none) and shows the first.
    void SetModule(ExternalModelerModule* module);
    ExternalModelerModule* GetModule() const { return fModule; }
    /// A run of the chosen operation (a clone of it, no dialog), posted when the operation can
    /// run and preparing accepts it. Answers whether it was posted.
    bool RunSelected();
    /// Dims the run button unless the chosen operation can run.
    void RefreshRunButton();
    KView* GetRunButton() const { return fRunButton; }

private:
    ExternalModelerModule* fModule = nullptr;
    KView* fRunButton = nullptr;
};
