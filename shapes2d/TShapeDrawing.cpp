// shapes2d/TShapeDrawing.cpp - the stand-alone drawing and the watchers told of its deletion.
#include "shapes2d/TShapeDrawing.h"

#include "foundation/TDynamicArray.h"

#include <memory>

TShapeDrawing::~TShapeDrawing() {
    NotifyDrawingDeleted(this);
}

TShapeDrawing* TShapeDrawing::CopyWithRoot(TShape2D* root) const {
    std::unique_ptr<TShapeGroup> ownedRoot(static_cast<TShapeGroup*>(root));
    auto copy = std::make_unique<TShapeDrawing>();
    copy->fLink = fLink;
    copy->SetBoundsRecord(GetBoundsRecord());
    copy->ReplaceRoot(std::move(ownedRoot));
    return copy.release();
}

TShapeDrawing* TShapeDrawing::Clone() const {
    return CopyWithRoot(GetRoot().Clone());
}

TShapeDrawing* TShapeDrawing::CloneAsCubic(bool convertLines) const {
    return CopyWithRoot(GetRoot().CloneAsCubic(convertLines));
}

bool TShapeDrawing::IsEqual(const TShapeDrawing* other) const {
    return other && (fLink == nullptr) == (other->fLink == nullptr) && IsEqualWithLinks(other);
}

void TShapeDrawing::CopyFrom(TShapeDrawing& other) const {
    CopyTo(other);
    if (fLink && other.fLink) other.SetLink(fLink);
}

void TShapeDrawing::SetLink(TPointMapper* link) {
    fLink = link;
    TShapeDocument::SetLink(link, 0);
}

// Drawing watchers ------------------------------------------------------------------------------------

namespace {

struct WatcherEntry {
    TShapeDrawing* drawing;
    void* watcher;
    DrawingWatcherCallback callback;
};

/// The watcher list, made on first use (main thread only).
TDynamicArray* gWatchers = nullptr;

WatcherEntry& EntryAt(int32_t i) {
    return *reinterpret_cast<WatcherEntry*>(gWatchers->Get(i));
}

/// The 1-based index of the first entry of (drawing, watcher); 0 when none.
int32_t FindWatcher(const TShapeDrawing* drawing, const void* watcher) {
    if (!gWatchers) return 0;
    for (int32_t i = 1; i <= gWatchers->Count(); ++i) {
        const WatcherEntry& entry = EntryAt(i);
        if (entry.drawing == drawing && entry.watcher == watcher) return i;
    }
    return 0;
}

} // namespace

void RegisterDrawingWatcher(TShapeDrawing* drawing, void* watcher, DrawingWatcherCallback callback) {
    if (!gWatchers) gWatchers = new TDynamicArray(sizeof(WatcherEntry));
    if (const int32_t old = FindWatcher(drawing, watcher)) gWatchers->DeleteAt(old);
    const WatcherEntry entry{drawing, watcher, callback};
    gWatchers->InsertAt(gWatchers->Count() + 1, &entry);
}

void UnregisterDrawingWatcher(TShapeDrawing* drawing, void* watcher) {
    if (const int32_t index = FindWatcher(drawing, watcher)) gWatchers->DeleteAt(index);
}

void NotifyDrawingDeleted(TShapeDrawing* drawing) {
    // Each entry leaves the list before its call, and the search starts again from the end
    // afterwards: a callback may unregister itself or register other watchers.
    while (gWatchers) {
        int32_t index = gWatchers->Count();
        while (index >= 1 && EntryAt(index).drawing != drawing) --index;
        if (index == 0) return;
        const WatcherEntry entry = EntryAt(index);
        gWatchers->DeleteAt(index);
        if (entry.callback) entry.callback(drawing, entry.watcher);
    }
}
