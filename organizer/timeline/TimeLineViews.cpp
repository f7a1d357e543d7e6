// organizer/timeline/TimeLineViews.cpp - the time line window's own views, the range marker
// drag, the divisions list and dialog.
#include "organizer/timeline/TimeLineViews.h"

#include "app/TSceneApplication.h"
#include "app/TShellWindow.h"
#include "components/TResourceGuard.h"
#include "controls/KButton.h"
#include "controls/KEditTime.h"
#include "controls/KPopupView.h"
#include "controls/KScrollBar.h"
#include "extension_api/TPortInterface.h"
#include "foundation/Failure.h"
#include "foundation/KEvent.h"
#include "foundation/ResourceFile.h"
#include "foundation/TString.h"
#include "framework/BevelFrames.h"
#include "framework/KApplication.h"
#include "framework/KDialogBehavior.h"
#include "framework/KDocument.h"
#include "framework/KModalDialog.h"
#include "framework/KOffscreen.h"
#include "framework/KPlatform.h"
#include "framework/KPolygon.h"
#include "framework/KPort.h"
#include "framework/KUIDefaults.h"
#include "framework/KViewServer.h"
#include "framework/KWindow.h"
#include "framework/ModifierKeys.h"
#include "image_module/TFrameRatePopup.h"
#include "interfaces/TimeLineInterface.h"
#include "organizer/timeline/TimeLineBakeKeys.h"
#include "organizer/timeline/TimeLineCallbacks.h"
#include "organizer/timeline/TimeLineModule.h"
#include "rendering/TRenderSession.h"
#include "scene/ChangeQueue.h"
#include "scene/TScene.h"
#include "scene/TTimeCursorTracker.h"
#include "scene/TTimeSettings.h"

#include <algorithm>
#include <memory>

namespace {

// These objects tie the class names to the view classes. They take effect when
// RegisterTimeLineViewClasses hands them over, so a new view class needs an entry here and one
// there.
TRegisteredClass<TTimeLineView> gTimeLineViewClass("TTimeLineView");
TRegisteredClass<TTLAttrView> gTrackAreaClass("TTLAttrView");
TRegisteredClass<TTimeRulerView> gRulerClass("TTimeRulerView");
TRegisteredClass<KRemoteScroller> gRemoteScrollerClass("KRemoteScroller");
TRegisteredClass<TTimeLineTabView> gTimeLineTabViewClass("TTimeLineTabView");

/// The strips of `TTimeLineView`.
constexpr OSType kScaleStrip = 'SCAL', kCornerStrip = 'DUMB', kRightStrip = 'RRRR', kTimeStrip = 'TTTT',
                 kLeftStrip = 'LLLL', kSplitStrip = 'splt', kBottomStrip = 'botS', kTimeBar = 'timS',
                 kRightBar = 'rghS';
/// The value change a time field sends.
constexpr int32_t kTimeFieldChanged = 13;
/// A press this close to a marker or the current time (horizontally) hits it.
constexpr int32_t kHitSlop = 2;
/// The name length of a division.
constexpr size_t kMaxDivisionName = 31;

/// Port coordinates of a view's drawing: the view's, less the remainder of a view beyond 16 bits
/// (the time panes are an hour wide), clamped.
class TPortPlace {
public:
    // The shift is measured at the corner of the update area and not at the view's origin, because
    // the origin of a view an hour wide can lie outside 16 bits. If view pixel 100000 lands on
    // port pixel 12, the shift is -99988 and pixel 100050 gives 62.
    TPortPlace(KView& view, const Rect32& area) {
        const Point16 corner = view.ViewToPortPoint({area.top, area.left});
        fShift = {corner.v - area.top, corner.h - area.left};
    }
    // Clamping keeps a far coordinate on its own side. Without it the cast to 16 bits could wrap
    // and bring a distant line back into the visible part.
    int16_t H(int32_t h) const { return int16_t(std::clamp(h + fShift.h, -32767, 32767)); }
    int16_t V(int32_t v) const { return int16_t(std::clamp(v + fShift.v, -32767, 32767)); }
    Rect16 Rect(const Rect32& r) const { return {V(r.top), H(r.left), V(r.bottom), H(r.right)}; }

private:
    Point32 fShift;
};

// Module, scene and session may each be missing; the helpers below build on this null, so a
// non-null answer also proves that the module and its scene exist.
TRenderSession* SessionOf(TimeLineModule* module) {
    TScene* scene = module ? module->GetScene() : nullptr;
    return scene ? scene->GetRenderSession() : nullptr;
}

/// Whether the current time's marks are drawn: the scene has a session that does not play.
bool ShowsCurrentTime(TimeLineModule* module) {
    TRenderSession* session = SessionOf(module);
    return session && !session->IsPlaying();
}

TTimeSettings* TimeSettingsOf(TimeLineModule* module) {
    TRenderSession* session = SessionOf(module);
    return session ? session->GetTimeSettings() : nullptr;
}

int32_t FrameRateOf(TimeLineModule* module) {
    TRenderSession* session = SessionOf(module);
    return session ? session->GetFrameRate() : 0;
}

/// Draws `area` of `view` through an offscreen buffer: `draw` paints the buffer in the view's
/// coordinates. The buffer goes with the scope, also when drawing fails.
template <class Draw>
void DrawBuffered(KView& view, KPort& port, const Rect32& area, Draw&& draw) {
    const Rect16 portArea = view.ViewToPortRect(area);
    // The buffer is made for the same port rectangle it is copied back to, so painting code uses
    // one set of port coordinates for both.
    KOffscreen offscreen(portArea);
    KPort* buffer = offscreen.GetPort();
    // Without a buffer nothing is painted and the old pixels stay.
    if (!buffer) return;
    buffer->SetPenNormal();
    draw(*buffer);
    offscreen.CopyTo(port, portArea);
}

} // namespace

// Frames and the divisions list ---------------------------------------------------------------------

int32_t SnapToFrame(int32_t time, int32_t framesPerSecond) {
    // Rounds to the nearest frame by adding half a frame and rounding down; a halfway time goes
    // up. With 72 ticks a frame, 100 becomes 136 / 72 = 1 frame, so 72, and 108 becomes 144. A
    // step of 0 means there are no frames, and the time is returned as it came.
    const int32_t frame = BakeFrameStep(framesPerSecond);
    if (frame == 0) return time;
    // The sum is made in 64 bits so that a time near the 32-bit limit does not overflow.
    const int64_t shifted = int64_t(time) + frame / 2;
    int64_t frames = shifted / frame;
    // Division truncates towards 0, which would pull negative times up. For -40 the shifted value
    // is -4, the quotient 0 and the remainder not 0, so the frame becomes -1 and the result -72,
    // the nearer one.
    if (shifted < 0 && shifted % frame != 0) --frames; // rounds down below 0 too
    return int32_t(frames * frame);
}

// Reads a big-endian count of two bytes, then per division a length byte, the name and four
// big-endian bytes of ticks. The bytes 00 01 02 '1' 's' 00 00 07 08 give one division named "1s"
// with 1800 ticks.
std::vector<TimeDivision> ReadTimeDivisions(const uint8_t* data, int32_t size) {
    int32_t at = 0;
    // Must come before each read. It compares with the bytes left, not with a sum, so a large
    // request cannot overflow; null data fails at the first call.
    const auto need = [&](int32_t bytes) {
        if (!data || bytes > size - at) Failure(-5, 0);
    };
    need(2);
    const int32_t count = (data[0] << 8) | data[1];
    at = 2;
    std::vector<TimeDivision> divisions;
    for (int32_t i = 0; i < count; ++i) {
        need(1);
        const int32_t length = data[at++];
        // Checks name and ticks together, so that the reads up to the end of this entry need no
        // further test.
        need(length + 4);
        TimeDivision division;
        // The stored name is cut at 31 characters, but the position moves on by the full length;
        // otherwise the ticks would be read from the middle of a long name.
        division.name.assign(reinterpret_cast<const char*>(data + at),
                             std::min(size_t(length), kMaxDivisionName));
        at += length;
        division.ticks = int32_t((uint32_t(data[at]) << 24) | (uint32_t(data[at + 1]) << 16) |
                                 (uint32_t(data[at + 2]) << 8) | uint32_t(data[at + 3]));
        at += 4;
        divisions.push_back(std::move(division));
    }
    return divisions;
}

// The list is read on first use and kept for the rest of the run. Callers get a reference to the
// one shared list.
const std::vector<TimeDivision>& GetTimeDivisions() {
    static std::vector<TimeDivision> divisions;
    static bool loaded = false;
    if (!loaded) {
        KResourceRef list = GetResource(kTimeDivisionListType, kTimeDivisionList);
        if (!list) Failure(-5, 0);
        divisions = ReadTimeDivisions(list->GetData(), list->GetSize());
        // Set after the reading has succeeded, so a failure that leaves by an exception is met
        // again on the next call and no empty list is taken for a loaded one.
        loaded = true;
    }
    return divisions;
}

std::vector<TimeDivision> DivisionsForRate(const std::vector<TimeDivision>& all, int32_t framesPerSecond) {
    // A division is offered when it holds a whole number of frames. At 72 ticks a frame, 1800
    // stays (25 frames) and 900 goes (12.5 frames). Without frames all divisions stay, and the
    // test for 0 also guards the remainder.
    const int32_t frame = BakeFrameStep(framesPerSecond);
    std::vector<TimeDivision> offered;
    for (const TimeDivision& division : all)
        if (frame == 0 || division.ticks % frame == 0) offered.push_back(division);
    return offered;
}

TimeLineModule* FindOwningTimeLine(KView* view) {
    return AsTimeLineModule(FindOwningHierModule(view));
}

// TTimeLineView -------------------------------------------------------------------------------------

void TTimeLineView::DoPostCreate(KContentHandler* document) {
    KView::DoPostCreate(document);
    // A window template without one of these strips fails here, at creation, so later code can use
    // them unchecked. The time bar is looked up without this demand and may stay null.
    const auto required = [this](OSType id) { return FailIfNull(FindSubView(id)); };
    fScale = required(kScaleStrip);
    fCorner = required(kCornerStrip);
    fRight = required(kRightStrip);
    fTimeStrip = required(kTimeStrip);
    fLeft = required(kLeftStrip);
    fSplit = required(kSplitStrip);
    fBottom = required(kBottomStrip);
    fRightBar = required(kRightBar);
    fTimeBar = FindSubView(kTimeBar);
    auto* bar = dynamic_cast<KScrollViewScrollBar*>(fRightBar);
    auto* scroller = dynamic_cast<KScrollView*>(fLeft);
    // The bar is a sibling strip and not a part of the scroller, so it has to be joined by hand.
    // The comparison avoids joining a bar that the scroller already has.
    if (bar && scroller && scroller->GetScrollBar(bar->GetOrientation()) != bar)
        bar->AttachScroller(scroller);
}

void TTimeLineView::SetFrame(const Rect32& frame, bool invalidate, bool propagate) {
    KView::SetFrame(frame, invalidate, propagate);
    // The strips are found in DoPostCreate; a frame set before that has nothing to arrange yet.
    if (!fScale || !fBottom) return;
    // Scale and time strip sit directly above the bottom strip. With a view 300 high, a scale of
    // 20 and a bottom strip of 16, top is 264. The size is read after the base has set the new
    // frame.
    const int32_t top = GetSize().v - fScale->GetSize().v - fBottom->GetSize().v;
    fScale->SetFrame({top, 0, top + fScale->GetSize().v, fScale->GetSize().h}, invalidate, true);
    if (fTimeStrip) {
        const Rect32 strip = fTimeStrip->GetFrame();
        // The time strip moves vertically to the same top and keeps its height and its left and
        // right edges.
        fTimeStrip->SetFrame({top, strip.left, top + strip.bottom - strip.top, strip.right}, invalidate,
                             true);
    }
}

void TTimeLineView::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    if (eventNumber == kTimeFieldChanged) {
        auto* field = dynamic_cast<KEditTime*>(source);
        OSType id = 0;
        if (field) field->GetId(id);
        // The event is recognised by the field's id and not by its number alone, since other time
        // fields may send the same number. It ends here even when no time line owns the view.
        if (id == kTimeFieldId) {
            if (TimeLineModule* module = FindOwningTimeLine(this)) {
                // 7 includes 0x2 and 0x4, so both the track area and the ruler are redrawn even if
                // the typed time equals the current one.
                const TTimeOptions record{7};
                module->ChangeTime(field->GetTime(), &record);
            }
            return;
        }
    }
    KView::DoEvent(eventNumber, source, data);
}

// Asks the strips for their ids and compares; an unknown id, or the time bar in a window without
// one, gives null.
KView* TTimeLineView::GetStrip(OSType id) const {
    for (KView* strip : {fScale, fCorner, fRight, fTimeStrip, fLeft, fSplit, fBottom, fTimeBar, fRightBar}) {
        OSType stripId = 0;
        if (strip) strip->GetId(stripId);
        if (strip && stripId == id) return strip;
    }
    return nullptr;
}

// TTLAttrView -----------------------------------------------------------------------------------------

namespace {

ITimeLineComponent* ComponentOf(TimeLineModule* module) {
    return module ? module->GetComponent() : nullptr;
}

} // namespace

bool TTLAttrView::DoKeyEvent(KEvent& event) {
    TimeLineModule* module = FindOwningTimeLine(this);
    if (ITimeLineComponent* component = ComponentOf(module)) {
        const TimeLineEvent record = MakeTimeLineEvent(event);
        // The component has the first say; a key it does not take goes on to the base's handling.
        if (component->KeyDown(module->GetCommandHandler(), &record)) return true;
    }
    return KView::DoKeyEvent(event);
}

bool TTLAttrView::DoCommandKey(KEvent& event) {
    TimeLineModule* module = FindOwningTimeLine(this);
    if (ITimeLineComponent* component = ComponentOf(module)) {
        const TimeLineEvent record = MakeTimeLineEvent(event);
        // Command keys go through the same component operation as plain keys; the modifiers in the
        // record tell them apart.
        if (component->KeyDown(module->GetCommandHandler(), &record)) return true;
    }
    return KView::DoCommandKey(event);
}

bool TTLAttrView::DoMenuCommand(int32_t command) {
    TimeLineModule* module = FindOwningTimeLine(this);
    if (ITimeLineComponent* component = ComponentOf(module)) {
        KCommandHandler* handler = module->GetCommandHandler();
        if (component->DoMenuCommand(handler, command)) return true;
        // With a component and a handler the handler's answer is final. The base is reached when
        // one of the two is missing.
        if (handler) return handler->HandleMenuCommand(command);
    }
    return KView::DoMenuCommand(command);
}

void TTLAttrView::DoSetupMenus() {
    KView::DoSetupMenus();
    // Runs after the base, so the component's menu state is applied on top of the base's.
    if (ITimeLineComponent* component = ComponentOf(FindOwningTimeLine(this))) component->SetupTrackMenus();
}

void TTLAttrView::Draw(KPort& port, const Rect32& area) {
    if (!FindOwningTimeLine(this)) return KView::Draw(port, area);
    DrawBuffered(*this, port, area, [&](KPort& buffer) { DrawTracks(buffer, area); });
}

// Paints into the buffer from Draw. The component draws the tracks first and the current-time line
// follows, so the line stays visible over keys and bars. During playback the line is left out.
void TTLAttrView::DrawTracks(KPort& port, const Rect32& area) {
    TimeLineModule* module = FindOwningTimeLine(this);
    if (ITimeLineComponent* component = ComponentOf(module)) {
        TPortInterface drawing(port);
        // The component expects top, left, bottom, right, in the view's own coordinates.
        const int32_t update[4] = {area.top, area.left, area.bottom, area.right};
        component->DrawTracks(&drawing, update);
    }
    if (!ShowsCurrentTime(module)) return;
    // The module and its scene need no test here: ShowsCurrentTime has answered true, which
    // requires both.
    const int32_t x = module->TimeToPixel(module->GetScene()->GetTime());
    port.SetPen(kPenModeCopy, kPenSolid, 1, kTimeMarkerColour.red, kTimeMarkerColour.green,
                kTimeMarkerColour.blue);
    const TPortPlace place(*this, area);
    port.DrawLine(place.H(x), place.V(0), place.H(x), place.V(GetSize().v));
}

bool TTLAttrView::DoMouseDown(Point32 point, KEvent& event, void*) {
    TimeLineModule* module = FindOwningTimeLine(this);
    if (ITimeLineComponent* component = ComponentOf(module)) {
        const TimeLineEvent record = MakeTimeLineEvent(event);
        const int32_t at[2] = {point.v, point.h};
        component->MouseDown(module->GetCommandHandler(), this, at, &record, int16_t(event.fClickCount));
    }
    // The press counts as handled even without a component, so it does not travel on to the views
    // around this one.
    return true;
}

bool TTLAttrView::DoSetCursor(Point32 point) {
    TimeLineModule* module = FindOwningTimeLine(this);
    ITimeLineComponent* component = ComponentOf(module);
    if (!component) return KView::DoSetCursor(point);
    // No event comes with a cursor request, so one is made up from the keys held at this moment.
    // The component can then show a different cursor while a modifier is down.
    KEvent event(nullptr);
    event.fOptionModifier = IsAltKeyDown();
    event.fShift = IsShiftKeyDown();
    event.fCommandModifier = IsCtrlKeyDown();
    const TimeLineEvent record = MakeTimeLineEvent(event);
    const int16_t tool = module->GetCurrentTool();
    const int32_t at[2] = {point.v, point.h};
    // -1 means that the component has no cursor for this place. A creation tool then shows its own
    // cursor, another tool the arrow.
    int32_t cursor = component->GetCursor(at, &record, tool);
    if (cursor == -1 && IsCreationTool(tool)) cursor = kCreationToolCursor;
    // The cursor resources come from the component's module.
    CallInComponent(module, [&] { SetCursorById(cursor == -1 ? kArrowCursor : int16_t(cursor)); });
    return true;
}

int32_t TTLAttrView::GetContextMenuID() {
    return kTrackAreaMenu;
}

void TTLAttrView::CalcFrame(Rect32& frame) {
    KView::CalcFrame(frame);
    TimeLineModule* module = FindOwningTimeLine(this);
    if (!module) return;
    // The frame fills at least the enclosing view and grows with the content. In a view 400 wide
    // and 300 high, a track extent of 3610 and a content height of 290 give 3610 by 315; the 25
    // extra pixels leave room below the last row.
    const Rect32 extent = GetSuperView() ? GetSuperView()->GetExtent() : GetExtent();
    frame.right = frame.left + std::max(extent.right - extent.left, module->GetTrackExtent().h);
    frame.bottom = frame.top + std::max(extent.bottom - extent.top, module->GetContentHeight() + 25);
}

// TTimeRulerView --------------------------------------------------------------------------------------

TimeLineModule* TTimeRulerView::GetTimeLine() {
    // The module is normally told to the ruler when the panes are found; until then the view tree
    // is searched.
    return fModule ? fModule : FindOwningTimeLine(this);
}

void TTimeRulerView::SetFrameMode(int16_t mode, bool redraw) {
    // An unchanged mode returns early, which spares a redraw when a time message repeats the mode
    // already shown.
    if (mode == fFrameMode) return;
    fFrameMode = mode;
    if (redraw) {
        InvalidateAll();
        if (CanDrawNow()) DrawNow();
    }
}

// Answers 1 for the start marker, 2 for the end marker and 0 for neither. DoSetCursor and
// MakeTracker both ask here, so the cursor announces what a press will do.
int32_t TTimeRulerView::FindMarkerAt(Point32 point) {
    TimeLineModule* module = GetTimeLine();
    TTimeSettings* settings = TimeSettingsOf(module);
    TScene* scene = module ? module->GetScene() : nullptr;
    if (!settings || !scene) return 0;
    const int32_t height = GetSize().v;
    // The vertical limits match the band that DrawRuler paints, 3 pixels in from top and bottom.
    if (point.v < 3 || point.v > height - 3) return 0;
    // The order decides overlaps. The current time comes first, so its pointer can be dragged even
    // when it covers a marker; the end comes before the start, so where both are in reach the end
    // is taken. A marker at pixel 200 is hit from 198 to 202.
    if (std::abs(point.h - module->TimeToPixel(scene->GetTime())) <= kHitSlop) return 0;
    if (std::abs(point.h - module->TimeToPixel(settings->GetEndTime())) <= kHitSlop) return 2;
    if (std::abs(point.h - module->TimeToPixel(settings->GetStartTime())) <= kHitSlop) return 1;
    return 0;
}

bool TTimeRulerView::DoSetCursor(Point32 point) {
    TimeLineModule* module = GetTimeLine();
    TScene* scene = module ? module->GetScene() : nullptr;
    if (scene && point.h != module->TimeToPixel(scene->GetTime()) && FindMarkerAt(point) != 0) {
        SetCursorById(kRangeMarkerCursor);
        return true;
    }
    return THierBaseView::DoSetCursor(point);
}

void TTimeRulerView::CalcFrame(Rect32& frame) {
    KView::CalcFrame(frame);
    TimeLineModule* module = GetTimeLine();
    if (!module) return;
    const Rect32 extent = GetSuperView() ? GetSuperView()->GetExtent() : GetExtent();
    // The width follows the same rule as the track area's, so that a pixel means the same time in
    // both and they can scroll together. The height stays as it is.
    frame.right = frame.left + std::max(extent.right - extent.left, module->GetTrackExtent().h);
    frame.bottom = frame.top + GetSize().v;
}

KTracker* TTimeRulerView::MakeTracker(Point32 point) {
    TimeLineModule* module = GetTimeLine();
    TScene* scene = module ? module->GetScene() : nullptr;
    // Without a scene there is no time to drag, and DoMouseDown then posts nothing.
    if (!scene) return nullptr;
    // A press on a marker drags the active range, snapped to frames; a press elsewhere on the
    // ruler moves the current time.
    if (const int32_t marker = FindMarkerAt(point))
        return new TTimeRangeTracker(*module, *this, marker, point, true);
    return new TTimeCursorTracker(module, scene, this, point);
}

bool TTimeRulerView::DoMouseDown(Point32 point, KEvent& event, void* data) {
    TimeLineModule* module = GetTimeLine();
    KCommandHandler* handler = module ? module->GetCommandHandler() : nullptr;
    if (!handler) return THierBaseView::DoMouseDown(point, event, data);
    // The tracker is handed to the command handler, which runs it; nothing here keeps the pointer.
    if (KTracker* tracker = MakeTracker(point)) handler->PostCommand(tracker);
    return true;
}

void TTimeRulerView::Draw(KPort& port, const Rect32& area) {
    if (!GetTimeLine()) return KView::Draw(port, area);
    DrawBuffered(*this, port, area, [&](KPort& buffer) { DrawRuler(buffer, area); });
}

// Paints back to front: background, white active range, labels, frame ticks, then the red pointer.
// Changing the order would hide later parts under the fills of earlier ones.
void TTimeRulerView::DrawRuler(KPort& port, const Rect32& area) {
    TimeLineModule* module = GetTimeLine();
    if (!module) return;
    const KUIDefaults& ui = GetUIDefaults();
    const int32_t height = GetSize().v;
    const int32_t rate = FrameRateOf(module);
    const TPortPlace place(*this, area);

    // 1. The background within the update area grown by 20.
    Rect32 grown = area;
    // The bevel is drawn around the cut-down rectangle, so its false edges must fall outside the
    // area being updated. With an update starting at pixel 1000 the cut is at 980 and the bevel at
    // 985, which the buffer does not show.
    grown.Inset({-20, -20});
    Rect32 background = GetExtent();
    background.top = std::max(background.top, grown.top);
    background.left = std::max(background.left, grown.left);
    background.bottom = std::min(background.bottom, grown.bottom);
    background.right = std::min(background.right, grown.right);
    if (!background.IsEmpty()) {
        // The face starts one row lower to leave room for the black line along the top.
        const Rect32 face{background.top + 1, background.left, background.bottom, background.right};
        port.FillRectRGB(place.Rect(face), ui.faceColor.red, ui.faceColor.green, ui.faceColor.blue);
        DrawRaisedFrame(port, place.Rect({face.top, face.left + 5, face.bottom, face.right}), InnerRing::Yes);
        port.SetPen(kPenModeCopy, kPenSolid, 1, kBlackRGB.red, kBlackRGB.green, kBlackRGB.blue);
        port.DrawLine(place.H(background.left), place.V(background.top), place.H(background.right),
                      place.V(background.top));
        port.DrawLine(place.H(background.left), place.V(background.top), place.H(background.left),
                      place.V(background.bottom));
    }

    // 2. The active range.
    if (TTimeSettings* settings = TimeSettingsOf(module); settings && !background.IsEmpty()) {
        Rect32 band{3, module->TimeToPixel(settings->GetStartTime()), height - 3,
                    module->TimeToPixel(settings->GetEndTime())};
        // Cutting the band to the background keeps its coordinates near the update area. A range
        // wholly outside it, or one with its start behind its end, becomes empty and is not drawn.
        band.left = std::max(band.left, background.left);
        band.right = std::min(band.right, background.right);
        if (!band.IsEmpty()) {
            port.FillRectRGB(place.Rect(band), 0xFFFF, 0xFFFF, 0xFFFF);
            if (ui.look3D) {
                DrawSunkenFrame(port, place.Rect(band), InnerRing::No);
            } else {
                port.SetPenNormal();
                port.FrameRect(place.Rect(band));
            }
        }
    }

    // 3. Labels and their marks.
    ITimeLineComponent* component = module->GetComponent();
    const int32_t spacing = component ? component->GetLabelSpacing() : 0;
    const int32_t interval = component ? component->GetLabelInterval() : 0;
    // Finds the last label at or left of the update area, whose text may reach into it. Labels
    // stand at 8 plus multiples of the spacing: with a spacing of 60 and a left edge of 200, 192 /
    // 60 is 3, so the label is at pixel 188. Left of pixel 8 the quotient is 0 and the first label
    // is used.
    const int32_t firstLabel =
        spacing > 0 ? module->PixelToTime(((area.left - 8) / spacing) * spacing + 8, true) : 0;
    PrepareText(port);
    port.SetPen(kPenModeCopy, kPenSolid, 1, ui.buttonText.red, ui.buttonText.green, ui.buttonText.blue);
    // Both steps must be positive; with 0 the loop would not advance.
    if (spacing > 0 && interval > 0) {
        int32_t x = module->TimeToPixel(firstLabel);
        // Time and pixel advance in step, one interval for one spacing, until the update area or
        // the hour ends.
        for (int32_t t = firstLabel; x <= area.right && t <= kTimeLineMaxTime; t += interval, x += spacing) {
            port.DrawLine(place.H(x), place.V(3), place.H(x), place.V(height - 7));
            // The foot of the mark is drawn when its right end lies inside the update area.
            if (area.ContainsPoint({height - 7, x + 7}))
                port.DrawLine(place.H(x), place.V(height - 7), place.H(x + 7), place.V(height - 7));
            TString255 text;
            // A mode other than 0 labels the ruler with frame numbers, mode 0 with time codes.
            if (fFrameMode != 0)
                FormatFrameNumber(t, int16_t(rate), text);
            else
                FormatTimeCode(t, int16_t(rate), text);
            // The text has the space from 8 pixels after its mark to the next mark.
            port.DrawText(place.Rect({height - 17, x + 8, height - 3, x + spacing}), text, 0, 0);
        }
    }

    // 4. Frame ticks; none without frames.
    if (const int32_t frame = BakeFrameStep(rate)) {
        // The ticks end above the label text. A ruler 30 high has them from 3 to 12; one lower
        // than 21 has them end at 5.
        const int32_t bottom = height - 21 < 0 ? 5 : height - 18;
        port.SetPen(kPenModeCopy, kPenSolid, 1, kBlackRGB.red, kBlackRGB.green, kBlackRGB.blue);
        // Lines closer than 3 pixels would run together, so a solid bar replaces them. A frame of
        // 72 ticks at 30 ticks a pixel is about 2 pixels wide and gives the bar; at 10 ticks a
        // pixel it is about 7 and gives lines.
        if (module->TimeToPixel(frame) - module->TimeToPixel(0) < 3) {
            const int32_t left = module->TimeToPixel(firstLabel);
            if (left < area.right) port.FillRectRGB(place.Rect({3, left, bottom + 1, area.right}), 0, 0, 0);
        } else {
            // From the first label's frame on, one line a frame.
            int32_t t = firstLabel - firstLabel % frame;
            // The pixel is computed anew from the time at each step, because a frame need not be a
            // whole number of pixels and adding a rounded width would drift away from the labels.
            // Starting from label time 1850 with 72 ticks a frame, the first line is at 1800.
            for (int32_t x = module->TimeToPixel(t); x <= area.right && t < kTimeLineMaxTime + 1;
                 t += frame, x = module->TimeToPixel(t))
                port.DrawLine(place.H(x), place.V(3), place.H(x), place.V(bottom));
        }
    }

    // 5. The current-time pointer while nothing plays.
    if (ShowsCurrentTime(module)) {
        const int32_t x = module->TimeToPixel(module->GetScene()->GetTime());
        port.SetPen(kPenModeCopy, kPenSolid, 1, kTimeMarkerColour.red, kTimeMarkerColour.green,
                    kTimeMarkerColour.blue);
        port.DrawLine(place.H(x), place.V(0), place.H(x), place.V(height - 6));
        KPolygon triangle;
        triangle.InitWithCapacity(4);
        // The fourth point returns to the tip and closes the outline. The tip meets the lower end
        // of the line, 6 pixels above the bottom edge.
        triangle.MoveTo(place.H(x), place.V(height - 6));
        triangle.LineTo(place.H(x - 5), place.V(height));
        triangle.LineTo(place.H(x + 6), place.V(height));
        triangle.LineTo(place.H(x), place.V(height - 6));
        port.FillPolygon(triangle, kTimeMarkerColour.red, kTimeMarkerColour.green, kTimeMarkerColour.blue);
    }
}

// TTimeRangeTracker -----------------------------------------------------------------------------------

TTimeRangeTracker::TTimeRangeTracker(TimeLineModule& module, TTimeRulerView& ruler, int32_t kind,
                                     Point32 start, bool snap)
    : KTracker(0, module.GetCommandHandler(), true, true, nullptr,
               module.GetTrackArea() ? module.GetTrackArea() : &ruler, ruler.GetScroller(true), start),
      fKind(kind), fStartPixel(start.h), fPixel(start.h), fRangeStartPixel(0), fRangeEndPixel(0),
      fModule(module), fRuler(ruler), fSnap(snap) {
    // The drag may leave the view; its limits are those of TrackConstrain.
    SetPinToView(false);
    SetConstrain(true);
    if (TTimeSettings* settings = TimeSettingsOf(&module)) {
        // The limits are kept in pixels from the start of the drag, because the settings change
        // when the command is applied. Without time settings both stay 0.
        fRangeStartPixel = module.TimeToPixel(settings->GetStartTime());
        fRangeEndPixel = module.TimeToPixel(settings->GetEndTime());
    }
}

// Keeps the markers from crossing. The start marker stops at the end marker: with the end at 500,
// a pointer at 520 gives 500. The end marker stops at the start and one pixel before the hour.
// Both may land on the same pixel; Apply deals with that case.
void TTimeRangeTracker::TrackConstrain(int32_t, Point32, Point32, Point32& next, bool) {
    if (fKind == 1) {
        next.h = std::min(next.h, fRangeEndPixel);
    } else {
        const int32_t hour = fModule.TimeToPixel(kTimeLineMaxTime);
        next.h = std::max(next.h, fRangeStartPixel);
        if (next.h >= hour) next.h = hour - 1;
    }
}

KCommand* TTimeRangeTracker::TrackMouse(int32_t, Point32&, Point32&, Point32& current, bool) {
    // Remembers the last constrained position for DoIt. Returning the tracker itself keeps it as
    // the command to be done after the drag.
    fPixel = current.h;
    return this;
}

void TTimeRangeTracker::TrackFeedback(int32_t, Point32, Point32, Point32 current, bool, bool) {
    KView* area = fModule.GetTrackArea();
    if (!area || !area->Focus(true, nullptr)) return;
    KPort* port = area->GetPort();
    if (!port) return;
    // An inverting pen removes its own line when the same line is drawn again, so showing and
    // hiding are the same call. The line runs through the track area, where the keys are; without
    // that pane there is no feedback.
    port->SetPen(kPenModeInvert, kPenDotted, 1, kBlackRGB.red, kBlackRGB.green, kBlackRGB.blue);
    const Point16 top = area->ViewToPortPoint({-1, current.h});
    const Point16 bottom = area->ViewToPortPoint({area->GetSize().v + 1, current.h});
    port->DrawLine(top.h, top.v, bottom.h, bottom.v);
}

// Shared by doing, redoing and undoing: converts the pixel to a time, snaps it if asked, limits it
// and stores it as the start or the end of the range.
void TTimeRangeTracker::Apply(int32_t x, bool snap) {
    TTimeSettings* settings = TimeSettingsOf(&fModule);
    if (!settings) return;
    const int32_t rate = FrameRateOf(&fModule);
    int32_t time = fModule.PixelToTime(x, true);
    if (snap) time = SnapToFrame(time, rate);
    // One frame, or one tick without frames.
    const int32_t frame = std::max(BakeFrameStep(rate), int32_t(1));
    if (fKind == 1) {
        settings->SetStartTime(std::max(time, int32_t(0)));
        // A range of no length is opened by one frame, here by moving the start back. With 72
        // ticks a frame and the end at 7200, a start dropped on 7200 becomes 7128. The comparison
        // uses the stored values, after the limits have been applied.
        if (settings->GetStartTime() == settings->GetEndTime())
            settings->SetStartTime(std::max(settings->GetEndTime() - frame, int32_t(0)));
    } else {
        settings->SetEndTime(std::min(time, kLastRangeTime));
        // The same for the end, which moves forward: a start of 1800 and an end dropped on it give
        // 1872, but not beyond the last range time.
        if (settings->GetEndTime() == settings->GetStartTime())
            settings->SetEndTime(std::min(settings->GetStartTime() + frame, kLastRangeTime));
    }
    fRuler.InvalidateAll();
    // Drawn at once when possible, so the band follows the command without waiting for the next
    // update.
    if (fRuler.CanDrawNow()) fRuler.DrawNow();
}

void TTimeRangeTracker::DoIt() {
    Apply(fPixel, fSnap);
}

void TTimeRangeTracker::RedoIt() {
    DoIt();
}

void TTimeRangeTracker::UndoIt() {
    // Uses the time under the pixel where the press began. It is not snapped, since the old marker
    // need not have stood on a frame.
    Apply(fStartPixel, false);
}

// KRemoteScroller -------------------------------------------------------------------------------------

void KRemoteScroller::ReadFields(TStream& stream) {
    KScrollView::ReadFields(stream);
    // The scroll view's own fields end the record: bar ids (8 bytes), then 35 more.
    const int32_t end = stream.GetPosition();
    // The base has read past the two ids, so the stream goes back 43 bytes, 8 for the ids and 35
    // after them. If the record ends at 143, the ids are at 100 and 104. A change to the end of
    // the base's record must change this number too.
    stream.Seek(end - 43, SeekMode::FromStart);
    ReadOSType(stream, fVerticalId);
    ReadOSType(stream, fHorizontalId);
    // Returning to the end lets the next reader continue as if the base alone had read the record.
    stream.Seek(end, SeekMode::FromStart);
}

void KRemoteScroller::DoPostCreate(KContentHandler* document) {
    KScrollView::DoPostCreate(document);
    // The bars lie outside this scroller, so the search starts at the outermost view.
    KView* top = this;
    while (top->GetSuperView()) top = top->GetSuperView();
    bool attached = false;
    for (const int32_t orientation : {kVerticalBar, kHorizontalBar}) {
        const OSType id = orientation == kVerticalBar ? fVerticalId : fHorizontalId;
        // A blank id means no remote bar for this direction, and a bar attached earlier is kept.
        // An id that finds no scroll bar is passed over silently.
        if (id == kBlankId || GetScrollBar(orientation)) continue;
        if (auto* bar = dynamic_cast<KScrollViewScrollBar*>(top->FindSubView(id))) {
            bar->AttachScroller(this);
            attached = true;
        }
    }
    // Placed once, after both directions have been tried, so the placement sees all attached bars.
    if (attached) PositionScrollBars(false);
}

void KRemoteScroller::SetScrollBar(KScrollViewScrollBar* bar, int32_t orientation) {
    KScrollView::SetScrollBar(bar, orientation);
    if (orientation == kHorizontalBar)
        fDistance2 = bar ? bar->GetFrame().top - GetFrame().top - GetSize().v : 0;
}

void KRemoteScroller::PositionScrollBars(bool redraw) {
    // The base has to place the bar first on each call: the gap is added to the position it finds,
    // and without a fresh placement the bar would move further down every time.
    KScrollView::PositionScrollBars(redraw);
    KScrollViewScrollBar* bar = GetScrollBar(kHorizontalBar);
    OSType id = kBlankId;
    if (bar) bar->GetId(id);
    if (!bar || id == kBlankId || fDistance2 == 0) return;
    const Rect32 placed = bar->GetFrame();
    bar->SetFrame({placed.top + fDistance2, placed.left, placed.bottom + fDistance2, placed.right}, redraw,
                  true);
}

// TTimeLineTabView ------------------------------------------------------------------------------------

void TTimeLineTabView::PageShown(int32_t number, KView* page) {
    TimeLineModule* module = FindOwningTimeLine(this);
    // The panes are looked up before the base runs and once more after it, so that the base's work
    // and the notice below meet the panes of the new page.
    if (module) module->FindTimePanes();
    THierarchyTabView::PageShown(number, page);
    if (!module) return;
    module->FindTimePanes();
    const TTimeOptions shown{7};
    // The new page's field, ruler and tracks have missed earlier time changes; a time message sent
    // to this module alone brings them up to date. The record is needed for the length of the
    // call.
    module->Notify(module->GetScene(), kTimeChangedNotice, reinterpret_cast<intptr_t>(&shown));
}

void TTimeLineTabView::PageHiding(int32_t number, KView* page) {
    THierarchyTabView::PageHiding(number, page);
    // The kept pointers belong to the page that goes away. After this the module answers null for
    // the panes, which the callers test for, until a page is shown again.
    if (TimeLineModule* module = FindOwningTimeLine(this)) module->ForgetTimePanes();
}

// The divisions dialog --------------------------------------------------------------------------------

bool DivisionsDialog(TimeLineModule& module) {
    // Answers true when the division or the frame rate has changed, which tells the caller to
    // refresh. The choices are written after the dialog is confirmed; cancelling leaves component
    // and session as they were.
    ITimeLineComponent* component = module.GetComponent();
    TScene* scene = module.GetScene();
    TRenderSession* session = SessionOf(&module);
    if (!component || !scene || !session) return false;
    // The list is made for the rate in force at opening and does not follow a new rate chosen in
    // the same dialog.
    const std::vector<TimeDivision> offered = DivisionsForRate(GetTimeDivisions(), session->GetFrameRate());

    KModalDialog dialog(kDivisionsDialog);
    auto* divisions = dynamic_cast<KPopupView*>(dialog.GetWindow().FindSubView(kDivisionsPopupId));
    auto* rates = dynamic_cast<TFrameRatePopup*>(dialog.GetWindow().FindSubView(kRatePopupId));
    auto* snap = dynamic_cast<KCheckBox*>(dialog.GetWindow().FindSubView(kSnapBoxId));
    if (!divisions || !rates || !snap) Failure(-5, 0);

    divisions->RemoveAllItems(false);
    const int32_t interval = component->GetLabelInterval();
    // Popup items count from 1, the list from 0. If the present interval is not offered, the first
    // item is shown.
    int32_t selected = 1;
    for (size_t i = 0; i < offered.size(); ++i) {
        divisions->AppendItem(TString255(offered[i].name.c_str()), false);
        if (offered[i].ticks == interval) selected = int32_t(i) + 1;
    }
    // Items were added without updating the control, so it is rebuilt once after the last one and
    // before an item is selected.
    divisions->RebuildPeer();
    divisions->SetCurrentItem(selected, false);
    rates->SelectValue(session->GetFrameRate(), false);
    snap->SetChecked(component->GetSnap() != 0, false);

    if (dialog.GetWindow().PoseModally() != kOKItem) return false;
    bool changed = false;
    const int32_t item = divisions->GetCurrentItem();
    // The range test covers a popup without a selection and an empty list.
    if (item >= 1 && item <= int32_t(offered.size()) && offered[size_t(item - 1)].ticks != interval) {
        component->SetLabelInterval(offered[size_t(item - 1)].ticks);
        changed = true;
    }
    const int32_t rate = rates->GetValue();
    // 0 stands for no usable rate and leaves the session alone.
    if (rate != 0 && rate != session->GetFrameRate()) {
        session->SetFrameRate(int16_t(rate));
        // The frame rate is set on the scene's session, so the document is told of the change.
        // Choosing another division goes to the component and does not do this.
        if (KWindow* window = module.GetWindow())
            if (KContentHandler* document = window->GetDocument())
                document->Changed(kDivisionsCommand, nullptr);
        // Sent after the new rate is stored, so that receivers read it. 5 leaves out 0x2, the flag
        // for the track area.
        const TTimeOptions record{5};
        BroadcastMessage(scene, uint32_t(kTimeChangedNotice), const_cast<TTimeOptions*>(&record),
                         WindowRefresh::No);
        changed = true;
    }
    // Taken over on every confirmation, but a change of snapping alone does not count for the
    // answer, as it alters nothing that is drawn here.
    component->SetSnap(snap->IsChecked() ? 1 : 0);
    return changed;
}

// Counts the classes whose registration answers other than 0; the result is 5 when all succeed.
int32_t RegisterTimeLineViewClasses() {
    int32_t count = 0;
    for (KClassCreator* creator :
         std::initializer_list<KClassCreator*>{&gTimeLineViewClass, &gTrackAreaClass, &gRulerClass,
                                               &gRemoteScrollerClass, &gTimeLineTabViewClass})
        count += RegisterClassCreator(creator) != 0 ? 1 : 0;
    return count;
}
