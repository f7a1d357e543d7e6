// scene_window/TNewObjectDragSource.h - the drag of a creation tool's button out of its tool bar:
// it offers 'newo' and delivers a new, unnamed object made for the tool (a spot light, a conical
// camera or an instance of an item of the object catalogue). Main thread only.
#pragma once

#include "controls/KDragTracker.h"

#include <cstdint>

class TSceneNode;

/// The flavour of a new object made by a creation tool.
constexpr OSType kNewObjectFlavor = 'newo';

/// The tools that make objects: a spot light, a conical camera, and from 15000 the catalogue's
/// items (15000 + i makes item i, 1-based).
constexpr int16_t kNewLightTool = 9432, kNewCameraTool = 9433, kCatalogToolBase = 15000;

/// A new node for `tool`, owned by the caller: a light with the 'spot' component (9432), a camera
/// with 'coni' (9433), or an instance of catalogue item `tool` - 15000. Lights and cameras are
/// not named. Null for another tool, an item the catalogue lacks, or without a catalogue.
TSceneNode* NewNodeForTool(int16_t tool);

class TNewObjectDragSource final : public KDragSource {
public:
    /// The drag of `tool` from `context` (the tool bar's view; not owned), offering 'newo'.
    TNewObjectDragSource(int16_t tool, KView* context);

    /// For 'newo' a new node for the tool (`NewNodeForTool`, owned by the receiver); null for
    /// any other flavour.
    void* GetData(OSType flavor, int32_t action) override;
    /// The context given.
    KView* GetSourceView() override { return fContext; }

    int16_t GetTool() const { return fTool; }

private:
    int16_t fTool;
    KView* fContext;
};

/// The maker the 3D window's registration installs for the application's tool-bar drags.
KDragSource* MakeNewObjectDragSource(int16_t tool, KView* context);
