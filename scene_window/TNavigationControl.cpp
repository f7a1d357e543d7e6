// scene_window/TNavigationControl.cpp - the navigation control's regions, its press and the
// stepping tracker.
#include "scene_window/TNavigationControl.h"

#include "app/TDocumentManager.h"
#include "components/ModuleBase.h"
#include "foundation/ResourceFile.h"
#include "framework/KPixMap.h"
#include "framework/KPlatform.h"
#include "framework/KPort.h"
#include "framework/ModifierKeys.h"
#include "platform/win32/ToolboxUtilities.h"
#include "platform/win32/base/SystemServices.h"
#include "scene/TSelection.h"
#include "scene_view/EVView.h"
#include "scene_window/CameraWindow.h"
#include "scene_window/PersModule.h"
#include "scene_window/TCameraTracker.h"

#include <algorithm>

namespace {

// Static storage keeps this object alive for the whole run, so the pointer given to
// `RegisterClassCreator` below stays valid.
TRegisteredClass<TNavigationControl> gNavigationControlClass("TNavigationControl");

/// The bytes of the first value and of one rectangle.
constexpr int32_t kRegionsHeaderBytes = 2;
// Four 16-bit numbers of two bytes each.
constexpr int32_t kRegionBytes = 8;
/// The module family of the perspective module.
constexpr OSType kPerspectiveFamily = 'pers';

// The cast to `int16_t` comes before the widening to 32 bits, so negative coordinates keep their
// sign: the bytes FF FE give -2, not 65534.
int32_t ReadBigEndian16(const uint8_t* p) {
    return static_cast<int16_t>(static_cast<uint16_t>((p[0] << 8) | p[1]));
}

/// Whether `now` is at least `ticks` after `since` (the tick clock may wrap).
bool HasPassed(uint32_t now, uint32_t since, uint32_t ticks) {
    // The unsigned difference stays right across a wrap: from 0xFFFFFFFE to 3 it is 5 ticks.
    return now - since >= ticks;
}

} // namespace

// The first value is skipped, not used as a count: the number of rectangles follows from the size
// alone. Null data or fewer than two bytes give an empty list.
std::vector<Rect32> ReadNavigationRegions(const uint8_t* data, int32_t size) {
    std::vector<Rect32> regions;
    if (!data || size < kRegionsHeaderBytes) return regions;
    // The division drops an incomplete last rectangle: 27 bytes leave 25 after the header, which
    // makes 3 regions. The cap bounds the region numbers that the functions below receive.
    const int32_t whole = std::min((size - kRegionsHeaderBytes) / kRegionBytes, kMaxNavigationRegions);
    for (int32_t i = 0; i < whole; ++i) {
        const uint8_t* p = data + kRegionsHeaderBytes + i * kRegionBytes;
        regions.push_back(
            {ReadBigEndian16(p), ReadBigEndian16(p + 2), ReadBigEndian16(p + 4), ReadBigEndian16(p + 6)});
    }
    return regions;
}

// The position in the list decides the kind: 0 to 5 look, 6 to 11 pan, 12 and up orbit. Reordering
// the resource would change what a press does.
ENavigationKind GetNavigationKind(int32_t region) {
    if (region < 6) return ENavigationKind::kLook;
    return region < 12 ? ENavigationKind::kPan : ENavigationKind::kOrbit;
}

int16_t GetNavigationDirection(int32_t region) {
    // Columns -y, -x, +y, +x, -z, +z; the orbit regions have no z column.
    static constexpr int16_t kByColumn[6] = {3, 2, 4, 1, 5, 6};
    // Region 7 is column 1 of the pan row and gives code 2, which is -x; region 13 is column 1 of
    // the orbit row and gives the same. The region must lie between 0 and 17 to stay within the
    // table.
    return kByColumn[region < 12 ? region % 6 : region - 12];
}

// One axis at most is set. Code 3 with count 4 and step 0.5 gives y = -2; an unknown code gives no
// movement.
Vector3 MakeNavigationAmount(int16_t code, int16_t count, float step) {
    Vector3 amount{0, 0, 0};
    const float magnitude = static_cast<float>(count) * step;
    switch (code) {
    case 1:
        amount.x = magnitude;
        break;
    case 2:
        amount.x = -magnitude;
        break;
    case 3:
        amount.y = -magnitude;
        break;
    case 4:
        amount.y = magnitude;
        break;
    case 5:
        amount.z = -magnitude;
        break;
    case 6:
        amount.z = magnitude;
        break;
    default:
        break;
    }
    return amount;
}

// The control -----------------------------------------------------------------------------------

TNavigationControl::TNavigationControl() = default;

TNavigationControl::~TNavigationControl() = default;

std::vector<Rect32> TNavigationControl::GetRegions() {
    KResourceRef resource = ::GetResource(kNavigationRegionsType, kNavigationRegionsId);
    // Without the resource there are no regions, so a press finds nothing to hit.
    if (!resource) return {};
    std::vector<Rect32> regions = ReadNavigationRegions(resource->GetData(), resource->GetSize());
    if (SizeInDialogUnits() || LocationInDialogUnits()) {
        // The picture is centred in the content rectangle: the regions move with it.
        Rect32 content;
        GetContentRect(content);
        Point16 size;
        GetPictureSize(size);
        // Half of the spare room goes on each side: a picture 60 high in a content 100 high moves
        // its regions down by 20.
        const Point32 shift{(content.bottom - content.top - size.v) / 2,
                            (content.right - content.left - size.h) / 2};
        for (Rect32& region : regions) region.Offset(shift);
    }
    return regions;
}

// The steps come from the camera window when the control sits in one; in another window, or in
// none, the defaults apply.
void TNavigationControl::GetSteps(float& moveStep, float& angleStep) {
    const auto* window = dynamic_cast<CameraWindow*>(GetWindow());
    moveStep = window ? window->GetMoveStep() : kDefaultMoveStep;
    angleStep = window ? window->GetAngleStep() : kDefaultAngleStep;
}

bool TNavigationControl::DoMouseDown(Point32 point, KEvent&, void*) {
    // Cleared first, so that a press outside the regions leaves no old region for `SetHilite` or
    // `Draw` to use.
    fPressedRegion = {};
    const std::vector<Rect32> regions = GetRegions();
    int32_t pressed = -1;
    for (int32_t i = 0; i < static_cast<int32_t>(regions.size()); ++i)
        if (regions[i].ContainsPoint(point)) {
            pressed = i;
            fPressedRegion = regions[i];
            // Where regions overlap, the first in the list wins.
            break;
        }
    // The press counts as handled even when it hits no region.
    if (pressed < 0) return true;

    TDocumentManager* manager = GetDocumentManager();
    // Each step of this chain may give null; the cast of a null module is null too, so the one
    // test of `pers` covers them all.
    TSelection* selection = manager ? manager->GetCurrentSelection() : nullptr;
    ModuleBase* module = selection ? selection->GetViewModule() : nullptr;
    // The camera trackers work on a perspective module's camera.
    auto* pers = dynamic_cast<PersModule*>(module);
    if (!pers) return true;
    // The cast alone does not settle the picking mode: it depends on the module's component ID.
    const ECameraPicking perspective =
        module->GetComponentID() == kPerspectiveFamily ? ECameraPicking::kYes : ECameraPicking::kNo;

    float moveStep = kDefaultMoveStep, angleStep = kDefaultAngleStep;
    GetSteps(moveStep, angleStep);
    KView* scroller = GetScroller(true);
    // Null when the scroller is not a 3D view; the inner tracker is then made without a view.
    auto* view = dynamic_cast<EVView*>(scroller);
    std::unique_ptr<TCameraTracker> inner;
    switch (GetNavigationKind(pressed)) {
    case ENavigationKind::kLook:
        inner = std::make_unique<TCameraLookTracker>(point, view, *pers, 0, perspective);
        break;
    case ENavigationKind::kPan:
        inner = std::make_unique<TCameraPanTracker>(point, view, *pers, 0, perspective);
        break;
    case ENavigationKind::kOrbit:
        inner = std::make_unique<TCameraOrbitTracker>(point, view, *pers, 0, perspective);
        break;
    }
    // Panning is measured in the move step, looking and orbiting in the angle step.
    const float step = GetNavigationKind(pressed) == ENavigationKind::kPan ? moveStep : angleStep;
    // The inner tracker's ownership passes to the stepping tracker. `fPressedRegion` must be set
    // by now, since that tracker reads it from the control in every phase.
    PostCommand(new TNavigationTracker(*this, scroller, point, std::move(inner), step,
                                       GetNavigationDirection(pressed)));
    return true;
}

void TNavigationControl::SetHilite(bool on, bool redraw) {
    // The tracker calls this in each continued phase; leaving when nothing changes avoids a
    // repaint every time.
    if (on == fHilited) return;
    fHilited = on;
    if (redraw && !fPressedRegion.IsEmpty()) InvalidateViewRect(fPressedRegion);
}

void TNavigationControl::Draw(KPort& port, const Rect32& area) {
    KPicture::Draw(port, area);
    // The base class has already drawn the released picture, so leaving here or further down still
    // shows a complete control.
    if (!fHilited || fPressedRegion.IsEmpty() || GetPictureId() == -1 || !GetPixMap()) return;
    // The pressed picture has the released one's size and place: only the region is copied.
    std::unique_ptr<KPixMap> pressed(NewPixMap());
    if (!pressed) return;
    try {
        // The pressed picture is found by number: its ID is the released picture's plus one.
        ReadIconResource(*pressed, nullptr, 'PICT', static_cast<int16_t>(GetPictureId() + 1));
    } catch (...) {
        return; // without the pressed picture the region stays drawn released
    }
    Rect32 content;
    GetContentRect(content);
    Point16 size;
    GetPictureSize(size);
    // The top left corner of the centred picture in view coordinates: a content from 10 to 110
    // with a picture 60 high gives 10 + 20 = 30.
    const Point32 origin{content.top + (content.bottom - content.top - size.v) / 2,
                         content.left + (content.right - content.left - size.h) / 2};
    Rect32 region = fPressedRegion;
    // Clipped to the content rectangle, so that the copy does not draw outside it.
    region.top = std::max(region.top, content.top);
    region.left = std::max(region.left, content.left);
    region.bottom = std::min(region.bottom, content.bottom);
    region.right = std::min(region.right, content.right);
    if (region.IsEmpty()) return;
    Rect32 source = region;
    // From view to picture coordinates: a region whose top is 45, with the origin at 30, is copied
    // from row 15.
    source.OffsetBack(origin);
    const Rect16 destination = ViewToPortRect(region);
    port.DrawPixMap(*pressed, source.ToRect16(), destination, 0);
}

// The tracker -----------------------------------------------------------------------------------

TNavigationTracker::TNavigationTracker(TNavigationControl& control, KView* scroller, Point32 press,
                                       std::unique_ptr<TCameraTracker> inner, float step, int16_t direction)
    : KTracker(kNavigationCommand, inner->GetModule().GetCommandHandler(), true, true,
               inner->GetModule().GetCommandHandler(), &control, scroller, press),
      fControl(control), fInner(std::move(inner)), fStep(step), fDirection(direction) {
    // The parameter `inner` has been moved from by now, so the call goes through `fInner`. It must
    // not be null, as the base class is initialised from its module.
    fInner->SetDrivenFromOutside(true);
}

TNavigationTracker::~TNavigationTracker() = default;

// `fCount` is the total number of steps since the press, and the amount is worked out anew from it
// in each phase. The inner tracker thus receives the whole movement, not an increment.
KCommand* TNavigationTracker::TrackMouse(int32_t phase, Point32& anchor, Point32& previous, Point32& current,
                                         bool moved) {
    const Rect32& region = fControl.GetPressedRegion();
    const uint32_t now = TickCount();
    if (phase == kTrackBegin) {
        fControl.SetHilite(true, true);
        fPressTick = fLastTick = now;
        fInside = !region.IsEmpty();
        // The press counts as the first step at once, without waiting for the repeat delay.
        fCount = fInside ? 1 : 0;
        // The amount is set before the inner tracker runs its phase, here and in the continued
        // phase.
        fInner->ApplyAmount(MakeNavigationAmount(fDirection, fCount, fStep));
        fInner->TrackMouse(kTrackBegin, anchor, previous, current, moved);
    } else if (phase == kTrackContinue) {
        if (!region.IsEmpty()) {
            const bool wasInside = fInside;
            fInside = region.ContainsPoint(current);
            fControl.SetHilite(fInside, true);
            if (fInside && !wasInside) {
                // The count is kept, so stepping goes on from where it stopped when the mouse left
                // the region.
                fPressTick = fLastTick = now; // back inside: the delay starts again
            } else if (fInside && HasPassed(now, fPressTick, static_cast<uint32_t>(GetDoubleClickTicks())) &&
                       HasPassed(now, fLastTick, kNavigationRepeatTicks)) {
                // Both waits must be over: the double-click time since the press and the repeat
                // time since the last step. With a double-click time of 30 ticks, a press at tick
                // 100 gets no second step before tick 130.
                fCount = static_cast<int16_t>(
                    fCount + ((::GetModifierKeys() & kShiftKeyMask) ? kNavigationShiftSteps : 1));
                fLastTick = now;
            }
        }
        // Outside the region the count stands still, so the same amount is applied again and the
        // camera holds its place.
        fInner->ApplyAmount(MakeNavigationAmount(fDirection, fCount, fStep));
        // `moved` is passed as true because a step can fall due while the mouse rests.
        fInner->TrackMouse(kTrackContinue, anchor, previous, current, true);
    } else {
        fControl.SetHilite(false, true);
        // No new amount is set on release, so the last one applied stands.
        fInner->TrackMouse(phase, anchor, previous, current, moved);
    }
    return this;
}

// Left empty so that the mouse point reaches `TrackMouse` unaltered.
void TNavigationTracker::TrackConstrain(int32_t, Point32, Point32, Point32&, bool) {}

void TNavigationTracker::TrackFeedback(int32_t phase, Point32 anchor, Point32 previous, Point32 current,
                                       bool changed, bool) {
    // The inner tracker is told to show its feedback whatever the caller's last argument says.
    fInner->TrackFeedback(phase, anchor, previous, current, changed, true);
}

void TNavigationTracker::DoIt() {
    fInner->DoIt();
    // The change is announced after the inner command has run; undo and redo only pass the call
    // on.
    fInner->NotifyChange();
}

void TNavigationTracker::UndoIt() {
    fInner->UndoIt();
}

void TNavigationTracker::RedoIt() {
    fInner->RedoIt();
}

int32_t RegisterNavigationControlClass() {
    return RegisterClassCreator(&gNavigationControlClass);
}
