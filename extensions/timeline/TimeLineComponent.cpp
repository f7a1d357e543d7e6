// extensions/timeline/TimeLineComponent.cpp
#include "extensions/timeline/TimeLineComponent.h"

#include "extensions/common/KeyFrameEdits.h"

#include "interfaces/IExtensionCommand.h"
#include "interfaces/IHostServices.h"
#include "interfaces/IScene.h"
#include "interfaces/IServiceObjects.h"
#include "scene/TAnimatableComponent.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>

namespace timeline {

IHostServices* gHost = nullptr;

namespace {

constexpr uint16_t kBackspaceCharacter = 8;
constexpr uint16_t kDeleteCharacter = 127;
/// The Edit menu's Clear.
constexpr int32_t kClearCommand = 106;
/// Sub-components nest this deep at most (guards against a component declared inside itself).
constexpr int kMaxDepth = 8;

/// The key edits of the engine behind `animation` (a reference), or null.
IKeyFrameEdits* EditsOf(IAnimation* animation) {
    void* object = nullptr;
    if (!animation || FAILED(animation->QueryInterface(IID_IKeyFrameEdits, &object))) return nullptr;
    return static_cast<IKeyFrameEdits*>(object);
}

/// One of the host's services (no reference: they live as long as the host services).
template <typename Service>
Service* HostService(const IID& iid) {
    void* object = nullptr;
    if (!gHost || FAILED(gHost->QueryInterface(iid, &object)) || !object) return nullptr;
    auto* services = static_cast<Service*>(object);
    services->Release();
    return services;
}

ICommandServices* CommandServices() {
    return HostService<ICommandServices>(IID_ICommandServices);
}

IMenuServices* MenuServices() {
    return HostService<IMenuServices>(IID_IMenuServices);
}

void ReleaseIfAny(IUnknown* object) {
    if (object) object->Release();
}

/// References on the distinct animations of a set of keys, for the life of a command.
class THeldAnimations {
public:
    explicit THeldAnimations(const std::vector<TKeyRef>& keys) {
        for (const TKeyRef& key : keys)
            if (std::find(fHeld.begin(), fHeld.end(), key.animation) == fHeld.end()) {
                key.animation->AddRef();
                fHeld.push_back(key.animation);
            }
    }
    ~THeldAnimations() {
        for (IAnimation* animation : fHeld) animation->Release();
    }
    THeldAnimations(const THeldAnimations&) = delete;
    THeldAnimations& operator=(const THeldAnimations&) = delete;

private:
    std::vector<IAnimation*> fHeld;
};

/// A key taken out of its value: the value and tweener objects, held until the command goes.
struct TTakenKey {
    TKeyRef key;
    IUnknown* value = nullptr;
    IUnknown* tweener = nullptr;
};

void ReleaseTaken(std::vector<TTakenKey>& taken) {
    for (TTakenKey& t : taken) {
        ReleaseIfAny(t.value);
        ReleaseIfAny(t.tweener);
    }
    taken.clear();
}

/// Puts taken keys back where they were.
void RestoreTaken(const std::vector<TTakenKey>& taken) {
    for (const TTakenKey& t : taken) {
        if (IKeyFrameEdits* edits = EditsOf(t.key.animation)) {
            edits->RestoreKey(t.key.index, t.key.time, t.value, t.tweener);
            edits->Release();
        }
    }
}

/// The reference counting of the key edit commands.
template <class Interface>
class TCounted : public Interface {
public:
    HRESULT QueryInterface(const IID& iid, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (!(iid == IID_IUnknown)) return E_NOINTERFACE;
        *object = static_cast<IUnknown*>(this);
        this->AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++fCount; }
    ULONG Release() override {
        const ULONG left = --fCount;
        if (left == 0) delete this;
        return left;
    }

protected:
    virtual ~TCounted() = default;

private:
    std::atomic<ULONG> fCount{1};
};

void CopyName(char* name, const char* text) {
    if (!name) return;
    std::strncpy(name, text, 255);
    name[255] = 0;
}

// Moving keys -----------------------------------------------------------------------------------

/// Drags the selected keys: the time between the press and the mouse, snapped as the scale
/// snaps, moves every key by the same amount, stopping where the earliest would pass time 0.
class TMoveKeysTracker final : public TCounted<IExtensionTracker> {
public:
    TMoveKeysTracker(TTimeLineComponent& component, std::vector<TKeyRef> keys, void* view)
        : fComponent(component), fKeys(std::move(keys)), fHeld(fKeys), fView(view) {
        fComponent.AddRef();
        fEarliest = INT32_MAX;
        for (const TKeyRef& key : fKeys) fEarliest = std::min(fEarliest, key.time);
    }

    HRESULT DoIt() override {
        fComponent.SetDragDelta(0);
        Move(fDelta, Direction::Do);
        return S_OK;
    }
    HRESULT UndoIt() override {
        Move(-fDelta, Direction::Undo);
        RestoreTaken(fReplaced);
        ReleaseTaken(fReplaced);
        fComponent.RedrawTracks();
        return S_OK;
    }
    HRESULT RedoIt() override {
        Move(fDelta, Direction::Do);
        return S_OK;
    }
    uint8_t CausesChange() override { return 1; }
    uint8_t CanUndo() override { return 1; }
    HRESULT GetName(char* name) override {
        CopyName(name, "Move Keys");
        return S_OK;
    }
    HRESULT TrackMouse(IDrawPort*, int32_t phase, int32_t* anchor, int32_t*, int32_t* current,
                       uint8_t) override {
        if (!anchor || !current) return E_POINTER;
        const int32_t from = fComponent.PixelToTime(anchor[1], 1);
        const int32_t to = fComponent.PixelToTime(current[1], 1);
        const int32_t delta = std::max(Clamp32(int64_t(to) - from), -fEarliest);
        if (phase == 2) {
            fComponent.SetDragDelta(0);
            fDelta = delta;
            // A release where the drag began moves nothing and leaves no command.
            return delta == 0 ? E_ABORT : S_OK;
        }
        // The selected keys show where the drag takes them.
        if (delta != fDelta) {
            fDelta = delta;
            fComponent.SetDragDelta(delta);
            fComponent.RedrawTracks();
        }
        return S_OK;
    }
    HRESULT TrackFeedback(IDrawPort*, int32_t, const int32_t*, const int32_t*, const int32_t*, uint8_t,
                          uint8_t) override {
        return S_OK;
    }
    void* GetViewToRedraw() override { return fView; }
    HRESULT TrackConstrain(IDrawPort*, int32_t, const int32_t*, const int32_t*, int32_t*, uint8_t) override {
        return S_OK;
    }

private:
    enum class Direction { Do, Undo };

    ~TMoveKeysTracker() override {
        fComponent.SetDragDelta(0);
        ReleaseTaken(fReplaced);
        fComponent.Release();
    }

    /// Moves the keys by `delta` from where they are now: the latest first when they move later
    /// and the earliest first otherwise, so that no key lands on one of its own not yet moved.
    /// Other keys they land on are kept for undo.
    void Move(int32_t delta, Direction direction) {
        if (delta == 0) return;
        const int32_t offset = direction == Direction::Undo ? fDelta : 0; // undo starts from the moved places
        std::vector<TKeyRef> order = fKeys;
        std::sort(order.begin(), order.end(), [delta](const TKeyRef& a, const TKeyRef& b) {
            return delta > 0 ? a.time > b.time : a.time < b.time;
        });
        for (const TKeyRef& key : order) {
            IKeyFrameEdits* edits = EditsOf(key.animation);
            if (!edits) continue;
            const int32_t from = key.time + offset;
            TTakenKey replaced{{key.animation, key.index, from + delta}};
            edits->MoveKey(key.index, from, from + delta, &replaced.value, &replaced.tweener);
            edits->Release();
            if (direction == Direction::Do && replaced.value) {
                fReplaced.push_back(replaced);
            } else {
                ReleaseIfAny(replaced.value);
                ReleaseIfAny(replaced.tweener);
            }
        }
        fComponent.MoveSelected(direction == Direction::Do ? fKeys : Shifted(fKeys, fDelta), delta);
        fComponent.RedrawTracks();
    }
    static std::vector<TKeyRef> Shifted(std::vector<TKeyRef> keys, int32_t delta) {
        for (TKeyRef& key : keys) key.time += delta;
        return keys;
    }

    TTimeLineComponent& fComponent;
    std::vector<TKeyRef> fKeys; ///< where they were before the drag
    THeldAnimations fHeld;
    void* fView;
    int32_t fEarliest = 0;
    int32_t fDelta = 0;
    std::vector<TTakenKey> fReplaced;
};

// Deleting keys ---------------------------------------------------------------------------------

/// Deletes the selected keys; undo puts them back with their values and tweeners.
class TDeleteKeysCommand final : public TCounted<IExtensionCommand> {
public:
    TDeleteKeysCommand(TTimeLineComponent& component, std::vector<TKeyRef> keys, void* view)
        : fComponent(component), fKeys(std::move(keys)), fHeld(fKeys), fView(view) {
        fComponent.AddRef();
    }

    HRESULT DoIt() override {
        ReleaseTaken(fTaken);
        for (const TKeyRef& key : fKeys) {
            IKeyFrameEdits* edits = EditsOf(key.animation);
            if (!edits) continue;
            TTakenKey taken{key};
            if (SUCCEEDED(edits->TakeKey(key.index, key.time, &taken.value, &taken.tweener)))
                fTaken.push_back(taken);
            edits->Release();
        }
        fComponent.Deselect(fKeys);
        fComponent.RedrawTracks();
        return S_OK;
    }
    HRESULT UndoIt() override {
        RestoreTaken(fTaken);
        ReleaseTaken(fTaken);
        fComponent.RedrawTracks();
        return S_OK;
    }
    HRESULT RedoIt() override { return DoIt(); }
    uint8_t CausesChange() override { return 1; }
    uint8_t CanUndo() override { return 1; }
    void* GetViewToRedraw() override { return fView; }
    HRESULT GetName(char* name) override {
        CopyName(name, "Delete Keys");
        return S_OK;
    }

private:
    ~TDeleteKeysCommand() override {
        ReleaseTaken(fTaken);
        fComponent.Release();
    }

    TTimeLineComponent& fComponent;
    std::vector<TKeyRef> fKeys;
    THeldAnimations fHeld;
    void* fView;
    std::vector<TTakenKey> fTaken;
};

} // namespace

// The object ------------------------------------------------------------------------------------

TTimeLineComponent::TTimeLineComponent(const TTimeLineComponent& other)
    : TPlugInObject(other), fInterval(other.fInterval), fSnap(other.fSnap) {}

TTimeLineComponent::~TTimeLineComponent() {
    ReleaseIfAny(fCallbacks);
}

HRESULT TTimeLineComponent::QueryInterface(const IID& iid, void** object) {
    if (object && iid == IID_ITimeLineComponent) {
        *object = static_cast<ITimeLineComponent*>(this);
        AddRef();
        return S_OK;
    }
    return TPlugInObject::QueryInterface(iid, object);
}

HRESULT TTimeLineComponent::SetupMenus() {
    // The window's menus are the hierarchy's: the component adds none of its own.
    if (fCallbacks) fCallbacks->SetupMenus();
    return S_OK;
}

uint8_t TTimeLineComponent::DoCommand(void*, int32_t command) {
    // The component has no commands of its own: the hierarchy's do what the tree offers.
    return fCallbacks ? fCallbacks->DoCommand(command) : 0;
}

HRESULT TTimeLineComponent::SetCallbacks(TimeLineCallbacks* callbacks) {
    if (callbacks) callbacks->AddRef();
    ReleaseIfAny(fCallbacks);
    fCallbacks = callbacks;
    return S_OK;
}

// The scale -------------------------------------------------------------------------------------

int32_t TTimeLineComponent::GetLabelInterval() {
    return fInterval;
}

HRESULT TTimeLineComponent::SetLabelInterval(int32_t ticks) {
    if (ticks >= 1) fInterval = ticks;
    return S_OK;
}

int32_t TTimeLineComponent::GetLabelSpacing() {
    return kLabelSpacing;
}

HRESULT TTimeLineComponent::Reserved16() {
    return E_NOTIMPL;
}

uint8_t TTimeLineComponent::GetSnap() {
    return fSnap ? 1 : 0;
}

HRESULT TTimeLineComponent::SetSnap(uint8_t snap) {
    fSnap = snap != 0;
    return S_OK;
}

int32_t TTimeLineComponent::TimeToPixel(int32_t ticks) {
    return timeline::TimeToPixel(ticks, fInterval, kLabelSpacing);
}

int32_t TTimeLineComponent::PixelToTime(int32_t x, uint8_t round) {
    const int32_t rate = fSnap && fCallbacks ? fCallbacks->GetFrameRate() : 0;
    return timeline::PixelToTime(x, fInterval, kLabelSpacing, round ? Rounding::Nearest : Rounding::Truncate,
                                 rate);
}

// Tracks ----------------------------------------------------------------------------------------

std::vector<TValueRow> TTimeLineComponent::KeyedValues(IAnimation* item) {
    std::vector<TValueRow> rows;
    auto walk = [&rows](auto& self, IAnimation* animation, int depth) -> void {
        if (!animation || depth > kMaxDepth) return;
        const int32_t count = animation->GetParameterCount();
        for (int32_t i = 1; i <= count && i <= INT16_MAX; ++i) {
            uint8_t isComponent = 0;
            void* parameter = animation->GetParameter(int16_t(i), nullptr, nullptr, &isComponent);
            if (!parameter) continue;
            if (isComponent)
                self(self, static_cast<TAnimatableComponent*>(parameter)->GetAnimation(), depth + 1);
            else if (animation->IsAnimated(int16_t(i)))
                rows.push_back({animation, int16_t(i)});
        }
    };
    walk(walk, item, 0);
    return rows;
}

std::vector<int32_t> TTimeLineComponent::KeyTimes(const TValueRow& value) {
    const HRESULT count = value.animation->GetKeysInRange(value.index, 0, kLastTime, nullptr, nullptr);
    if (count <= 0) return {};
    std::vector<int32_t> times(size_t(count), 0);
    // The engine answers the count again; fewer keys than asked for are fine, more are not taken.
    const HRESULT again = value.animation->GetKeysInRange(value.index, 0, kLastTime, times.data(), nullptr);
    times.resize(size_t(std::clamp<HRESULT>(again, 0, count)));
    return times;
}

int32_t TTimeLineComponent::RowCount(IAnimation* item) {
    if (!AreTracksOpen(item)) return 1;
    return 1 + int32_t(KeyedValues(item).size());
}

HRESULT TTimeLineComponent::GetRowExtent(IAnimation* item, const int32_t* point, int32_t* extent) {
    if (!item || !point || !extent) return E_POINTER;
    extent[0] = point[0];
    extent[1] = point[1];
    extent[2] = point[0] + RowCount(item) * kRowHeight;
    extent[3] = point[1] + TimeToPixel(kLastTime);
    return S_OK;
}

uint8_t TTimeLineComponent::AreTracksOpen(IAnimation* item) {
    return std::find(fUnfolded.begin(), fUnfolded.end(), item) != fUnfolded.end() ? 1 : 0;
}

HRESULT TTimeLineComponent::SetTracksOpen(IAnimation* item, uint8_t open) {
    if (!item) return E_POINTER;
    auto at = std::find(fUnfolded.begin(), fUnfolded.end(), item);
    if (open && at == fUnfolded.end()) fUnfolded.push_back(item);
    if (!open && at != fUnfolded.end()) fUnfolded.erase(at);
    return S_OK;
}

// Drawing ---------------------------------------------------------------------------------------

void TTimeLineComponent::DrawDiamond(IDrawPort& port, int32_t x, int32_t centreV, bool filled) const {
    // 7 x 7: one span a row, half as wide as the row is near the centre.
    for (int32_t dv = -3; dv <= 3; ++dv) {
        const int32_t half = 3 - std::abs(dv);
        const int32_t v = centreV + dv;
        if (filled) {
            const int32_t span[4] = {v, x - half, v + 1, x + half + 1};
            port.FillRectRGB(span, 0, 0, 0);
        } else {
            for (int32_t h : {x - half, x + half}) {
                const int32_t dot[4] = {v, h, v + 1, h + 1};
                port.FillRectRGB(dot, 0, 0, 0);
            }
        }
    }
}

HRESULT TTimeLineComponent::DrawTracks(IDrawPort* port, const int32_t* update) {
    if (!port || !update) return E_POINTER;
    const int32_t top = update[0], left = update[1], bottom = update[2], right = update[3];
    port->FillRectRGB(update, 0xFFFF, 0xFFFF, 0xFFFF);
    // A light line at each label, the first at time 0.
    for (int64_t x = kTimeOrigin + FloorDivide(int64_t(left) - kTimeOrigin, kLabelSpacing) * kLabelSpacing;
         x < right; x += kLabelSpacing) {
        if (x < left) continue;
        const int32_t line[4] = {top, int32_t(x), bottom, int32_t(x) + 1};
        port->FillRectRGB(line, 0xD800, 0xD800, 0xD800);
    }
    if (!fCallbacks) return S_OK;
    ITimeLineItemIterator* items = fCallbacks->NewItemIterator();
    if (!items) return S_OK;
    items->Reset();
    int32_t rowTop = kFirstRowTop;
    for (IAnimation* item = items->Next(); item && rowTop < bottom; item = items->Next()) {
        const std::vector<TValueRow> values = KeyedValues(item);
        const bool open = AreTracksOpen(item) != 0;
        const int32_t rows = 1 + (open ? int32_t(values.size()) : 0);
        if (rowTop + rows * kRowHeight <= top) {
            rowTop += rows * kRowHeight;
            continue;
        }
        // The summary row holds every key; a key shows filled when any key at its time is selected.
        std::vector<std::pair<int32_t, bool>> summary;
        for (int32_t r = 0; r < int32_t(values.size()); ++r) {
            const int32_t rowCentre = rowTop + (r + 1) * kRowHeight + kRowHeight / 2;
            for (int32_t keyTime : KeyTimes(values[size_t(r)])) {
                const bool selected =
                    IsSelected({values[size_t(r)].animation, values[size_t(r)].index, keyTime});
                // While a drag goes on the selected keys show where it takes them.
                const int32_t time = selected ? keyTime + fDragDelta : keyTime;
                if (open) DrawDiamond(*port, TimeToPixel(time), rowCentre, selected);
                auto at =
                    std::find_if(summary.begin(), summary.end(), [time](auto& s) { return s.first == time; });
                if (at == summary.end())
                    summary.push_back({time, selected});
                else
                    at->second = at->second || selected;
            }
        }
        for (const auto& [time, selected] : summary)
            DrawDiamond(*port, TimeToPixel(time), rowTop + kRowHeight / 2, selected);
        rowTop += rows * kRowHeight;
    }
    items->Release();
    return S_OK;
}

HRESULT TTimeLineComponent::DrawItemTracks(IAnimation* item, IDrawPort* port, const int32_t* firstRow,
                                           uint8_t highlight) {
    if (!item || !port || !firstRow) return E_POINTER;
    if (!AreTracksOpen(item)) return S_OK;
    int32_t row = 1;
    for (const TValueRow& value : KeyedValues(item)) {
        char name[256] = {};
        if (IKeyFrameEdits* edits = EditsOf(value.animation)) {
            edits->GetValueName(value.index, name);
            edits->Release();
        }
        const int32_t rect[4] = {firstRow[0] + row * kRowHeight, firstRow[1], firstRow[2] + row * kRowHeight,
                                 firstRow[3]};
        port->DrawText(rect, name, 0, 0);
        // A selected item's value names are inverted as the tree inverts its name: the text's
        // width and 4 more.
        if (highlight) {
            const int32_t box[4] = {rect[0], rect[1], rect[2],
                                    std::min(rect[3], rect[1] + port->TextWidth(name) + 4)};
            port->InvertRect(box);
        }
        ++row;
    }
    return S_OK;
}

// Selection and the mouse -----------------------------------------------------------------------

bool TTimeLineComponent::IsSelected(const TKeyRef& key) const {
    return std::find(fSelected.begin(), fSelected.end(), key) != fSelected.end();
}

std::vector<TKeyRef> TTimeLineComponent::KeysNear(IAnimation* item, int32_t row, int32_t x) {
    if (!item || row < 0) return {};
    const std::vector<TValueRow> values = KeyedValues(item);
    if (row > 0 && (!AreTracksOpen(item) || row > int32_t(values.size()))) return {};
    std::vector<TValueRow> searched;
    if (row == 0)
        searched = values;
    else
        searched.push_back(values[size_t(row - 1)]);
    // The nearest key time within reach, then every searched key at that time.
    int32_t best = INT32_MAX;
    int32_t bestTime = 0;
    for (const TValueRow& value : searched)
        for (int32_t time : KeyTimes(value)) {
            const int32_t distance = std::abs(TimeToPixel(time) - x);
            if (distance <= kHitDistance && distance < best) {
                best = distance;
                bestTime = time;
            }
        }
    std::vector<TKeyRef> keys;
    if (best == INT32_MAX) return keys;
    for (const TValueRow& value : searched) {
        const std::vector<int32_t> times = KeyTimes(value);
        if (std::find(times.begin(), times.end(), bestTime) != times.end())
            keys.push_back({value.animation, value.index, bestTime});
    }
    return keys;
}

HRESULT TTimeLineComponent::MouseDown(void* handler, void* view, const int32_t* point,
                                      const TimeLineEvent* event, int16_t) {
    if (!point) return E_POINTER;
    // The item and row under the point, walking the items as they are drawn.
    IAnimation* hit = nullptr;
    int32_t row = -1;
    if (ITimeLineItemIterator* items = fCallbacks ? fCallbacks->NewItemIterator() : nullptr) {
        items->Reset();
        int32_t rowTop = kFirstRowTop;
        for (IAnimation* item = items->Next(); item; item = items->Next()) {
            const int32_t rows = RowCount(item);
            if (point[0] >= rowTop && point[0] < rowTop + rows * kRowHeight) {
                hit = item;
                row = (point[0] - rowTop) / kRowHeight;
                break;
            }
            rowTop += rows * kRowHeight;
        }
        items->Release();
    }
    return Press(handler, view, point, hit, row, point[1], event);
}

HRESULT TTimeLineComponent::ClickItemTracks(void* handler, IAnimation* item, const int32_t* point,
                                            const TimeLineEvent* event, int16_t) {
    if (!item || !point) return E_POINTER;
    // A value's row beside the tree: its name stands for every key of the value.
    const std::vector<TValueRow> values = KeyedValues(item);
    const int32_t row = point[0] >= 0 ? point[0] / kRowHeight : -1;
    if (row < 1 || row > int32_t(values.size()) || !AreTracksOpen(item)) return S_OK;
    std::vector<TKeyRef> keys;
    const TValueRow& value = values[size_t(row - 1)];
    for (const int32_t time : KeyTimes(value)) keys.push_back({value.animation, value.index, time});
    if (keys.empty()) return S_OK;
    const bool allSelected =
        std::all_of(keys.begin(), keys.end(), [this](const TKeyRef& key) { return IsSelected(key); });
    if (event && event->shift) {
        // Shift adds the value's keys, or takes them out when they all are in.
        if (allSelected)
            Deselect(keys);
        else
            for (const TKeyRef& key : keys)
                if (!IsSelected(key)) fSelected.push_back(key);
        RedrawTracks();
        return S_OK;
    }
    if (!allSelected) fSelected = keys;
    RedrawTracks();
    // Dragging sideways moves the selected keys at the track area's scale; the tree pane, which
    // the host hands as the command handler, follows the mouse.
    StartMoveTracker(handler, handler, point);
    return S_OK;
}

HRESULT TTimeLineComponent::Press(void* handler, void* view, const int32_t* point, IAnimation* item,
                                  int32_t row, int32_t x, const TimeLineEvent* event) {
    if (fCallbacks && fCallbacks->GetCurrentTool() == kZoomTool) {
        fCallbacks->StartZoomTracker(point, event && event->option ? 1 : 0);
        return S_OK;
    }
    const std::vector<TKeyRef> keys = KeysNear(item, row, x);
    if (keys.empty()) {
        // Elsewhere: no key stays selected and the scene goes to the time pressed.
        fSelected.clear();
        RedrawTracks();
        if (IScene* scene = fCallbacks ? fCallbacks->GetSceneInterface() : nullptr)
            scene->SetTime(std::max(PixelToTime(x, 1), int32_t(0)), 1); // left of time 0: time 0
        return S_OK;
    }
    if (event && event->shift) {
        for (const TKeyRef& key : keys) {
            auto at = std::find(fSelected.begin(), fSelected.end(), key);
            if (at == fSelected.end())
                fSelected.push_back(key);
            else
                fSelected.erase(at);
        }
        RedrawTracks();
        return S_OK;
    }
    if (!std::all_of(keys.begin(), keys.end(), [this](const TKeyRef& key) { return IsSelected(key); }))
        fSelected = keys;
    RedrawTracks();
    StartMoveTracker(handler, view, point);
    return S_OK;
}

void TTimeLineComponent::StartMoveTracker(void* handler, void* view, const int32_t* point) {
    ICommandServices* commands = CommandServices();
    if (!commands || !view || fSelected.empty()) return;
    auto* tracker = new TMoveKeysTracker(*this, fSelected, view);
    // The host takes the reference when it takes the tracker.
    if (commands->PostTracker(tracker, kMoveKeysCommand, handler, view, point) != S_OK) tracker->Release();
}

uint8_t TTimeLineComponent::KeyDown(void* handler, const TimeLineEvent* event) {
    if (!event || (event->character != kDeleteCharacter && event->character != kBackspaceCharacter)) return 0;
    PostDeleteKeys(handler);
    return 1;
}

void TTimeLineComponent::PostDeleteKeys(void* handler) {
    ICommandServices* commands = CommandServices();
    if (fSelected.empty() || !commands) return;
    // A handler that is a view takes the command into its undo list.
    commands->PostCommand(new TDeleteKeysCommand(*this, fSelected, nullptr), kDeleteKeysCommand, handler);
}

void TTimeLineComponent::MoveSelected(const std::vector<TKeyRef>& keys, int32_t delta) {
    for (TKeyRef& selected : fSelected)
        if (std::find(keys.begin(), keys.end(), selected) != keys.end()) selected.time += delta;
}

void TTimeLineComponent::Deselect(const std::vector<TKeyRef>& keys) {
    std::erase_if(fSelected, [&keys](const TKeyRef& key) {
        return std::find(keys.begin(), keys.end(), key) != keys.end();
    });
}

void TTimeLineComponent::SetDragDelta(int32_t delta) {
    fDragDelta = delta;
}

void TTimeLineComponent::RedrawTracks() {
    if (fCallbacks) fCallbacks->RedrawTrackArea();
}

HRESULT TTimeLineComponent::SelectionEmptied(uint8_t) {
    fSelected.clear();
    return S_OK;
}

HRESULT TTimeLineComponent::SelectionEmptiedAgain(uint8_t) {
    fSelected.clear();
    return S_OK;
}

// What the component leaves to the window ------------------------------------------------------

// The track area's menus --------------------------------------------------------------------------

uint8_t TTimeLineComponent::DoMenuCommand(void* handler, int32_t command) {
    // Clear deletes the selected keys, as the Delete key does; the window handles the rest.
    if (command != kClearCommand || fSelected.empty()) return 0;
    PostDeleteKeys(handler);
    return 1;
}

HRESULT TTimeLineComponent::SetupTrackMenus() {
    if (IMenuServices* menus = fSelected.empty() ? nullptr : MenuServices()) menus->EnableCommand(kClearCommand, 1);
    return S_OK;
}

// Activation --------------------------------------------------------------------------------------

HRESULT TTimeLineComponent::Activated() {
    // While the window was in the back other windows may have deleted or moved keys, or the items
    // that held them: the selection keeps only the keys the shown items still have.
    std::vector<TKeyRef> present;
    if (ITimeLineItemIterator* items = fCallbacks ? fCallbacks->NewItemIterator() : nullptr) {
        items->Reset();
        for (IAnimation* item = items->Next(); item; item = items->Next())
            for (const TValueRow& value : KeyedValues(item))
                for (const int32_t time : KeyTimes(value)) {
                    const TKeyRef key{value.animation, value.index, time};
                    if (IsSelected(key)) present.push_back(key);
                }
        items->Release();
    }
    if (present.size() != fSelected.size()) {
        fSelected = std::move(present);
        RedrawTracks();
    }
    return S_OK;
}

// What the component leaves to the window ------------------------------------------------------

int32_t TTimeLineComponent::GetCursor(const int32_t*, const TimeLineEvent*, int32_t) {
    return -1;
}

HRESULT TTimeLineComponent::Reserved33() {
    return E_NOTIMPL;
}

} // namespace timeline
