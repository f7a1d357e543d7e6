// Test helpers for views: a port that keeps its origin and records its clip calls, a window peer
// that records invalidations, a window shown through them, and the bytes of 'View' records.
#pragma once

#include "foundation/ObjectStream.h"
#include "foundation/Rect32.h"
#include "foundation/TMemoryStream.h"
#include "foundation/tests/ResourceFileBuilder.h"
#include "framework/KPort.h"
#include "framework/KView.h"
#include "framework/KWindow.h"
#include "framework/KWindowPeer.h"

#include <sstream>
#include <string>
#include <vector>

namespace view_test {

/// A port that keeps its origin and records the clip calls ("reset", "clip <rect>").
class TViewPort final : public KPort {
public:
    void SetOrigin(int16_t h, int16_t v) override { fOrigin = {h, v}; }
    void GetOrigin(int16_t& h, int16_t& v) override {
        h = fOrigin.h;
        v = fOrigin.v;
    }
    void SetClipRegion() override { fClipCalls.push_back("reset"); }
    void ClipRect(const Rect16& rect) override {
        std::ostringstream text;
        text << "clip " << rect;
        fClipCalls.push_back(text.str());
    }

    Point16 GetOrigin() const { return fOrigin; }
    const std::vector<std::string>& ClipCalls() const { return fClipCalls; }
    void ClearClipCalls() { fClipCalls.clear(); }

private:
    Point16 fOrigin;
    std::vector<std::string> fClipCalls;
};

/// A window peer with a `TViewPort` that records what is invalidated and validated.
class TRecordingPeer : public KWindowPeer {
public:
    TRecordingPeer() { SetPort(new TViewPort); }

    void InvalidateRect(const Rect16& rect) override { fInvalidated.push_back(rect); }
    void ValidateRect(const Rect16& rect) override { fValidated.push_back(rect); }
    bool IsVisible() override { return fVisible; }
    bool GetUpdateRect() override { return !fInvalidated.empty(); }
    void Update() override { ++fUpdates; }

    TViewPort& Port() const { return *static_cast<TViewPort*>(GetPort()); }
    const std::vector<Rect16>& Invalidated() const { return fInvalidated; }
    const std::vector<Rect16>& Validated() const { return fValidated; }
    void ClearRecord() {
        fInvalidated.clear();
        fValidated.clear();
    }
    void SetVisible(bool visible) { fVisible = visible; }
    int Updates() const { return fUpdates; }

private:
    std::vector<Rect16> fInvalidated, fValidated;
    bool fVisible = true;
    int fUpdates = 0;
};

/// A window with a recording peer and the frame {0, 0, height, width}, its origin computed as
/// opening does.
inline KWindow* NewShownWindow(int32_t height, int32_t width, TRecordingPeer** peer = nullptr) {
    auto* window = new KWindow;
    auto* madePeer = new TRecordingPeer;
    window->SetWindowPeer(madePeer);
    window->SetFrame({0, 0, height, width}, false, false);
    window->ComputeOrigin();
    if (peer) *peer = madePeer;
    return window;
}

/// A view made in code: `InitView` into the superview with the frame's location and size.
inline KView* NewView(KView* superview, const Rect32& frame, int32_t horizontal = kSizeKeepCurrent,
                      int32_t vertical = kSizeKeepCurrent) {
    auto* view = new KView;
    view->InitView(nullptr, superview, frame.Corner(0), frame.Size(), horizontal, vertical);
    return view;
}

// 'View' records -----------------------------------------------------------------------------------

/// One view of a description and its subviews, written as `WriteView` does.
struct ViewDescription {
    const char* className = "KView";
    OSType id = kBlankId;
    Point32 location, size;
    uint8_t vertical = kSizeKeepCurrent, horizontal = kSizeKeepCurrent;
    bool shown = true, canBeTarget = false;
    int16_t cursorCode = 0;
    int16_t helpId = -1;
    int16_t contextMenuId = 1;
    bool placeholder = true;           ///< the 26-byte graphics state
    const char* drawerClass = nullptr; ///< the drawer list's class; null writes no list
    int drawerBytes = 0;               ///< zero bytes of data the drawer list object carries
    int32_t reference = 0;
    OSType targetViewId = kBlankId; ///< windows only
    std::vector<ViewDescription> subviews;
};

/// The handler's fields: id, enabled, idle frequency, no behaviours.
inline void WriteHandlerFields(TObjectStreamWriter& writer, OSType id) {
    writer.WriteOSType(id);
    writer.WriteBoolean(true);
    writer.WriteLong(0x7FFF);
    writer.WriteShort(0);
}

/// The view record's fields (steps 1 to 11).
inline void WriteViewFields(TObjectStreamWriter& writer, const ViewDescription& description) {
    writer.WriteShort(1);
    writer.WritePoint32(description.location);
    writer.WritePoint32(description.size);
    writer.WriteByte(description.vertical);
    writer.WriteByte(description.horizontal);
    writer.WriteBoolean(description.shown);
    writer.WriteBoolean(description.canBeTarget);
    writer.WriteBoolean(true);
    writer.WriteBoolean(true);
    writer.WriteShort(description.cursorCode);
    writer.WriteBoolean(true);
    writer.WriteBoolean(true);
    writer.WriteShort(description.helpId);
    writer.WriteShort(description.contextMenuId);
    if (description.placeholder) {
        writer.BeginObjectByName("KGDState");
        for (int i = 0; i < 26; ++i) writer.WriteByte(0);
        writer.EndObject();
    } else {
        writer.WriteNullRef();
    }
    if (description.drawerClass) {
        writer.BeginObjectByName(description.drawerClass);
        for (int i = 0; i < description.drawerBytes; ++i) writer.WriteByte(0);
        writer.EndObject();
    } else {
        writer.WriteNullRef();
    }
    writer.WriteLong(description.reference);
    writer.WriteOSType('xxxx');
}

/// The window record: a document kind, the target-view id, flags, no title.
inline void WriteWindowFields(TObjectStreamWriter& writer, const ViewDescription& description) {
    writer.WriteShort(8);
    writer.WriteOSType(description.targetViewId);
    writer.WriteByte(0xC0);
    writer.WriteByte(0);
    writer.WriteShort(-1);
    writer.WriteShort(0);
}

inline void WriteView(TObjectStreamWriter& writer, const ViewDescription& description) {
    writer.BeginObjectByName(description.className);
    WriteHandlerFields(writer, description.id);
    WriteViewFields(writer, description);
    if (std::string(description.className) == "KWindow") WriteWindowFields(writer, description);
    writer.WriteShort(static_cast<int16_t>(description.subviews.size()));
    for (const ViewDescription& subview : description.subviews) WriteView(writer, subview);
    writer.EndObject();
}

/// The bytes of a stream that `write` fills.
template <class Write>
resource_test::Bytes StreamBytes(Write&& write) {
    TMemoryStream stream(TMemoryStream::Growing::Yes, 256);
    TObjectStreamWriter writer(stream);
    write(writer);
    const uint8_t* bytes = stream.GetStart();
    return resource_test::Bytes(bytes, bytes + stream.Offset());
}

/// A 'View' resource: version 1 and the root.
inline resource_test::Bytes ViewResource(const ViewDescription& root) {
    return StreamBytes([&](TObjectStreamWriter& writer) {
        writer.WriteShort(1);
        WriteView(writer, root);
    });
}

} // namespace view_test
