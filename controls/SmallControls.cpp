// controls/SmallControls.cpp - the easy/expert switch, the differed slider, the committing text
// field, the 3D unit number field and the target-view guard.
#include "controls/SmallControls.h"

#include "foundation/Failure.h"
#include "foundation/ResourceFile.h"
#include "foundation/TStream.h"
#include "framework/KIconCache.h"
#include "framework/KMenuDef.h"
#include "framework/KView.h"
#include "framework/KWindow.h"

#include <bit>

namespace {

/// The 'STR#' string that holds the default 3D unit's item number.
constexpr int16_t kDefaultUnit3DIndex = 2;
/// How far past the switch's bottom-right corner the collapsed window ends.
constexpr int32_t kCollapsedMargin = 2;
/// The looks loaded for the switch's other two families.
constexpr int16_t kLargeSwitchVariants = 40;
constexpr int16_t kSmallSwitchVariants = 5;

int16_t gDefaultUnit3D = 0; ///< 0: not set yet

/// The factor of 3D unit `item`: 'ME3D' (item - 1), a big-endian single-precision float.
float Read3DUnitFactor(int32_t item) {
    KResourceRef resource = ::GetResource(k3DUnitResourceType, int16_t(item - 1));
    if (!resource || resource->GetSize() < 4) Failure(-5, 0);
    const uint8_t* bytes = resource->GetData();
    return std::bit_cast<float>(uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 |
                                uint32_t(bytes[3]));
}

} // namespace

int16_t GetDefaultUnit3D() {
    return gDefaultUnit3D > 0 ? gDefaultUnit3D : ReadDefaultUnitItem(kDefaultUnit3DIndex);
}

void SetDefaultUnit3D(int16_t item) {
    gDefaultUnit3D = item;
}

void Get3DUnit(int16_t item, double& factor, TString& name) {
    // The factor as the program's 16.16 numbers hold it.
    factor = double(int32_t(double(Read3DUnitFactor(item)) * 65536.0)) / 65536.0;
    const KMenuDef units(k3DUnitMenuId);
    name.Assign(units.GetItemText(item));
}

// KTargetViewSaver -----------------------------------------------------------------------------

KTargetViewSaver::KTargetViewSaver(KWindow* window) {
    KView* focused = window ? window->GetFocusedView() : nullptr;
    if (!focused) return;
    fReference = focused->GetViewReference();
    fReference->AddRef();
}

KTargetViewSaver::~KTargetViewSaver() {
    TFailureFrame frame;
    try {
        Restore();
        frame.Remove();
    } catch (const TFailure&) {
        // A view that cannot be focused again stays unfocused; the guard's scope ends anyway.
    }
}

void KTargetViewSaver::Restore() {
    KViewReference* reference = fReference;
    if (!reference) return;
    fReference = nullptr;
    // The reference goes even when focusing fails.
    struct ReleaseAtEnd {
        KViewReference* reference;
        ~ReleaseAtEnd() { reference->Release(); }
    } releaseAtEnd{reference};
    reference->FocusView();
}

// TEasyExpertSwitch ----------------------------------------------------------------------------

TEasyExpertSwitch::TEasyExpertSwitch() = default;

void TEasyExpertSwitch::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    KWindow* window = eventNumber == fMessage ? GetWindow() : nullptr;
    if (window) {
        Point32 size;
        if (fExpanded) {
            fSavedSize = window->GetSize();
            size = fSavedSize;
            // The easy layout ends just past the switch wherever the switch keeps its place.
            const Point32 corner = ViewToWindowPoint({fSize.v, fSize.h});
            if (fVerticalDeterminer == kSizeKeepCurrent) size.v = corner.v + kCollapsedMargin;
            if (fHorizontalDeterminer == kSizeKeepCurrent) size.h = corner.h + kCollapsedMargin;
            window->GetPlacement(fSavedLimits);
            const Point16 fixed{.h = int16_t(size.h), .v = int16_t(size.v)};
            window->SetPlacement(fixed, fixed);
            fSavedResizable = window->GetAttributes().resizable;
            window->GetAttributes().resizable = false;
        } else {
            size = fSavedSize;
            window->SetPlacement({.h = fSavedLimits.left, .v = fSavedLimits.top},
                                 {.h = fSavedLimits.right, .v = fSavedLimits.bottom});
            window->GetAttributes().resizable = fSavedResizable;
        }
        window->SetSize(size, true);
        fIconId = int16_t(fIconId + (fExpanded ? 1 : -1));
        LoadFamily(fIconId);
        fExpanded = !fExpanded;

        KTargetViewSaver saver(window);
        if (Focus(true, nullptr)) DrawNow();
    }
    KIcon::DoEvent(eventNumber, source, data);
}

void TEasyExpertSwitch::DrawHilite(KPort& port, const Rect32& area) {
    if (!fHilite) {
        Draw(port, area);
        return;
    }
    const int32_t pressed = GetIconCache().LoadIcon(uint16_t(fIconId + 1 + (fExpanded ? 1 : 0)),
                                                    fSmall ? kSmallIconVariants : kLargeIconVariants);
    if (pressed == -1) return;
    Rect32 content;
    GetContentRect(content);
    GetIconCache().DrawIconVariant(port, ViewToPortRect(content), pressed, fSmall ? kIconOnFace : kIconNormal, false);
}

void TEasyExpertSwitch::ReadFields(TStream& stream) {
    KIcon::ReadFields(stream);
    // The icon's id is the last field the icon read.
    stream.Seek(-2, SeekMode::FromCurrent);
    ReadShort(stream, fIconId);
    const int16_t variants = fSmall ? kSmallSwitchVariants : kLargeSwitchVariants;
    for (int16_t other : {int16_t(fIconId + 1), int16_t(fIconId + 2)})
        GetIconCache().LoadIcon(uint16_t(other), variants);
}

void TEasyExpertSwitch::LoadFamily(int16_t id) {
    fIcon = id == 0 ? 0 : GetIconCache().LoadIcon(uint16_t(id), fSmall ? kSmallIconVariants : kLargeIconVariants);
}

// TDifferedSlider ------------------------------------------------------------------------------

TDifferedSlider::TDifferedSlider() {
    fQuietDrag = 1;
}

// TVEditText -----------------------------------------------------------------------------------

void TVEditText::CommitText() {
    if (IsModified()) DoEvent(kTextCommittedEvent, this, nullptr);
    KEditText::CommitText();
}

// T3DUnitNumberText ----------------------------------------------------------------------------

int32_t T3DUnitNumberText::GetDragStep() {
    return k3DUnitDragStep;
}

void T3DUnitNumberText::GetUnitFactor(int32_t item, double& factor) {
    factor = double(Read3DUnitFactor(item == 0 ? GetDefaultUnit() : item));
}

int16_t T3DUnitNumberText::GetDefaultUnit() {
    return GetDefaultUnit3D();
}

int16_t T3DUnitNumberText::GetUnitMenuID() {
    return k3DUnitMenuId;
}

OSType T3DUnitNumberText::GetUnitResourceType() {
    return k3DUnitResourceType;
}

int32_t T3DUnitNumberText::GetUnitPopupWidth() {
    return k3DUnitPopupWidth;
}
