// Test helpers for controls: a superview that records the events its controls send up, the
// control fields of 'View' records, and a window on the headless platform to put controls in.
#pragma once

#include "controls/KButton.h"
#include "controls/KControl.h"
#include "framework/THeadlessControlPeer.h"
#include "framework/THeadlessSystem.h"
#include "framework/tests/ViewTestSupport.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace control_test {

/// A view that records the events that reach it, with their source.
class TEventLogView final : public KView {
public:
    struct Entry {
        int32_t event;
        KObject* source;
    };
    void DoEvent(int32_t eventNumber, KObject* source, void*) override {
        fEvents.push_back({eventNumber, source});
        if (fOnEvent) fOnEvent(eventNumber, source);
    }
    /// Called with every event that arrives (may be empty).
    std::function<void(int32_t, KObject*)> fOnEvent;
    std::vector<int32_t> Events() const {
        std::vector<int32_t> numbers;
        for (const Entry& entry : fEvents) numbers.push_back(entry.event);
        return numbers;
    }
    const std::vector<Entry>& Entries() const { return fEvents; }
    void Clear() { fEvents.clear(); }

private:
    std::vector<Entry> fEvents;
};

/// A port that keeps its origin and clip, takes fonts and records the rectangles it inverts.
class TControlPort final : public KPort {
public:
    void SetOrigin(int16_t h, int16_t v) override { fOrigin = {h, v}; }
    void GetOrigin(int16_t& h, int16_t& v) override {
        h = fOrigin.h;
        v = fOrigin.v;
    }
    void SetClipRegion() override { fClip = {-32767, -32767, 32767, 32767}; }
    void ClipRect(const Rect16& rect) override { fClip = rect; }
    void GetClipRect(Rect16& rect) override { rect = fClip; }
    void SetFont(const KFontSpec&) override { ++fFontsSet; }
    void InvertRect(const Rect16& rect) override { fInverted.push_back(rect); }
    void FillRectRGB(const Rect16& rect, uint16_t red, uint16_t green, uint16_t blue) override {
        fDrawing.push_back("fill " + ToText(rect) + " " + std::to_string(red) + " " + std::to_string(green) + " " +
                           std::to_string(blue));
    }
    void SetTextColor(const RGBColor16& color) override {
        fDrawing.push_back("color " + std::to_string(color.red) + " " + std::to_string(color.green) + " " +
                           std::to_string(color.blue));
    }
    void DrawText(const Rect16& rect, const TString& text, int16_t alignment, int16_t options) override {
        fDrawing.push_back("text " + ToText(rect) + " " + text.GetText());
        fTextFormats.push_back({alignment, options});
    }
    /// Every character 7 pixels wide.
    int16_t TextWidth(const TString& text) override { return static_cast<int16_t>(7 * text.GetCharCount()); }
    void FrameRect(const Rect16& rect) override { fFrames.push_back(rect); }
    void SetPen(int32_t, int32_t, int16_t, uint16_t, uint16_t, uint16_t) override {}
    void SetBackColor(const RGBColor16& color) override {
        fDrawing.push_back("back " + std::to_string(color.red) + " " + std::to_string(color.green) + " " +
                           std::to_string(color.blue));
    }
    using KPort::DrawPixMap;
    void DrawPixMap(KPixMap&, const Rect16& source, const Rect16& destination, int16_t) override {
        fDrawing.push_back("pixmap " + ToText(source) + " to " + ToText(destination));
    }
    void SetPenNormal() override {}
    void DrawLine(int16_t, int16_t, int16_t, int16_t) override { ++fLines; }
    void LineTo(int16_t, int16_t) override { ++fLines; }
    void FrameRoundRect(const Rect16& rect, int16_t radius) override {
        fDrawing.push_back("round " + ToText(rect) + " " + std::to_string(radius));
    }
    void FillRoundRect(const Rect16& rect, uint16_t red, uint16_t green, uint16_t blue, int16_t radius) override {
        fDrawing.push_back("fill round " + ToText(rect) + " " + std::to_string(radius) + " " + std::to_string(red) +
                           " " + std::to_string(green) + " " + std::to_string(blue));
    }

    std::vector<Rect16> fInverted;
    /// "fill <rect> r g b", "color r g b", "text <rect> <text>", "back r g b", "pixmap <source>
    /// to <destination>", "round <rect> radius", "fill round <rect> radius r g b"; rectangles as
    /// top left bottom right.
    std::vector<std::string> fDrawing;
    int32_t fFontsSet = 0;
    struct TextFormat {
        int16_t alignment, options;
        friend bool operator==(const TextFormat&, const TextFormat&) = default;
    };
    /// The alignment and options of every `DrawText`, in order.
    std::vector<TextFormat> fTextFormats;
    /// The rectangles framed with `FrameRect`, and the lines drawn.
    std::vector<Rect16> fFrames;
    int32_t fLines = 0;

private:
    static std::string ToText(const Rect16& r) {
        return std::to_string(r.top) + " " + std::to_string(r.left) + " " + std::to_string(r.bottom) + " " +
               std::to_string(r.right);
    }

    Point16 fOrigin;
    Rect16 fClip{-32767, -32767, 32767, 32767};
};

/// The headless platform and a shown window (over a `TControlPort`) holding a recording pane of
/// 200 x 300.
struct TControlScene {
    THeadlessPlatform platform{"/nowhere/tessera"};
    view_test::TRecordingPeer* peer = nullptr;
    std::unique_ptr<KWindow> window{view_test::NewShownWindow(240, 320, &peer)};
    TEventLogView* pane = nullptr;

    TControlScene() {
        peer->SetPort(new TControlPort);
        pane = new TEventLogView;
        pane->InitView(nullptr, window.get(), {0, 0}, {200, 300}, kSizeKeepCurrent, kSizeKeepCurrent);
    }
    TControlPort& Port() const { return *static_cast<TControlPort*>(peer->GetPort()); }
};

/// A radio button "Radio" with that id in the superview (a group box, say), on or off.
inline KRadio* NewRadio(KView* superview, OSType id, bool on) {
    auto* radio = new KRadio;
    radio->SetId(id);
    radio->InitWith(superview, {10, 10}, {16, 80}, kSizeKeepCurrent, kSizeKeepCurrent, TString255("Radio"), on);
    return radio;
}

/// The headless peer of a platform control.
template <class Control>
THeadlessControlPeer& PeerOf(Control& control) {
    return *static_cast<THeadlessControlPeer*>(control.GetPeer());
}

/// The control fields of a 'View' record.
struct ControlFields {
    int32_t message = 1;
    bool hilite = false, dimmed = false, resizeContent = true;
    Rect32 margins;
    int16_t textStyle = -1;
    uint8_t flag = 0;
};

inline void WriteControlFields(TObjectStreamWriter& writer, const ControlFields& fields) {
    writer.WriteLong(fields.message);
    writer.WriteBoolean(fields.hilite);
    writer.WriteBoolean(fields.dimmed);
    writer.WriteBoolean(fields.resizeContent);
    writer.WriteRect32(fields.margins);
    writer.WriteShort(fields.textStyle);
    writer.WriteByte(fields.flag);
}

/// The static text's fields of a 'View' record: not multi-line, no erasing, left-justified, the
/// title from 'STR#' `titleList` (-1: none) item `titleIndex`.
inline void WriteStaticTextFields(TObjectStreamWriter& writer, int16_t titleList = -1, int16_t titleIndex = 0) {
    writer.WriteByte(0);
    writer.WriteByte(0);
    writer.WriteShort(0);
    writer.WriteShort(titleList);
    writer.WriteShort(titleIndex);
}

/// One control of a tree: the view fields, the control fields and what its class adds.
struct ControlDescription {
    view_test::ViewDescription view;
    ControlFields control;
    std::function<void(TObjectStreamWriter&)> classFields; ///< may be empty
    std::vector<ControlDescription> subviews;
};

inline void WriteControl(TObjectStreamWriter& writer, const ControlDescription& description) {
    writer.BeginObjectByName(description.view.className);
    view_test::WriteHandlerFields(writer, description.view.id);
    view_test::WriteViewFields(writer, description.view);
    WriteControlFields(writer, description.control);
    if (description.classFields) description.classFields(writer);
    writer.WriteShort(static_cast<int16_t>(description.subviews.size()));
    for (const ControlDescription& subview : description.subviews) WriteControl(writer, subview);
    writer.EndObject();
}

/// A 'View' resource: a plain root pane of 200 x 300 holding the controls.
inline resource_test::Bytes PaneResource(const std::vector<ControlDescription>& controls) {
    return view_test::StreamBytes([&](TObjectStreamWriter& writer) {
        writer.WriteShort(1);
        writer.BeginObjectByName("KView");
        view_test::WriteHandlerFields(writer, 'pane');
        view_test::ViewDescription root;
        root.size = {200, 300};
        view_test::WriteViewFields(writer, root);
        writer.WriteShort(static_cast<int16_t>(controls.size()));
        for (const ControlDescription& control : controls) WriteControl(writer, control);
        writer.EndObject();
    });
}

} // namespace control_test
