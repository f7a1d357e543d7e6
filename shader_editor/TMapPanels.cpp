// shader_editor/TMapPanels.cpp
#include "shader_editor/TMapPanels.h"

#include "components/TParamBlock.h"
#include "controls/KPopupView.h"
#include "foundation/Failure.h"
#include "foundation/KObject.h"
#include "foundation/Threads.h"
#include "framework/KDialogBehavior.h"
#include "framework/KPort.h"
#include "framework/KViewServer.h"
#include "framework/KWindow.h"
#include "image_module/KMovieTimeDialog.h"
#include "image_module/TMoviePlayerView.h"
#include "imaging/TMovieRef.h"
#include "shader_editor/TComplexShView.h"
#include "shading/TMovieMap.h"

namespace {

TRegisteredClass<TTextureMapView> gTextureMapViewClass("TTextureMapView");
TRegisteredClass<TMovieMapView> gMovieMapViewClass("TMovieMapView");
TRegisteredClass<TMapOffscrVw> gMapOffscrVwClass("TMapOffscrVw");
TRegisteredClass<TMapWithPopupView> gMapWithPopupViewClass("TMapWithPopupView");

/// The owner's frame when it gives none.
constexpr int32_t kNoFrame = -1;
/// The transfer mode of the preview.
constexpr int32_t kPreviewDrawMode = 5;

// Null for no map as well as for a still map, so callers need one test for both.
TMovieMap* AsMovieMap(TImageMap* map) {
    return dynamic_cast<TMovieMap*>(map);
}

/// Loads the movie map's current frame into its pixels, on the main thread.
class TLoadFrameCall final : public TMainThreadCall {
public:
    // `MakeImageDocument` makes the call as a temporary that ends with its statement, so it must
    // not delete itself after running.
    explicit TLoadFrameCall(TMovieMap& map) : TMainThreadCall(DeleteAfterRun::No), fMap(map) {}
    intptr_t Execute() override {
        fMap.LoadFrame();
        return 0;
    }

private:
    TMovieMap& fMap;
};

} // namespace

// Naming the four objects gives other code a reference into this object file. In a static library,
// an object file nobody refers to can be left out by the linker, and its classes would not be
// registered.
void RegisterMapPanelClasses() {
    (void)gTextureMapViewClass.GetPosition();
    (void)gMovieMapViewClass.GetPosition();
    (void)gMapOffscrVwClass.GetPosition();
    (void)gMapWithPopupViewClass.GetPosition();
}

// TTextureMapView ---------------------------------------------------------------------------------

void TTextureMapView::DoPostCreate(KContentHandler* document) {
    TMapView::DoPostCreate(document);
    // Until this has run `fPreview` is null and `UpdatePreview` does nothing.
    fPreview = FindRequiredSubView<TMapOffscrVw>(*this, kMapPreviewId);
}

void TTextureMapView::UpdatePreview(bool redraw) {
    if (!fPreview) return;
    // The map is handed over even when nothing is redrawn: `SetMap` releases the old map after
    // this call, and the preview would otherwise keep pointing to it.
    fPreview->SetMap(MapField());
    if (redraw && !IsDimmed()) fPreview->InvalidateAll();
}

// TMovieMapView -----------------------------------------------------------------------------------

void TMovieMapView::DoPostCreate(KContentHandler* document) {
    TMapView::DoPostCreate(document);
    fPlayer = FindRequiredSubView<TMoviePlayerView>(*this, kMoviePlayerId);
}

void TMovieMapView::ApplyMapInfo() {
    TMapView::ApplyMapInfo();
    TMovieMap* map = AsMovieMap(MapField());
    if (!GetOwner() || !map) return;
    // Starts at the marker -1, so an owner that writes nothing leaves the map's frame alone. Frame
    // 0 is a real value and is applied.
    int32_t frame = kNoFrame;
    GetOwner()->GetParam(kMovieTimeParam, &frame);
    if (frame != kNoFrame) map->SetFrame(frame, nullptr);
}

// The way back from `ApplyMapInfo`: the map's frame is written into the owner's parameter. It must
// follow a change of the frame, because the next event, click or `GetMap` runs `ApplyMapInfo` and
// would bring the owner's old frame back.
void TMovieMapView::StoreFrame() {
    TMovieMap* map = AsMovieMap(MapField());
    if (!GetOwner() || !map) return;
    const int32_t frame = map->GetFrame();
    GetOwner()->SetParam(kMovieTimeParam, &frame);
}

void TMovieMapView::UpdatePreview(bool) {
    if (!fPlayer) return;
    TMovieMap* map = AsMovieMap(MapField());
    TMovieRef* movie = map ? map->GetMovie() : nullptr;
    // A movie map can be without its movie. The player is emptied then, but only if it still shows
    // one.
    if (!movie) {
        if (fPlayer->GetMovie()) fPlayer->SetMovie(nullptr, false, false);
        return;
    }
    // The movie is set only when it is another one. The time is set on each call, converted from
    // the map's frame number, since the player counts in time and the map in frames.
    if (fPlayer->GetMovie() != movie) fPlayer->SetMovie(movie, false, true);
    fPlayer->SetTime(movie->TimeOfFrame(map->GetFrame()));
}

TMapDocument* TMovieMapView::MakeImageDocument(int32_t kind) {
    // The base hands the map itself to the document as its image, so the pixels must already be
    // those of the current frame.
    if (TMovieMap* map = AsMovieMap(MapField())) TLoadFrameCall(*map).Perform();
    return TMapView::MakeImageDocument(kind);
}

int32_t TMovieMapView::GetOpenCommand() {
    return kOpenMapCommand;
}

void TMovieMapView::GetFileKind(OSType& kind) {
    kind = kMovieFileKind;
}

void TMovieMapView::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    // The base applies the owner's stored frame first. The player's frame then replaces it in the
    // map and, through `StoreFrame`, in the owner.
    TMapView::DoEvent(eventNumber, source, data);
    const OSType id = GetEventSourceId(source);
    if (eventNumber == kMovieFrameEvent && (id == kMovieControllerId || id == kMovieId)) {
        TMovieMap* map = AsMovieMap(MapField());
        if (map && fPlayer && map->GetMovie()) {
            map->SetFrame(map->GetMovie()->FrameAt(fPlayer->GetTime()), nullptr);
            StoreFrame();
        }
        // Sent straight to `KView`, past the panel's own handling, and also when there was no
        // movie to take a frame from.
        KView::DoEvent(kMapChangedEvent, this, nullptr);
    } else if (eventNumber == kButtonEvent && id == kMovieTimeButtonId) {
        AskFrame();
    }
}

void TMovieMapView::AskFrame() {
    TMovieMap* map = AsMovieMap(MapField());
    TMovieRef* movie = map ? map->GetMovie() : nullptr;
    if (!movie) return;
    auto* dialog =
        dynamic_cast<KMovieTimeDialog*>(GetViewServer().MakeWindow(kMovieTimeDialogId, GetDocument()));
    if (!dialog) Failure(-5);
    // Used on both ways out. The clone is fetched before `CloseDialog`, because the dialog cannot
    // be asked afterwards.
    const auto finish = [dialog] {
        TMovieRef* clone = dialog->GetMovie();
        CloseDialog(dialog);
        delete clone; // the host's once the dialog has closed
    };
    TFailureFrame frame;
    try {
        dialog->Setup(*movie, movie->TimeOfFrame(map->GetFrame()));
        if (dialog->PoseModally() == kOKItem) {
            // The chosen time is turned into a frame, and the player is set to that frame's time,
            // not to the dialog's, so that map, player and owner agree on one frame.
            const int32_t chosen = movie->FrameAt(dialog->GetTime());
            map->SetFrame(chosen, nullptr);
            if (fPlayer) fPlayer->SetTime(movie->TimeOfFrame(chosen));
            // Must come before `SetMapAndNotify`, which sets the owner to null; after it
            // `StoreFrame` would find nobody to write to.
            StoreFrame();
            SetMapAndNotify(map);
        }
        frame.Remove();
    } catch (const TFailure& failure) {
        // The dialog and the clone go first, then the failure is passed on with its number and
        // message.
        finish();
        Failure(failure.Number(), failure.Message());
    }
    finish();
}

// TMapOffscrVw ------------------------------------------------------------------------------------

bool TMapOffscrVw::FitImage(int32_t imageWidth, int32_t imageHeight, int32_t viewWidth, int32_t viewHeight,
                            int32_t& width, int32_t& height, int32_t& scale) {
    // The outputs are set before the first return, so a false answer comes with size 0 x 0 and
    // scale 1.
    width = height = 0;
    scale = 1;
    // An image or a view without pixels has nothing to reduce (and nothing to divide by).
    if (imageWidth <= 0 || imageHeight <= 0 || viewWidth <= 0 || viewHeight <= 0) return false;
    width = imageWidth;
    height = imageHeight;
    // The longer side is halved until it is no longer than the view's. A 1000 x 400 image in a 300
    // x 300 view goes 1000, 500, 250 with scale 4, and the height becomes 250 x 400 / 1000 = 100.
    // Square images take the other branch.
    if (imageWidth > imageHeight) {
        if (imageWidth < viewWidth) return true;
        while (width > viewWidth) {
            width /= 2;
            scale *= 2;
        }
        // Computed from the original proportions, with a 64-bit product so that large sizes do not
        // overflow before the division.
        height = static_cast<int32_t>(int64_t(width) * imageHeight / imageWidth);
    } else {
        if (imageHeight < viewHeight) return true;
        while (height > viewHeight) {
            height /= 2;
            scale *= 2;
        }
        width = static_cast<int32_t>(int64_t(height) * imageWidth / imageHeight);
    }
    return true;
}

void TMapOffscrVw::Draw(KPort& port, const Rect32&) {
    if (!fMap) return;
    const Rect16 extent = GetPortExtent();
    int32_t width = 0, height = 0, scale = 1;
    if (FitImage(fMap->GetWidth(), fMap->GetHeight(), extent.right - extent.left, extent.bottom - extent.top,
                 width, height, scale)) {
        // Rectangles are given as top, left, bottom, right. The source is the drawn size times the
        // scale, which can be a little less than the image: 1001 x 400 in a 300 x 300 view is
        // drawn 250 x 99, and the source is 1000 x 396.
        const Rect32 source{0, 0, height * scale, width * scale};
        const Rect16 destination{extent.top, extent.left, int16_t(extent.top + height),
                                 int16_t(extent.left + width)};
        fMap->Draw(port, source, destination, kPreviewDrawMode, false);
    }
    port.SetPenNormal();
    // Framed last, so that the line lies over the image's edge.
    port.FrameRect(extent);
}

// TMapWithPopupView -------------------------------------------------------------------------------

int32_t TMapWithPopupView::ItemCommand(int32_t item) {
    // Items 3 and 6 have no command and come back as their own number. `EnableItems` leaves them
    // disabled, so `DoEvent` stops before asking for them.
    switch (item) {
    case 1:
        return kChooseMapCommand;
    case 2:
        return kSaveMapImageCommand;
    case 4:
        return kAcquireMapCommand;
    case 5:
        return kExportMapCommand;
    case 7:
        return kFilterMapCommand;
    default:
        return item;
    }
}

void TMapWithPopupView::DoPostCreate(KContentHandler* document) {
    KView::DoPostCreate(document);
    fPanel = FindRequiredSubView<TMapView>(*this, kMapPopupPanelId);
    fPopup = FindRequiredSubView<KPopupView>(*this, kMapPopupId);
    fPanel->SetupMapMenus();
    EnableItems();
}

void TMapWithPopupView::EnableItems() {
    TImageMap* map = fPanel ? fPanel->GetMap() : nullptr;
    const bool imageMap = map && map->GetKind() != kMovieMapKind;
    // Items count from 1, the array from 0. Clearing all of them first is what keeps 3 and 6 off.
    for (int32_t item = 1; item <= kPopupItems; ++item) fEnabled[item - 1] = false;
    fEnabled[0] = true;
    for (int32_t item : {2, 4, 5, 7}) fEnabled[item - 1] = imageMap;
}

bool TMapWithPopupView::HandleMouseDown(Point32 point, KEvent& event, void* data) {
    // The panel's map may have changed since the last click, so the items are set up again before
    // the popup can open.
    EnableItems();
    return KView::HandleMouseDown(point, event, data);
}

void TMapWithPopupView::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    KView::DoEvent(eventNumber, source, data);
    if (GetEventSourceId(source) != kMapPopupId || !fPopup || !fPanel) return;
    if (KView* icon = FindSubView(kMapPopupIconId)) icon->InvalidateAll();
    const int32_t item = fPopup->GetCurrentItem();
    // The popup reports its current item whether or not it may be used, so the choice is tested
    // against the state of the last `EnableItems`.
    if (!IsItemEnabled(item)) return;
    fPanel->DoMenuCommand(ItemCommand(item));
}
