// scene_view/TViewPane.h - the view pane of a 3D window (`ViewModule`): the view tree of 'View'
// 9400 with its 3D view 'pers', the pane's own planes view, and the saved view (camera, working
// box, zoom, planes, standard view...) with a history of the states the view had when each
// earlier object was left.
//
// The history is a stack of the objects entered (`TViewHistory::Enter`): entering a new object
// pushes it with the pane's current state; entering an earlier one again pops back to it and
// puts back the state its successor kept (how the view looked just before the successor was
// entered). The history names objects and cameras without owning them. Main thread only.
#pragma once

#include "foundation/Matrix.h"
#include "foundation/Rect32.h"
#include "foundation/TDynamicArray.h"
#include "foundation/Vector.h"
#include "interfaces/BBox.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class EVView;
class KView;
class KWindow;
class TCameraNode;
class TPlanesView;
class TSceneNode;
class TTransform;
class TViewPane;
class ViewModule;

/// The pane's saved values after the planes view: the part of an entry that holds no pointer.
struct TViewPaneValues {
    int32_t planesFlags = 0;
    int32_t zoomLevel = 0;
    int32_t standardView = 0;
    uint8_t snap = 0;
    uint8_t showGrid = 0;
    int32_t value = 0;
    Rect32 visibleRect{};
    uint8_t productionFrame = 0;
    uint8_t displayFlag = 0;
};
static_assert(sizeof(TViewPaneValues) == 40);

/// The values of a working-box transform (matrix, position, scale, hot point, axis scale).
struct TTransformValues {
    Matrix3 matrix;
    Vector3 position;
    float scale = 1;
    Vector3 hotPoint;
    Vector3 axisScale{1, 1, 1};

    static TTransformValues Of(const TTransform& transform);
    /// Sets the five values on `transform` through its setters.
    void ApplyTo(TTransform& transform) const;
};
static_assert(sizeof(TTransformValues) == 76);

/// One history entry, in its record order.
struct TViewHistoryEntry {
    /// The node attached when the entry was made (the key).
    TSceneNode* object;
    TCameraNode* camera;
    /// The shown flags of planes 0, 1, 2 and of the preview.
    uint8_t planeFlags[4];
    /// 0 to 3.
    int16_t currentPlane;
    TTransformValues transform;
    BBox3 box;
    TViewPaneValues values;
};
static_assert(offsetof(TViewHistoryEntry, planeFlags) == 2 * sizeof(void*));
static_assert(offsetof(TViewHistoryEntry, transform) == 2 * sizeof(void*) + 8);
static_assert(offsetof(TViewHistoryEntry, values) == 2 * sizeof(void*) + 8 + 76 + 24);

/// The pane's history: entries by value, 1-based.
class TViewHistory {
public:
    TViewHistory() : fEntries(int16_t(sizeof(TViewHistoryEntry))) {}

    /// Pops back to `object` when an entry names it (answers false; nothing changes when it is the
    /// last entry's), else appends an entry with the pane's state (answers true).
    bool Enter(TSceneNode* object, TViewPane& pane);
    /// Whether an entry names `camera`.
    bool UsesCamera(const TCameraNode* camera) const;
    /// Every entry naming `oldCamera` names `newCamera` instead.
    void ReplaceCamera(const TCameraNode* oldCamera, TCameraNode* newCamera);
    /// The object of the last entry but one; null with fewer than two entries.
    TSceneNode* GetPreviousObject() const;

    int32_t Count() const { return fEntries.Count(); }
    /// Entry i (1..count); null outside.
    const TViewHistoryEntry* GetEntry(int32_t i) const {
        return reinterpret_cast<const TViewHistoryEntry*>(fEntries.Get(i));
    }

private:
    TViewHistoryEntry* EntryAt(int32_t i) const {
        return reinterpret_cast<TViewHistoryEntry*>(fEntries.Get(i));
    }

    TDynamicArray fEntries;
};

/// The entries' objects in order.
class TViewHistoryIterator {
public:
    explicit TViewHistoryIterator(const TViewHistory& history) : fHistory(history) {}
    /// Back before the first entry.
    void Start() { fIndex = 0; }
    /// The first entry's object; null without entries.
    TSceneNode* First() {
        Start();
        return Next();
    }
    /// The next entry's object; null after the last.
    TSceneNode* Next();

private:
    const TViewHistory& fHistory;
    int32_t fIndex = 0;
};

/// The standard view of a camera bound to none.
constexpr int32_t kNoStandardView = 7;

class TViewPane {
public:
    /// Builds the view tree of 'View' `viewId` (its subview 'pers' must be an `EVView`), the
    /// history, the shared planes window when there is none yet, the pane's planes view and an
    /// identity working-box transform. Fails as the view server does without the resource, with
    /// -5 without the 3D view.
    explicit TViewPane(int16_t viewId);
    /// Frees the planes view, the view tree (unless a window deleted it with its subviews), the
    /// history and the transform.
    ~TViewPane();
    TViewPane(const TViewPane&) = delete;
    TViewPane& operator=(const TViewPane&) = delete;

    /// The live pane whose root view is `root`; null for any other view.
    static TViewPane* FromRootView(KView* root);

    /// The module that holds the pane (null between modules); not owned.
    ViewModule* GetHolder() const { return fHolder; }
    void SetHolder(ViewModule* module) { fHolder = module; }

    /// Null once the tree was deleted by a window it was left in.
    KView* GetRootView() const { return fRootView; }
    EVView* GetView() const { return fRootView ? fView : nullptr; }
    TViewHistory& GetHistory() { return *fHistory; }
    TPlanesView* GetPlanesView() const { return fPlanesView; }
    TTransform& GetWorkingBoxTransform() { return *fTransform; }

    /// Keeps the view's camera in the pane, then `TViewHistory::Enter`.
    bool EnterObject(TSceneNode* object);

    /// The values an entry keeps of the pane and puts back.
    TViewPaneValues GetValues() const;
    void SetValues(const TViewPaneValues& values);

    // The saved view (the perspective module reads and writes it).
    int32_t GetPlanesFlags() const { return fPlanesFlags; }
    void SetPlanesFlags(int32_t flags) { fPlanesFlags = flags; }
    const BBox3& GetWorkingBox() const { return fBox; }
    void SetWorkingBox(const BBox3& box) { fBox = box; }
    TCameraNode* GetCamera() const { return fCamera; }
    void SetCamera(TCameraNode* camera) { fCamera = camera; }
    int32_t GetZoomLevel() const { return fZoomLevel; }
    void SetZoomLevel(int32_t level) { fZoomLevel = level; }
    int32_t GetStandardView() const { return fStandardView; }
    void SetStandardView(int32_t view) { fStandardView = view; }
    bool GetSnap() const { return fSnap != 0; }
    void SetSnap(bool snap) { fSnap = snap ? 1 : 0; }
    bool GetShowGrid() const { return fShowGrid != 0; }
    void SetShowGrid(bool show) { fShowGrid = show ? 1 : 0; }
    int32_t GetValue() const { return fValue; }
    void SetValue(int32_t value) { fValue = value; }
    const Rect32& GetVisibleRect() const { return fVisibleRect; }
    void SetVisibleRect(const Rect32& rect) { fVisibleRect = rect; }
    bool GetProductionFrame() const { return fProductionFrame != 0; }
    void SetProductionFrame(bool on) { fProductionFrame = on ? 1 : 0; }
    bool GetDisplayFlag() const { return fDisplayFlag != 0; }
    void SetDisplayFlag(bool flag) { fDisplayFlag = flag ? 1 : 0; }

private:
    KView* fRootView = nullptr; ///< owned
    EVView* fView = nullptr;
    std::unique_ptr<TViewHistory> fHistory;
    int32_t fPlanesFlags = 0;
    TPlanesView* fPlanesView = nullptr; ///< owned
    BBox3 fBox;
    std::unique_ptr<TTransform> fTransform;
    TCameraNode* fCamera = nullptr;
    int32_t fZoomLevel = 0;
    int32_t fStandardView = kNoStandardView;
    uint8_t fSnap = 0;
    uint8_t fShowGrid = 0;
    int32_t fValue = 1;
    Rect32 fVisibleRect{};
    uint8_t fProductionFrame = 0;
    uint8_t fDisplayFlag = 0;
    ViewModule* fHolder = nullptr;
};

/// The view resource of the pane, and of the shared planes window.
constexpr int16_t kViewPaneViewId = 9400;
