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

class TMapView : public KView {
public:
    TMapView() = default;
    /// Gives up an owned map.
    ~TMapView() override;

    // Operations added, in slot order --------------------------------------------------------------

    /// Shows `map`; an owned map it replaces is freed. `owned`: the panel frees this one when it
    /// is replaced. The owner and the preview come with the panels.
    virtual void SetMap(TImageMap* map, void* owner, bool updatePreview, bool owned);
    virtual TImageMap* GetMap();
    /// `SetMap` (map, no owner, preview updated, owned), then event 1600 from the panel to
    /// itself.
    virtual void SetMapAndNotify(TImageMap* map);

    // Hand-over of the image module's temporary map documents -----------------------------------------

    /// The image-taking operation: the document's image becomes the panel's map (a new image map,
    /// `TMapDocument::MakeImageMap`) through `SetMapAndNotify`.
    virtual void TakeMapImage(TMapDocument& document);
    /// Forgets the map without freeing it (a document working on it disposes of it).
    void ClearMap();
    /// Finishing with a temporary document: it forgets its image (freed unless it is the panel's
    /// map), its change count becomes 0, and unless it is flagged to stay it is closed and freed.
    void ReleaseMapDocument(TMapDocument& document);

private:
    TImageMap* fMap = nullptr;
    uint8_t fOwned = 1;
};
