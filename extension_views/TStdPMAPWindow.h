// extension_views/TStdPMAPWindow.h: the standard parameter dialog: a window or a view built from a
// view resource whose controls carry the keys of a parameter map of the same id, bound to a
// caller's parameter data by a `TParamBinder`, which keeps controls and data in step and reports
// every event to a client callback.
//
// The binder copies the controls into the data before the callback hears of a change event
// (1600, 1601, 3, 4, 12, 11, 1500, 27) and fills the controls from the data after it, so that
// what the callback writes shows at once. Without a callback the data is never touched by
// events. `PoseStdPMAPDialog` runs the window modally and copies the controls back whatever item
// dismissed it. Failures: a missing view resource raises -5, a root of another class 17002, a
// control kind that does not take its parameter's type 1032. Main thread only.
#pragma once

#include "components/TParamBlock.h"
#include "extension_api/StdDialogPoser.h"
#include "framework/KStdDialog.h"

#include <cstdint>
#include <memory>

class KEvent;
class TDynamicArray;

/// The parameter face of the standard dialog over the caller's data.
class TParamBinder final : public TParamBlock {
public:
    /// `params` (not owned) is laid out by the parameter map `resourceId`; `userData` is the view
    /// or window the binder serves.
    TParamBinder(int16_t resourceId, void* params, StdPMAPCallback callback, void* userData, void* client);
    /// Frees the parameter map.
    ~TParamBinder() override;

    /// The caller's data.
    uint8_t* GetParamBlock() override;
    /// The map of the resource id (`LoadParamMap` in the current chain), loaded on first use;
    /// null when there is none.
    TDynamicArray* GetParamMap() override;

    /// An event that reached `root` (the window or view holding the controls), as the file
    /// comment says; true when the callback heard of it (false without one).
    bool HandleEvent(KView& root, int32_t eventNumber, KObject* source, void* data);

private:
    int16_t fResourceId;
    void* fParams;
    std::unique_ptr<TDynamicArray> fMap;
    bool fMapLoaded = false;
    StdPMAPCallback fCallback;
    void* fUserData;
    void* fClient;
};

/// The dialog window. Registered as "TStdPMAPWindow".
class TStdPMAPWindow : public KStdDialog {
public:
    TStdPMAPWindow();
    ~TStdPMAPWindow() override;

    /// The window's handling, then the binder's.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;

    /// Takes the binder (owned from now).
    void SetBinder(std::unique_ptr<TParamBinder> binder);
    TParamBinder* GetBinder() const { return fBinder.get(); }

private:
    std::unique_ptr<TParamBinder> fBinder;
};

/// The view form, to be put into another window. Registered as "TStdPMAPView".
class TStdPMAPView : public KView {
public:
    TStdPMAPView();
    ~TStdPMAPView() override;

    /// The handler's handling (passing the event on), then the binder's.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;

    /// Takes the binder (owned from now).
    void SetBinder(std::unique_ptr<TParamBinder> binder);
    TParamBinder* GetBinder() const { return fBinder.get(); }

private:
    std::unique_ptr<TParamBinder> fBinder;
};

/// The view tree of 'View' `resourceId` (no document, no superview; the resource must exist),
/// rooted in a `TStdPMAPView`, bound to `params` and filled from it (no redraw). The caller owns
/// the view.
TStdPMAPView* MakeStdPMAPView(int16_t resourceId, void* params, StdPMAPCallback callback, void* client);
/// The same with the window of the resource, a `TStdPMAPWindow`. The caller owns the window.
TStdPMAPWindow* MakeStdPMAPWindow(int16_t resourceId, void* params, StdPMAPCallback callback, void* client);

/// Poses the window of `resourceId` on `params` modally; the controls are copied back into
/// `params` whatever item dismissed it, then the window is dismissed and deleted. `item`
/// receives the dismissing item ('    ' when none, also when a failure passes on).
void PoseStdPMAPDialog(OSType& item, int16_t resourceId, void* params, StdPMAPCallback callback, void* client);
