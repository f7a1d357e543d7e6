// shader_editor/ShEditWindowViews.cpp
#include "shader_editor/ShEditWindowViews.h"

#include "app/ShaderEditorAccess.h"
#include "components/ModuleBase.h"
#include "components/ModuleHost.h"
#include "controls/KPlatformControl.h"
#include "foundation/Failure.h"
#include "foundation/KCommand.h"
#include "foundation/KEvent.h"
#include "foundation/KObject.h"
#include "foundation/ResourceFile.h"
#include "framework/KMenu.h"
#include "framework/KPort.h"
#include "framework/KTracker.h"
#include "framework/KUIDefaults.h"
#include "framework/KWindow.h"
#include "framework/KWindowPeer.h"
#include "paint/ActivePaintModule.h"
#include "paint/shapes/InitPaint.h"
#include "platform/win32/FileDialogs.h"
#include "platform/win32/KWinMenu.h"
#include "platform/win32/ToolboxUtilities.h"
#include "platform/win32/base/SystemServices.h"
#include "shader_editor/ShaderEditorModule.h"
#include "shader_editor/TCompositeShView.h"
#include "shader_editor/THostContainer.h"
#include "shader_editor/TShEditWindow.h"
#include "shader_editor/TShHostView.h"
#include "shader_editor/TShaderDragSource.h"
#include "shading/BGAdorner.h"
#include "shading/TShaderNode.h"

#include <memory>

namespace {

/// The side of the menu triangle at the button's lower right.
constexpr int16_t kTriangleSize = 5;
/// How far below the preview's top the pause message stands.
constexpr int16_t kPauseTextOffset = 10;

// Null when the view has no window or sits in a window of another class; the cast passes a null
// window through, so callers need only test the result.
ShaderEditorModule* ModuleOf(KView& view) {
    auto* window = dynamic_cast<TShEditWindow*>(view.GetWindow());
    return window ? window->GetModule() : nullptr;
}

/// A filled triangle pointing down-right in the corner of `extent`.
void DrawCornerTriangle(KPort& port, const Rect16& extent) {
    for (int16_t row = 0; row < kTriangleSize; ++row) {
        // Each row up is one unit longer to the left. With right 100 and bottom 50, row 0 is the
        // single point 97 at height 47, and row 4 runs from 93 to 97 at height 43.
        const auto v = static_cast<int16_t>(extent.bottom - 3 - row);
        port.DrawLine(static_cast<int16_t>(extent.right - 3 - row), v, static_cast<int16_t>(extent.right - 3),
                      v);
    }
}

} // namespace

/// The module that answers 'APLM' and 'CUSH' for an apply button: the shader editor's own, or
/// the module of another window that holds one (the browser's shaders page).
ModuleBase* ApplyingModuleOf(KView& button) {
    // The editor window's own module comes first. The hook is asked only for other windows, and
    // the answer is null when no hook is set or the button has no window.
    if (ShaderEditorModule* module = ModuleOf(button)) return module;
    const auto moduleOfWindow = GetModuleHostHooks().moduleOfWindow;
    return moduleOfWindow && button.GetWindow() ? moduleOfWindow(button.GetWindow()) : nullptr;
}

void ApplyEditedShader(KView& button, int32_t mode) {
    ModuleBase* module = ApplyingModuleOf(button);
    ModuleBase* paint = GetActivePaintModule();
    if (!module || !paint) return;
    KCommandHandler* handler = paint->GetCommandHandler();
    if (!handler || !handler->AllowsCommand(0)) return;
    // The node pointer travels in the message's integer result. Its reference belongs to this
    // function, which releases `shader` both after sending and on failure.
    auto* shader = reinterpret_cast<TShaderNode*>(module->HandleMessage('CUSH', 1));
    if (!shader) return;
    TFailureFrame frame;
    try {
        // PRIM is asked only in merged mode. If it answers false, or there is no default paint
        // shader, the edited shader is sent as it is.
        if (mode == kApplyMerged && paint->HandleMessage('PRIM', 0))
            if (TShaderNode* primary = GetDefaultPaintShader()) {
                // The merge works on a duplicate, so the primary shader itself is not changed.
                TShaderNode* merged = primary->Duplicate(kCopyForNewOwner);
                // MergeFrom may answer another node that takes the duplicate's place, and the
                // duplicate is then released. Null means the duplicate itself is the result.
                if (TShaderNode* replacement = merged->MergeFrom(shader)) {
                    merged->Release();
                    merged = replacement;
                }
                // The edited shader is given up only after the merge has read it. From here
                // `shader` names the merged node, so the single release after sending fits both
                // modes.
                shader->Release();
                shader = merged;
            }
        paint->HandleMessage('ESCh', reinterpret_cast<intptr_t>(shader));
        shader->Release();
        frame.Remove();
    } catch (const TFailure& failure) { // the shader sent goes with the failure
        shader->Release();
        Failure(failure.Number(), failure.Message());
    }
}

// TShaderApplyButton ------------------------------------------------------------------------------

void TShaderApplyButton::Draw(KPort& port, const Rect32& area) {
    // The base button is drawn first so that the triangle lies on top of it.
    TNonPlatformButton::Draw(port, area);
    DrawCornerTriangle(port, GetExtent().ToRect16());
}

bool TShaderApplyButton::DoMouseDown(Point32 point, KEvent&, void*) {
    ModuleBase* module = ApplyingModuleOf(*this);
    // The mode is read at the press and handed to the tracker, where a menu choice may still
    // replace it.
    const auto mode = static_cast<int32_t>(module ? module->HandleMessage('APLM', 0) : kApplyPlain);
    // Nothing is applied at the press itself; the tracker does that on release.
    PostCommand(new TApplyButtonTracker(this, point, mode));
    return true;
}

// TApplyButtonTracker -----------------------------------------------------------------------------

TApplyButtonTracker::TApplyButtonTracker(TShaderApplyButton* button, Point32 start, int32_t mode)
    : KControlTracker(button, start), fButton(button), fMode(mode) {}

KCommand* TApplyButtonTracker::TrackMouse(int32_t phase, Point32&, Point32&, Point32& current, bool) {
    switch (phase) {
    case kTrackBegin:
        fButton->SetHilite(true, true);
        fStart = TickCount();
        break;
    case kTrackContinue:
        // With a double-click time of 30 ticks the menu opens after 60.
        if (!fMenuShown && TickCount() - fStart >= uint32_t(2 * GetDoubleClickTicks())) {
            // Set before the menu opens, so one press shows it only once, even when nothing is
            // chosen.
            fMenuShown = true;
            const Rect16 extent = fButton->GetExtent().ToRect16();
            // Points are given as (v, h), so this is the button's lower left corner and the menu
            // starts there.
            const Point32 corner = fButton->ViewToWindowPoint({extent.bottom, extent.left});
            const int32_t command =
                PopUpMenuFromCMNU(kApplyMenu, fButton->GetWindow(), {int16_t(corner.v), int16_t(corner.h)}, 0,
                                  0, nullptr, nullptr);
            // Zero means no item was chosen: the mode stays as it was and fChosen stays false, so
            // the release applies nothing.
            if (command != 0) {
                fChosen = true;
                fMode = command == kApplyCommand ? kApplyPlain : kApplyMerged;
            }
        }
        // The highlight follows the pointer on and off the button while the mouse is down.
        fButton->SetHilite(fButton->ContainsPoint(current), true);
        break;
    case kTrackEnd:
        fButton->SetHilite(false, true);
        // A press without a menu applies at once, with no position test here. After a menu, both a
        // choice and a release over the button are needed. The button's own message goes out
        // before the shader is applied.
        if (!fMenuShown || (fChosen && fButton->ContainsPoint(current))) {
            fButton->HandleEvent(fButton->GetMessage(), fButton, nullptr);
            ApplyEditedShader(*fButton, fMode);
        }
        break;
    default:
        break;
    }
    return this;
}

// TPauseMessageAdorner ---------------------------------------------------------------------------

TPauseMessageAdorner::TPauseMessageAdorner() {
    // GetId answers the same constant; keep the two equal.
    fId = kPauseAdornerId;
    SetOwned(true);
}

void TPauseMessageAdorner::Draw(KPort& port, KView& view, const Rect32&) {
    TString255 text;
    GetIndexedString(text, kPauseStrings, 1);
    port.SetFont(GetUIDefaults().defaultFont);
    Rect16 box = view.GetExtent().ToRect16();
    // Only the top moves, so the text box gets 10 units shorter and still ends at the preview's
    // bottom. The sum is an int, hence the cast.
    box.top = static_cast<int16_t>(box.top + kPauseTextOffset);
    port.DrawText(box, text, 0, 0);
}

OSType TPauseMessageAdorner::GetId() {
    return kPauseAdornerId;
}

// TMainShaderPreview ------------------------------------------------------------------------------

namespace {

/// The history button's corner and the palette's lift above the preview's bottom.
constexpr int32_t kHistoryCorner = 25;
// Taken from the bottom edge: a preview ending at 200 gets its palette at 168.
constexpr int16_t kPaletteLift = 32;
/// The use button.

int32_t ShowPlatformPalette(KMenuView& palette, KWindow* window, Point16 where) {
    // A missing window or peer leaves the native handle null, and the popup is still called.
    KWindowPeer* peer = window ? window->GetWindowPeer() : nullptr;
    const auto native = static_cast<HWND>(peer ? peer->GetNativeWindowData() : nullptr);
    return ShowPalettePopup(palette, native, where.h, where.v);
}

// Shared by all main previews. It is never null, since SetPalettePopup puts the platform's popup
// back when given null, so DoMouseDown calls it without a test.
TMainShaderPreview::TPalettePopup gPalettePopup = &ShowPlatformPalette;

} // namespace

void TMainShaderPreview::SetPalettePopup(TPalettePopup popup) {
    gPalettePopup = popup ? popup : &ShowPlatformPalette;
}

void OpenInProgramEditor(ShaderEditorModule& module, KWindow& window) {
    // The program's own editor has no other editor to open in. The test two lines below repeats
    // this for the module that GetShaderEditorModule answers.
    if (FindShaderEditorModule() == &module) return;
    auto* editor = dynamic_cast<ShaderEditorModule*>(GetShaderEditorModule());
    if (!editor || editor == &module) return;
    // The reference received here is released on both paths below, after OpenShader has used it.
    auto* shader = reinterpret_cast<TShaderNode*>(module.HandleMessage('CUSH', 1));
    if (!shader) return;
    TFailureFrame frame;
    try {
        editor->OpenShader(shader);
        shader->Release();
        frame.Remove();
    } catch (const TFailure& failure) {
        shader->Release();
        Failure(failure.Number(), failure.Message());
    }
    // Comes after the try block so that the button is set only when OpenShader has succeeded.
    if (auto* use = dynamic_cast<KPlatformControl*>(window.FindSubView(kUseViewId))) use->SetValue(1, true);
}

void TMainShaderPreview::Draw(KPort& port, const Rect32& area) {
    TShaderNode* node = GetNode();
    // Taken before the base class draws, because that draw may finish the render. Only a change
    // from not ready to ready applies the shader; redrawing a finished preview does not apply it
    // again.
    const bool wasReady = node && node->IsPreviewReady();
    TShaderPreview::Draw(port, area);
    ShaderEditorModule* module = ModuleOf(*this);
    if (module && node && !wasReady && node->IsPreviewReady()) module->AutoApply();
    // Drawn last to lie over the preview. The limit of 2 must match the history test in
    // DoMouseDown, or the triangle would show where a click opens no palette.
    if (module && module->CountHistory() >= 2) DrawCornerTriangle(port, GetPortExtent());
}

bool TMainShaderPreview::DoMouseDown(Point32 point, KEvent& event, void* data) {
    ShaderEditorModule* module = ModuleOf(*this);
    // Tested before the corner, so a double click there opens the editor and not the palette. It
    // counts as handled even when nothing could be opened.
    if (module && event.fClickCount == 2) {
        if (KWindow* window = GetWindow()) OpenInProgramEditor(*module, *window);
        return true;
    }
    const Rect32 extent = GetExtent();
    // Both edges must be near: in a 200 x 200 preview the click needs v and h of at least 175.
    const bool inCorner =
        point.v >= extent.bottom - kHistoryCorner && point.h >= extent.right - kHistoryCorner;
    if (!module || module->CountHistory() <= 1 || !inCorner)
        return TShaderPreview::DoMouseDown(point, event, data);
    std::vector<TShaderNode*> nodes;
    // Nodes are added in history order from 1, so the palette's item number is also the history
    // level and can be stored unchanged.
    for (int32_t i = 1; i <= module->CountHistory(); ++i) nodes.push_back(module->GetHistoryAt(i));
    TShaderPreviewMenu palette(std::move(nodes));
    const Point32 corner = ViewToWindowPoint({extent.bottom - kPaletteLift, extent.right});
    const int32_t chosen = gPalettePopup(palette, GetWindow(), {int16_t(corner.v), int16_t(corner.h)});
    if (chosen > 0) {
        // Stored before the event goes out, so that its handler can read the level from
        // GetHistoryChoice.
        fHistoryChoice = static_cast<int16_t>(chosen);
        HandleEvent(kPreviewDoubleClickEvent, this, nullptr);
    }
    return true;
}

// TShaderColorButton ------------------------------------------------------------------------------

bool TShaderColorButton::DoMouseDown(Point32 point, KEvent& event, void* data) {
    ShaderEditorModule* module = ModuleOf(*this);
    // Without an editor module, or when it answers false, the ordinary colour button takes the
    // click.
    if (!module || !module->HandleMessage('CCPr', 0)) return TColorButton::DoMouseDown(point, event, data);
    uint16_t red = 0, green = 0, blue = 0;
    fColor.GetRGB16(red, green, blue);
    // When the dialog gives no colour the old one stays, and the click still counts as handled.
    if (!ChooseColorDialog(red, green, blue)) return true;
    TColor chosen;
    chosen.SetRGB16(red, green, blue);
    // Converted before the comparison, so the colour compared is the very one that would be
    // stored.
    if (GetPreferredColorModel() == kCMYKModelItem) chosen.ConvertToCMYK();
    // An equal colour ends here, with no redraw and no event.
    if (chosen == fColor) return true;
    // The colour is set before the event, so handlers of the event see the new value.
    SetColor(chosen, true, true);
    DoEvent(kColorChangedEvent, this, nullptr);
    return true;
}

// THostScroller -----------------------------------------------------------------------------------

void THostScroller::Draw(KPort&, const Rect32&) {}

KView* THostScroller::FindViewAt(OSType kind, Point32 point, void* data) {
    // The base class's answer is returned unchanged; the loop below only decides whether the
    // socket selection is cleared.
    KView* found = KScrollView::FindViewAt(kind, point, data);
    bool inSubView = false;
    for (int32_t i = 1; i <= CountSubViews() && !inSubView; ++i) {
        KView* subview = GetSubView(i);
        // The point is converted to each subview's own coordinates before the test. The loop stops
        // at the first subview that contains it, and with no subviews the point counts as outside.
        inSubView = subview->ContainsPoint(subview->SuperToLocalPoint(point));
    }
    if (!inSubView)
        if (ShaderEditorModule* module = GetEditorModuleOf(*this)) module->SelectSocket(nullptr, false);
    return found;
}

KObject* THostScroller::MakeDropTarget(Point32, const TPointerList& flavors, OSType& out) {
    KView* host = FindSubView(kMainSocketId);
    if (!host) return nullptr;
    KView* owner = GetSuperView();
    // The strip is looked for in the superview because it lies beside the scroller, not inside it.
    auto* strip = dynamic_cast<TChannelsView*>(owner ? owner->FindSubView(kChannelStripId) : nullptr);
    // The pointer frees the target if it accepts none of the flavors; otherwise release() hands it
    // to the caller.
    auto target = std::make_unique<TShaderDropTarget>(host, strip ? strip->GetChannel() : 0);
    if (!target->ChooseFlavor(flavors, out)) return nullptr;
    return target.release();
}

// The five statics are built on the first call only, while RegisterBGAdornerClass runs on every
// call.
void RegisterShEditWindowViewClasses() {
    static TRegisteredClass<TShaderApplyButton> applyButtonClass("TShaderApplyButton");
    static TRegisteredClass<TMainShaderPreview> mainPreviewClass("TMainShaderPreview");
    static TRegisteredClass<TShaderColorButton> colorButtonClass("TShaderColorButton");
    static TRegisteredClass<TPauseMessageAdorner> pauseClass("TPauseMessageAdorner");
    static TRegisteredClass<THostScroller> scrollerClass("THostScroller");
    // The main preview of the window's resource draws on the thread of its "bgad" adorner.
    RegisterBGAdornerClass();
}
