// shader_editor/TMapPanels.h - the map panels: the texture panel with its off-screen preview, the
// movie panel with its movie player, the preview itself, and a panel with a popup menu of the
// map commands. Main thread only.
#pragma once

#include "shader_editor/TMapView.h"

class KPopupView;
class TMapOffscrVw;
class TMoviePlayerView;

/// The panels' subviews: the preview, the movie player, its controller and movie, the movie time
/// button; the popup panel's panel, popup and icon.
constexpr OSType kMapPreviewId = 'IMAG', kMoviePlayerId = 'MOPL', kMovieControllerId = 'CNTR',
                 kMovieId = 'MOVI', kMovieTimeButtonId = 'MORE';
constexpr OSType kMapPopupPanelId = 'MAPV', kMapPopupId = 'MPOP', kMapPopupIconId = 'mico';
/// The player's frame event, the button's event, and the movie time dialog.
constexpr int32_t kMovieFrameEvent = 1972, kButtonEvent = 3;
constexpr int16_t kMovieTimeDialogId = 6014;
/// The popup's items, and the view of a texture panel with the popup.
constexpr int32_t kPopupItems = 7;
constexpr int16_t kMapPopupViewId = 9727;

/// The texture map panel. Registered as "TTextureMapView".
class TTextureMapView : public TMapView {
public:
    /// The view's; the preview is "IMAG" (-5 without).
    void DoPostCreate(KContentHandler* document) override;
    /// The preview shows the map; with `redraw`, and undimmed, it is redrawn.
    void UpdatePreview(bool redraw) override;

    TMapOffscrVw* GetPreview() const { return fPreview; }

private:
    TMapOffscrVw* fPreview = nullptr; ///< a subview
};

/// The movie map panel. Registered as "TMovieMapView".
class TMovieMapView : public TMapView {
public:
    /// The view's; the player is "MOPL" (-5 without).
    void DoPostCreate(KContentHandler* document) override;
    /// The base's; then the player's frame events take its frame into the map and the owner
    /// (1600 goes up), and "MORE" poses the movie time dialog on the map's frame.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;
    /// The base's, then the owner's "mtim" (unless -1) becomes the map's frame.
    void ApplyMapInfo() override;
    /// The owner's "mtim" becomes the map's frame.
    void StoreFrame() override;
    /// The player shows the map's movie on the map's frame (nothing without a map).
    void UpdatePreview(bool redraw) override;
    /// The map's current frame is loaded on the main thread first.
    TMapDocument* MakeImageDocument(int32_t kind) override;
    /// 23.
    int32_t GetOpenCommand() override;
    /// "movi".
    void GetFileKind(OSType& kind) override;

    TMoviePlayerView* GetPlayer() const { return fPlayer; }

private:
    /// The movie time dialog on the map's frame; OK sets the chosen frame everywhere.
    void AskFrame();

    TMoviePlayerView* fPlayer = nullptr; ///< a subview
};

/// The off-screen preview: the whole image reduced by a power of two to fit, framed. Registered
/// as "TMapOffscrVw".
class TMapOffscrVw : public KView {
public:
    /// The map (not owned; null: none).
    void SetMap(TImageMap* map) { fMap = map; }
    TImageMap* GetMap() const { return fMap; }
    /// The image and its frame; nothing without a map, only the frame when the image or the
    /// view has no pixels.
    void Draw(KPort& port, const Rect32& area) override;

    /// The drawn size and the reduction of an image `imageWidth` x `imageHeight` in a view
    /// `viewWidth` x `viewHeight`; false when either has no pixels.
    static bool FitImage(int32_t imageWidth, int32_t imageHeight, int32_t viewWidth, int32_t viewHeight,
                         int32_t& width, int32_t& height, int32_t& scale);

private:
    TImageMap* fMap = nullptr;
};

/// A map panel with a popup of the map commands. Registered as "TMapWithPopupView".
class TMapWithPopupView : public KView {
public:
    /// The view's; "MAPV" and "MPOP" must exist (-5); the panel sets up its menus.
    void DoPostCreate(KContentHandler* document) override;
    /// The popup's items are enabled for the map (1 always; 2, 4, 5, 7 for a map that is not a
    /// movie map), then the view's.
    bool HandleMouseDown(Point32 point, KEvent& event, void* data) override;
    /// Up first; an item chosen in "MPOP" redraws "mico" and goes to the panel as its command.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;

    /// Whether popup item `item` is enabled (as last set up).
    bool IsItemEnabled(int32_t item) const { return item >= 1 && item <= kPopupItems && fEnabled[item - 1]; }
    /// The command of popup item `item`.
    static int32_t ItemCommand(int32_t item);
    TMapView* GetPanel() const { return fPanel; }

private:
    /// The items' enabling for the panel's map.
    void EnableItems();

    TMapView* fPanel = nullptr;   ///< a subview
    KPopupView* fPopup = nullptr; ///< a subview
    bool fEnabled[kPopupItems] = {};
};

/// Links the registration of the four classes.
void RegisterMapPanelClasses();
