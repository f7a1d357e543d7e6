// scene_view/TViewPane.cpp - the view pane of a 3D window and its history.
#include "scene_view/TViewPane.h"

#include "foundation/Failure.h"
#include "framework/KViewServer.h"
#include "scene/TTransform.h"
#include "scene_view/EVView.h"
#include "scene_view/TPlanesView.h"
#include "scene_view/TPlanesWindow.h"

#include <vector>

namespace {

/// The pane's planes view: 22 pixels wide, 26 high.
constexpr Point32 kPanePlanesViewSize{26, 22};
// Must match the length of `TViewHistoryEntry::planeFlags`, which the loops in `Enter` index up to
// this count.
constexpr int16_t kPlaneCount = 4;

/// The panes alive, so that a pane handed on by its root view is found again.
std::vector<TViewPane*>& LivePanes() {
    // A local static is built on first use, so the list exists however early a pane is made.
    static std::vector<TViewPane*> panes;
    return panes;
}

} // namespace

// Transform values ------------------------------------------------------------------------------

TTransformValues TTransformValues::Of(const TTransform& transform) {
    return {transform.GetMatrix(), transform.GetPosition(), transform.GetScale(), transform.GetHotPoint(),
            transform.GetAxisScale()};
}

void TTransformValues::ApplyTo(TTransform& transform) const {
    transform.SetMatrix(matrix);
    transform.SetPosition(position);
    transform.SetScale(scale);
    transform.SetHotPoint(hotPoint);
    transform.SetAxisScale(axisScale);
}

// History ---------------------------------------------------------------------------------------

bool TViewHistory::Enter(TSceneNode* object, TViewPane& pane) {
    // Entries count from 1, which leaves 0 free to mean not found.
    int32_t found = 0;
    for (int32_t i = 1; i <= fEntries.Count() && found == 0; ++i)
        if (EntryAt(i)->object == object) found = i;

    if (found != 0) {
        // The object is already the current one, so the pane keeps its live state.
        if (found == fEntries.Count()) return false;
        // The entry after it holds the view as it was when the object was left.
        const TViewHistoryEntry saved = *EntryAt(found + 1);
        // The restored values go into the pane, its planes view and its working-box transform; the
        // 3D view itself is not touched here.
        pane.SetCamera(saved.camera);
        if (TPlanesView* planes = pane.GetPlanesView()) {
            for (int16_t plane = 0; plane < kPlaneCount; ++plane)
                planes->SetPlaneShown(plane, saved.planeFlags[plane] != 0, true);
            planes->SetCurrentPlane(saved.currentPlane, true);
        }
        saved.transform.ApplyTo(pane.GetWorkingBoxTransform());
        pane.SetWorkingBox(saved.box);
        pane.SetValues(saved.values);
        // The object's own entry stays and becomes the last. With entries A, B, C, entering A
        // restores what B kept and deletes 2 entries from position 2, leaving A alone.
        fEntries.DeleteRange(found + 1, fEntries.Count() - found);
        return false;
    }

    // Zeroed first, so that without a planes view the entry holds hidden planes and current plane
    // 0.
    TViewHistoryEntry entry{};
    entry.object = object;
    entry.camera = pane.GetCamera();
    if (TPlanesView* planes = pane.GetPlanesView()) {
        for (int16_t plane = 0; plane < kPlaneCount; ++plane)
            entry.planeFlags[plane] = planes->IsPlaneShown(plane) ? 1 : 0;
        entry.currentPlane = planes->GetCurrentPlane();
    }
    entry.transform = TTransformValues::Of(pane.GetWorkingBoxTransform());
    entry.box = pane.GetWorkingBox();
    entry.values = pane.GetValues();
    // The array holds entries as raw bytes of a fixed size, so `TViewHistoryEntry` must stay a
    // plain struct without owning members.
    fEntries.InsertAt(fEntries.Count() + 1, &entry);
    return true;
}

bool TViewHistory::UsesCamera(const TCameraNode* camera) const {
    for (int32_t i = 1; i <= fEntries.Count(); ++i)
        if (EntryAt(i)->camera == camera) return true;
    return false;
}

void TViewHistory::ReplaceCamera(const TCameraNode* oldCamera, TCameraNode* newCamera) {
    for (int32_t i = 1; i <= fEntries.Count(); ++i)
        if (EntryAt(i)->camera == oldCamera) EntryAt(i)->camera = newCamera;
}

TSceneNode* TViewHistory::GetPreviousObject() const {
    const int32_t count = fEntries.Count();
    return count >= 2 ? EntryAt(count - 1)->object : nullptr;
}

TSceneNode* TViewHistoryIterator::Next() {
    // The index stops one past the end, so further calls keep answering null: with two entries it
    // runs 1, 2, 3, 3.
    if (fIndex <= fHistory.Count()) ++fIndex;
    const TViewHistoryEntry* entry = fHistory.GetEntry(fIndex);
    return entry ? entry->object : nullptr;
}

// Pane ------------------------------------------------------------------------------------------

TViewPane::TViewPane(int16_t viewId) {
    // The local pointer owns the tree until the pane is nearly complete: when a constructor
    // throws, its destructor does not run, so a bare member would leak the tree.
    std::unique_ptr<KView> root(GetViewServer().MakeViewTree(nullptr, nullptr, viewId, {0, 0}, true));
    auto* view = root ? dynamic_cast<EVView*>(root->FindSubView('pers')) : nullptr;
    // Catches a missing tree, a missing 'pers' and a 'pers' of another class alike.
    if (!view) Failure(-5, 0);
    fHistory = std::make_unique<TViewHistory>();
    if (!GetSharedPlanesWindow()) MakeSharedPlanesWindow();
    fTransform = std::make_unique<TTransform>();
    // A view that fails to initialise is deleted by `InitView` itself.
    auto* planes = new TPlanesView;
    planes->InitView(nullptr, nullptr, {0, 0}, kPanePlanesViewSize, kSizeKeepCurrent, kSizeKeepCurrent);
    fPlanesView = planes;
    fRootView = root.release();
    // Registers the member's own address, so that it reads null once a window deletes the tree;
    // the pane must therefore stay at one address.
    fRootView->AddWeakReference(&fRootView);
    fView = view;
    // Comes last, so `FromRootView` finds only panes that are fully built.
    LivePanes().push_back(this);
}

TViewPane::~TViewPane() {
    std::erase(LivePanes(), this);
    delete fPlanesView;
    if (fRootView) {
        // Withdrawn before the delete, so that the dying view no longer refers to a member of this
        // pane.
        fRootView->RemoveWeakReference(&fRootView);
        delete fRootView;
    }
}

TViewPane* TViewPane::FromRootView(KView* root) {
    // Needed because a pane whose tree was deleted has a null root and would otherwise match a
    // null argument.
    if (!root) return nullptr;
    for (TViewPane* pane : LivePanes())
        if (pane->fRootView == root) return pane;
    return nullptr;
}

bool TViewPane::EnterObject(TSceneNode* object) {
    if (fView) fCamera = fView->GetCamera();
    // The camera has to be in the pane by now: a push copies it into the new entry, while a pop
    // replaces it with the saved one.
    return fHistory->Enter(object, *this);
}

TViewPaneValues TViewPane::GetValues() const {
    // Filled by position, so the order must follow `TViewPaneValues`; neighbours of the same type
    // could be swapped without a compile error.
    return {fPlanesFlags, fZoomLevel,   fStandardView,    fSnap,       fShowGrid,
            fValue,       fVisibleRect, fProductionFrame, fDisplayFlag};
}

void TViewPane::SetValues(const TViewPaneValues& values) {
    // Plain stores: nothing is redrawn or passed to the view, which is left to the caller.
    fPlanesFlags = values.planesFlags;
    fZoomLevel = values.zoomLevel;
    fStandardView = values.standardView;
    fSnap = values.snap;
    fShowGrid = values.showGrid;
    fValue = values.value;
    fVisibleRect = values.visibleRect;
    fProductionFrame = values.productionFrame;
    fDisplayFlag = values.displayFlag;
}
