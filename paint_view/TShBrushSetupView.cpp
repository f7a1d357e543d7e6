// paint_view/TShBrushSetupView.cpp - the brush window's panel, its preview and its kind tools.
#include "paint_view/TShBrushSetupView.h"

#include "controls/SmallControls.h"
#include "controls/TSlider.h"
#include "foundation/Failure.h"
#include "foundation/KObject.h"
#include "framework/KPort.h"
#include "framework/KWindow.h"
#include "paint_view/PaintBrushKinds.h"
#include "paint_view/PaintViewModule.h"

#include <algorithm>
#include <memory>

namespace {

// Carries brush settings both ways between the panel's controls and the module's current brush.
// SetModule shows a newly given module's brush through ShowBrush; a control event goes through
// DoEvent to ApplyBrush, which builds a new brush from the controls and hands it to the module.
// The preview then draws the module's brush, not the controls, so the brush has to be installed
// before the preview is drawn. Panel and preview hold separate, unowned module pointers that
// SetModule keeps in step.
TRegisteredClass<TShBrushSetupView> gBrushSetupViewClass("TShBrushSetupView");
TRegisteredClass<TShBrushPreview> gBrushPreviewClass("TShBrushPreview");
TRegisteredClass<TShBrushKindView> gBrushKindViewClass("TShBrushKindView");

/// A brush's size shows as SIZE = size x 0.04 (soft and surface brushes) or size / 12 (screen
/// brushes); the panel makes soft brushes of SIZE x 25 and screen brushes of SIZE x 12.
constexpr float kSoftSizeShown = 0.04f;
constexpr float kScreenSizeShown = 0.083333336f;
// These factors are the inverses of the two above, so showing and remaking a brush keeps its size:
// a soft size of 50 shows as 2 and is made as 50 again. Changing one of a pair alone would scale
// the brush at each edit.
constexpr float kSoftSizeMade = 25.0f;
constexpr float kScreenSizeMade = 12.0f;

TSlider& Slider(KView& panel, OSType id) {
    // Dereferenced without a test, so the panel needs its sliders present; 'KIND' and 'PRVW' in
    // contrast are looked up as optional.
    return *FindRequiredSubView<TSlider>(panel, id);
}

float SliderValue(KView& panel, OSType id) {
    return float(Slider(panel, id).GetFloatValue());
}

} // namespace

// TShBrushSetupView Definition ---------------------------------------------------------------------

int16_t TShBrushSetupView::KindToolOf(const TPaintBrush* brush) {
    if (!brush) return kNoBrushTool;
    switch (brush->GetKind()) {
    case 'brgs':
    case 'brsf':
        return brush->GetMode() == kEraseBrushMode ? kEraseBrushTool : kSoftBrushTool;
    case 'brsc':
        return kScreenBrushTool;
    default:
        // 0 is none of the four tool numbers, which keeps an unknown kind apart from "no brush".
        return 0;
    }
}

void TShBrushSetupView::ShowBrush() {
    TPaintBrush* brush = fModule ? fModule->GetBrush() : nullptr;
    // Without a brush the sliders keep their last values, but the preview is still invalidated and
    // the tool bar goes to kNoBrushTool.
    if (brush) {
        const float shown = brush->GetKind() == 'brsc' ? kScreenSizeShown : kSoftSizeShown;
        Slider(*this, 'SIZE').SetFloatValue(brush->GetSize() * shown, true);
        Slider(*this, 'ADVA').SetFloatValue(brush->GetAdvance(), true);
        Slider(*this, 'HARD').SetFloatValue(brush->GetHardness(), true);
        Slider(*this, 'FLAT').SetFloatValue(brush->GetFlatness(), true);
        Slider(*this, 'ANGL').SetFloatValue(brush->GetAngle(), true);
        Slider(*this, 'OPAC').SetFloatValue(brush->GetOpacity(), true);
    }
    if (KView* preview = FindSubView('PRVW')) preview->InvalidateAll();
    if (auto* kinds = dynamic_cast<TToolbarView*>(FindSubView('KIND')))
        kinds->SetSelectedTool(KindToolOf(brush), true);
}

void TShBrushSetupView::ApplyBrush(BrushInstall install) {
    auto* kinds = dynamic_cast<TToolbarView*>(FindSubView('KIND'));
    // A panel without the tool bar makes soft brushes.
    const int16_t tool = kinds ? kinds->GetSelectedTool() : kSoftBrushTool;
    const float size = SliderValue(*this, 'SIZE'), advance = SliderValue(*this, 'ADVA');
    const float hardness = SliderValue(*this, 'HARD'), flatness = SliderValue(*this, 'FLAT');
    const float angle = SliderValue(*this, 'ANGL'), opacity = SliderValue(*this, 'OPAC');
    if (!fModule) return;
    if (tool == kNoBrushTool) {
        fModule->SetBrush(nullptr);
        return;
    }
    // Held by the smart pointer until it is installed, so a failing setter or BrushInstall::No
    // destroys the new brush instead of leaking it.
    std::unique_ptr<TPaintBrush> brush;
    if (tool == kScreenBrushTool) {
        brush = std::make_unique<TScreenPaintBrush>();
        brush->SetBrushSize(size * kScreenSizeMade);
    } else {
        brush = std::make_unique<TSoftPaintBrush>();
        brush->SetBrushSize(size * kSoftSizeMade);
    }
    brush->SetAdvance(advance);
    // A slider at 1.0 gives 0.9, which leaves the falloff a divisor of about 0.1 instead of 0.
    brush->SetHardness(std::min(hardness, kMaxBrushHardness));
    brush->SetBrushOpacity(opacity);
    brush->SetFlatness(flatness);
    brush->SetAngle(angle);
    brush->SetMode(tool == kEraseBrushTool ? kEraseBrushMode : 0);
    // Ownership leaves the panel here; the brush must not be touched afterwards.
    if (install == BrushInstall::Yes) fModule->SetBrush(brush.release());
}

void TShBrushSetupView::SetModule(PaintViewModule* module) {
    // Done ahead of the early returns so that a null or unchanged module reaches the preview too.
    // With null, the preview stops using a module that may be going away.
    if (auto* preview = dynamic_cast<TShBrushPreview*>(FindSubView('PRVW'))) preview->SetModule(module);
    if (!module) {
        fModule = nullptr;
        return;
    }
    // The same module again leaves the controls alone, so slider positions are not reloaded from
    // the brush.
    if (module == fModule) return;
    fModule = module;
    ShowBrush();
}

void TShBrushSetupView::DrawPreviewNow() {
    if (KView* preview = FindSubView('PRVW')) preview->DrawNow();
}

void TShBrushSetupView::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    if (eventNumber == kPaletteValueEvent || eventNumber == kPaletteSettingsEvent) {
        ApplyBrush(BrushInstall::Yes);
        auto* kinds = dynamic_cast<TToolbarView*>(FindSubView('KIND'));
        // Without a tool bar this equals fLastTool, so the dimming below is left as it is.
        const int16_t tool = kinds ? kinds->GetSelectedTool() : fLastTool;
        if (tool != fLastTool) {
            // Going from 9811 to 9812, for example, leaves 'slid' usable and dims 'NOSC'; going on
            // to 9814 dims 'slid' and frees 'NOSC'.
            if (KView* sliders = FindSubView('slid')) sliders->SetDimmed(tool == kNoBrushTool, true, true);
            if (KView* noScreen = FindSubView('NOSC'))
                noScreen->SetDimmed(tool == kScreenBrushTool, true, true);
            fLastTool = tool;
        }
        DrawPreviewNow();
        return;
    }
    if (eventNumber == kPalettePreviewEvent) {
        // Drawing at once moves the window's focus: the target view is put back afterwards, also
        // when the brush cannot be made.
        KTargetViewSaver saver(GetWindow());
        // Installed during the drag as well, because the preview has no other source than the
        // module's brush.
        ApplyBrush(BrushInstall::Yes);
        DrawPreviewNow();
        return;
    }
    // The three palette events have returned above and do not reach the base class.
    KView::DoEvent(eventNumber, source, data);
}

// TShBrushPreview Definition -----------------------------------------------------------------------

void TShBrushPreview::Draw(KPort& port, const Rect32&) {
    // The brushes draw only their stamp: the rest of the square is white.
    const Rect16 extent = GetExtent().ToRect16();
    port.FillRectRGB(extent, 0xFFFF, 0xFFFF, 0xFFFF);
    // Without a module or brush the white square stays, which also wipes the stamp of an earlier
    // brush.
    if (!fModule) return;
    if (TPaintBrush* brush = fModule->GetBrush()) brush->DrawPreview(extent, port);
}

// TShBrushKindView Definition ----------------------------------------------------------------------

void TShBrushKindView::DoPostCreate(KContentHandler* document) {
    TLocalToolbarView::DoPostCreate(document);
    SetOrientation(4);
}

void RegisterBrushPanelClasses() {
    RegisterClassCreator(&gBrushSetupViewClass);
    RegisterClassCreator(&gBrushPreviewClass);
    RegisterClassCreator(&gBrushKindViewClass);
}
