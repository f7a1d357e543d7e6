// scene/RenderPreparation.h - what a frame's render workers read of the scene, brought up to date
// before they start.
#pragma once

class TCameraNode;
class TSceneNode;

/// Brings up to date, on the program's thread before a frame's workers start, everything the
/// workers read of the nodes under `root` (null: none) and of `camera` (null: none): placements
/// refreshed from their animation and their linked transforms, the placements handed to the
/// light and camera plug-ins, bounding boxes and shading summaries. While the workers run they
/// only read them: a worker never refreshes a cache from animation (see
/// `TAnimatableComponent::RefreshesFromAnimation`).
void PrepareNodesForRenderWorkers(TSceneNode* root, TCameraNode* camera);
