// modeler_windows/PrimitiveMView.h - the view of the primitive editor's window that turns each
// change of the component's parameter view into an undoable command.
#pragma once

#include "framework/KView.h"

class TPluginDataComponent;

/// Subview 'PMVW' of the primitive editor's 'View' 13002, around the parameter view's host, so
/// that the parameter view's change events pass through it after the controls went into the
/// component. It holds the component being edited and a snapshot: a clone of the component as
/// it was after the last recorded change. Registered as "PrimitiveMView".
class PrimitiveMView final : public KView {
public:
    PrimitiveMView() = default;
    /// Releases the component and the snapshot.
    ~PrimitiveMView() override;

    /// Keeps `component` (one reference; null: none) and takes a new snapshot of it, the
    /// previous one released.
    void SetComponent(TPluginDataComponent* component);
    /// With a component, events 4, 11, 12, 1500 and 1600 apply the component to the master of
    /// the primitive editor that owns the window, post a `TPrimitiveParamsCommand` with a
    /// clone of the snapshot (before) and of the component (after), and renew the snapshot.
    /// Then the base's handling.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;

    TPluginDataComponent* GetComponent() const { return fComponent; }
    /// The parameters after the last recorded change; null without a component.
    TPluginDataComponent* GetSnapshot() const { return fSnapshot; }

    /// Whether `eventNumber` is one after which the component's parameters may have changed.
    static bool IsChangeEvent(int32_t eventNumber);

private:
    void RenewSnapshot();

    TPluginDataComponent* fComponent = nullptr; ///< one reference
    TPluginDataComponent* fSnapshot = nullptr;  ///< owned clone
};
