// scene/TNodeClientData.h - the record a window module keeps on each scene node it shows, and
// the marking protocol through which the selection highlights nodes in that module.
//
// A module that keeps records on nodes makes them in `ModuleBase::NewClientData` as objects of a
// class derived from `TNodeClientData` (handed out as `void*` converted from a
// `TNodeClientData*`) and frees them in `ModuleBase::DeleteClientData`. The selection sets and
// clears the selected byte of those records and tells the record through its operations, so
// that the module can redraw what changed. Main thread only.
#pragma once

#include <cstdint>

class ModuleBase;
class TSceneNode;

/// The codes a record's `StateChange` receives.
namespace ClientState {
constexpr int32_t kPairMarkSet = 1;     ///< the first selected node's pair mark is set
constexpr int32_t kPairMarkCleared = 2; ///< the first selected node's pair mark is cleared
constexpr int32_t kSelected = 4;        ///< selected or pair-marked
constexpr int32_t kDeselected = 8;      ///< deselected or no longer shown
} // namespace ClientState

class TNodeClientData {
public:
    TNodeClientData() = default;
    TNodeClientData(const TNodeClientData&) = delete;
    TNodeClientData& operator=(const TNodeClientData&) = delete;

    /// Applies a mark value to the record; `extra` is the mark it had (or the caller's token).
    /// Nothing here.
    virtual void ApplyMark(int32_t value, intptr_t extra);
    /// The record's second operation, which the modules define. Raises -3 here.
    virtual void Reserved();
    /// The record's mark as `flag` asks for it. Raises -3 here: a module's record answers it.
    virtual int32_t ReadMark(int32_t flag);
    /// Tells the record of a change (`ClientState` code) made under an update token of the
    /// module (0 for none). Nothing here.
    virtual void StateChange(int32_t code, intptr_t token);
    virtual ~TNodeClientData() = default;

    bool IsSelected() const { return fSelected != 0; }

    /// Sets (`flag`) or clears the selected byte of `record` (nothing for null). A change with
    /// `notify` runs the record's marks (setting: `ReadMark` (0), then `ApplyMark` (1, that
    /// mark); clearing: `ReadMark` (1), then `ApplyMark` (that mark, 0)) and then `StateChange`
    /// (4 when set, 8 when cleared; `token`). An unchanged set byte with `notify` only sends
    /// `StateChange` (4, `token`).
    static void SetSelected(TNodeClientData* record, bool flag, bool notify, intptr_t token);
    /// `SetSelected` with the opposite of the record's byte, notifying, without a token.
    static void ToggleSelected(TNodeClientData* record);

protected:
    uint8_t fSelected = 0;
    /// Two bytes for the module's own use.
    uint8_t fModuleBytes[2] = {0, 0};
};

/// The record that `module` keeps on `node`, made on first request; null for a null module or
/// node and for modules that keep no records.
TNodeClientData* GetNodeClientData(TSceneNode* node, ModuleBase* module);

/// `ApplyMark` (`value`, `token`) on the module's record of every node below `root` (the root
/// itself excluded), entering the root's children and, below them, the children of open nodes.
void SetClientStateBelow(TSceneNode* root, ModuleBase* module, int32_t value, intptr_t token);
/// `TNodeClientData::SetSelected` (`flag`, `notify`) on the module's record of every node below
/// `root` (walked as `SetClientStateBelow` walks), bracketed by the module's 'gUpd'/'dUpd'
/// update; then the same for the partner module of the module's selection, when there is one.
void SetClientSelectedBelow(TSceneNode* root, ModuleBase* module, bool flag, bool notify);
