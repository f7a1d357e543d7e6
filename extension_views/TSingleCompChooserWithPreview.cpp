// extension_views/TSingleCompChooserWithPreview.cpp - single component choosers with a preview.
#include "extension_views/TSingleCompChooserWithPreview.h"

#include "extension_views/TComponentChooserView.h"
#include "foundation/Failure.h"
#include "foundation/KEventHandler.h"
#include "framework/KUIDefaults.h"
#include "framework/KViewServer.h"
#include "image_module/TMoviePlayerView.h"

#include <algorithm>

namespace {

/// The frame is at least this much taller than the preview.
constexpr int32_t kPreviewMargin = 15;
/// Between the contents and the preview.
constexpr int32_t kPreviewGap = 8;

} // namespace

// TSingleCompChooserWithPreview Definition

void TSingleCompChooserWithPreview::DoPostCreate(KContentHandler* document) {
    // `fFrame` is still null while the base runs, so contents set during this call go into the
    // section itself through the early branch of `SetContents`.
    TSingleComponentChooser::DoPostCreate(document);
    fFrame = FailIfNull(GetViewServer().MakeViewTree(document, this, kChooserPreviewTree, {0, 0}, true));
    // Stays hidden until `ShowContents` shows it together with the contents.
    fFrame->SetShown(false, false);
    fHost = FailIfNull(fFrame->FindSubView(kChooserHostId));
    // A value of 0 leaves `fPreview` null, which the methods using the preview test for.
    if (const int32_t previewTree = GetReferenceValue()) {
        KView* hold = FailIfNull(fFrame->FindSubView(kChooserHoldId));
        KView* tree = FailIfNull(
            GetViewServer().MakeViewTree(document, hold, static_cast<int16_t>(previewTree), {0, 0}, true));
        fPreview = FailIfNull(dynamic_cast<TCoChPreview*>(tree));
    }
}

void TSingleCompChooserWithPreview::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    switch (eventNumber) {
    case kChooserButtonEvent:
    case kChooserCheckBoxEvent:
    case kChooserPopupEvent:
    case kChooserRadioEvent:
    case kChooserChangeEvent:
    case kChooserChangeDoneEvent: RefreshPreview(); break;
    default: break;
    }
    TSingleComponentChooser::DoEvent(eventNumber, source, data);
}

void TSingleCompChooserWithPreview::RefreshPreview() {
    // Choosers without a preview tree still receive these events, so this returns early for them.
    if (!fPreview) return;
    fPreview->SetImageMode(true);
    fPreview->Invalidate();
    fPreview->DrawNow();
}

void TSingleCompChooserWithPreview::SetContents(KView* contents, bool deleteOld) {
    if (!fFrame) {
        // Before the frame exists the contents sit in the section itself.
        TSingleComponentChooser::SetContents(contents, deleteOld);
        return;
    }
    // Setting the same view again skips the removal, so `deleteOld` cannot destroy the view being
    // installed.
    if (fContents && fContents != contents) {
        KView* old = fContents;
        // Cleared before the old view is removed or deleted, so the member does not name a deleted
        // view.
        fContents = nullptr;
        if (KView* superview = old->GetSuperView()) superview->RemoveSubView(old);
        if (deleteOld) delete old;
    }
    fContents = contents;
    if (contents) {
        // The frame takes the contents' place; "HOST" their size, "HOLD" the room beside them.
        fFrame->SetLocation(fContentsLocation, false);
        // Contents that are already the first subview of "HOST" are not added a second time.
        if (contents != fHost->GetSubView(1) || contents->GetSuperView() != fHost) {
            contents->SetLocation({0, 0}, false);
            fHost->AddSubView(contents);
        }
        const Point32 size = contents->GetSize();
        fHost->SetSize(size, false);
        // With contents 100 high and 200 wide, "HOST" at 10 and a preview 120 high, the height
        // becomes max(100, 135) = 135 and "HOLD" moves to 218. If "HOLD" is 150 wide, the frame's
        // width is 368.
        int32_t height = size.v, width = fHost->GetLocation().h + size.h;
        if (KView* hold = fFrame->FindSubView(kChooserHoldId)) {
            // Without a preview, the height of "HOLD" itself counts instead.
            const int32_t previewHeight = fPreview ? fPreview->GetSize().v : hold->GetSize().v;
            height = std::max(height, previewHeight + kPreviewMargin);
            hold->SetLocation({hold->GetLocation().v, width + kPreviewGap}, false);
            width = hold->GetLocation().h + hold->GetSize().h;
        }
        fFrame->SetSize({height, width}, false);
        Rect32 frame = fFrame->GetFrame();
        frame.Inset(fFrameInset);
        frame.top -= fFrameTopExtra;
        fContentFrame = frame;
        // Applied only after `fContentFrame` holds the new size, so the state is not set against
        // the old frame.
        SetState(fState, false);
    } else {
        // Without contents the section has an empty contents frame, the icon for an empty section
        // and a hidden preview frame.
        fContentFrame = {};
        fIconId = static_cast<int16_t>(GetUIDefaults().value3 + kDisclosureEmptyOffset);
        fFrame->SetShown(false, true);
    }
    Relayout();
}

void TSingleCompChooserWithPreview::HideContents() {
    TSingleComponentChooser::HideContents();
    // The test allows for a call before `DoPostCreate` has built the frame.
    if (fFrame) fFrame->SetShown(false, true);
}

void TSingleCompChooserWithPreview::ShowContents() {
    TSingleComponentChooser::ShowContents();
    if (fFrame) fFrame->SetShown(true, true);
}

Rect32 TSingleCompChooserWithPreview::GetPreviewFrame() {
    // Answers an empty rectangle until both the frame and contents exist.
    return fFrame && fContents ? fFrame->GetFrame() : Rect32{};
}

void TSingleCompChooserWithPreview::ShowComponentView(int16_t viewID) {
    TSingleComponentChooser::ShowComponentView(viewID);
    if (!fPreview) return;
    // Both conditions are needed: when none is not allowed, the same view id is treated like any
    // other and the preview gets the current instance.
    if (IsNoneAllowed() && viewID == GetNoneViewID()) {
        fPreview->SetComponent(nullptr);
        fPreview->SetImageMode(false);
    } else {
        fPreview->SetComponent(GetInstance());
        fPreview->SetImageMode(true);
    }
    // Drops the image of the previously chosen component before the redraw.
    fPreview->ClearImage();
    fPreview->Invalidate();
    fPreview->DrawNow();
}

// TSingleCoChWithMoviePreview Definition

void TSingleCoChWithMoviePreview::SetShown(bool shown, bool redraw) {
    // Only hiding stops the movie; it happens before the base hides the views, while showing
    // leaves the player alone.
    if (!shown) StopMovie();
    TSingleCompChooserWithPreview::SetShown(shown, redraw);
}

void TSingleCoChWithMoviePreview::HideContents() {
    // Runs before the base collapses the section, so the player is stopped while its contents are
    // still showing.
    StopMovie();
    TSingleCompChooserWithPreview::HideContents();
}

void StopMoviePlayerIn(KView& view) {
    auto* player = dynamic_cast<TMoviePlayerView*>(view.FindSubView(kMoviePlayerViewId));
    if (!player || !player->GetMovie()) return;
    // Serves only as the event's source, carrying the id that marks a stop. It lives on the stack
    // and is gone once this function returns.
    KEventHandler stopper;
    stopper.SetId(kStopMovieHandlerId);
    player->DoEvent(kChooserButtonEvent, &stopper, nullptr);
}

void TSingleCoChWithMoviePreview::StopMovie() {
    StopMoviePlayerIn(*this);
}
