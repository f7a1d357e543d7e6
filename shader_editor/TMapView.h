// shader_editor/TMapView.h - the base of the map panels: one image map or movie map shown with its
// option controls, handed to the image module's operations through a temporary map document.
//
// FIXME(Shader editor 4): least form until the map panels are built: the panel keeps its map and
// takes the image an image-module operation hands back; the option controls, the preview, the
// menus and the file choosing come with the panels. Main thread only.
#pragma once

#include "framework/KView.h"

#include <cstdint>

class TImageMap;
class TMapDocument;

/// The event a panel sends up its handler chain when its map or a map parameter changed.
constexpr int32_t kMapChangedEvent = 1600;
/// The map command that opens the map file dialog.
constexpr int32_t kOpenMapCommand = 23;

/// Registered as "TMapView" (FIXME(Shader editor 4): the node views' resources hold the plain
/// panel until the texture and movie panels are built).
class TMapView : public KView {
public:
    TMapView() = default;
    /// Gives up an owned map.
    ~TMapView() override;

    // Operations added, in slot order --------------------------------------------------------------

    /// Shows `map`; `owned`: the panel is one of the map's users, and leaves the users of a map
    /// it replaces (the last user's leaving deletes the map). The owner and the preview come with
    /// the panels.
    virtual void SetMap(TImageMap* map, void* owner, bool updatePreview, bool owned);
    virtual TImageMap* GetMap();
    /// `SetMap` (map, no owner, preview updated, owned), then event 1600 from the panel to
    /// itself.
    virtual void SetMapAndNotify(TImageMap* map);

    // Hand-over of the image module's temporary map documents -----------------------------------------

    /// The image-taking operation: the document's image becomes the panel's map (a new image map,
    /// `TMapDocument::MakeImageMap`) through `SetMapAndNotify`.
    virtual void TakeMapImage(TMapDocument& document);
    /// Forgets the map without leaving its users (a document working on it disposes of it).
    void ClearMap();

    // Commands and menus of the panels --------------------------------------------------------------

    /// Whether the panel handled map command `command` (23 opens the map file dialog).
    /// FIXME(Shader editor 4): no command yet: false, as a cancelled dialog.
    virtual bool HandleMapCommand(int32_t command);
    /// FIXME(Shader editor 4): the map menus are not set up yet.
    virtual void SetupMapMenus();
    /// Finishing with a temporary document: it forgets its image (freed unless it is the panel's
    /// map), its change count becomes 0, and unless it is flagged to stay it is closed and freed.
    void ReleaseMapDocument(TMapDocument& document);

private:
    TImageMap* fMap = nullptr;
    /// Whether the panel is one of `fMap`'s users.
    uint8_t fOwned = 1;
};

/// Links the registration of the class.
void RegisterMapViewClass();
