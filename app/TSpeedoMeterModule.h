// app/TSpeedoMeterModule.h - the thread monitor's window module 'SpMt': a built-in module family
// whose window ('View' 22000) lists the program's cooperative threads.
//
// The module owns the monitor's model; while it is in its window the list 'PLST' shows that
// model. It shows no scene node. Main thread only.
#pragma once

#include "app/TSpeedoMeterWindow.h"
#include "components/ModuleBase.h"

#include <cstdint>

/// The module's component id, its 'Modu' record and its window template.
constexpr OSType kSpeedoMeterModuleId = 'SpMt';
constexpr int16_t kSpeedoMeterModuleRecord = 22000;

class TSpeedoMeterModule : public ModuleBase {
public:
    /// An unnumbered module (its number from the document manager when there is one).
    TSpeedoMeterModule();
    /// The list stops showing the model.
    ~TSpeedoMeterModule() override;

    /// Nothing: the monitor shows no node.
    void AttachObject(TSceneNode* object) override;
    /// The window's list 'PLST' gets the model and the model the list (-5 without the list or
    /// the window).
    void CreateViewPane() override;
    /// The list and the model let go of each other.
    void DestroyViewPane() override;
    /// The list while connected; null otherwise.
    KView* GetViewPane() override;

    TSpeedoMeterModel& GetModel() { return fModel; }

private:
    TSpeedoMeterModel fModel;
};

/// The registry's creator of the module.
TExternalComponent* NewSpeedoMeterModule(TComponentInfo* info);

/// Registers the monitor's classes and its module family: reads 'Modu' 22000 from the current
/// resource chain into the registry (family 'modu' registered first) and adds the descriptor to
/// the document manager. Answers the descriptor; null when the family 'modu' is not registered.
TModuleInfo* RegisterSpeedoMeterModule();
