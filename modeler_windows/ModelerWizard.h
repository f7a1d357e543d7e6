// modeler_windows/ModelerWizard.h - the modeler wizards: running a wizard of the category 'mdlr'
// on a new node and turning its recorded answers into the node's master: an object stored in the
// wizard's resource file, 3D text, or an extrusion object built step by step (outlines, a path,
// a size, a helix, a twist, envelopes).
//
// The wizard's resources are 'MWOB' token text read through memory streams, from the wizard's
// resource file with the program's resource chain behind it:
//   object resource   a 4 x 4 matrix (16 numbers) followed by a master's block { ... }
//   outline resource  the block of an outline key 'pv  '
//   path resource     the block of an extrusion's path key 'ph  '
// Main thread.
#pragma once

#include "foundation/Vector.h"

#include <cstdint>
#include <memory>
#include <vector>

class KResourceFile;
class TExtrusionObject;
class TObjectNode;
class TShapeDrawing;
class TWizardResult;

using OSType = uint32_t;

/// The resource type of the wizards' objects, outlines and paths.
constexpr OSType kModelerWizardResourceType = 'MWOB';

/// The step types the wizard build reads.
enum ModelerWizardStep : int16_t {
    kWizardStepObjectResource = 1,
    kWizardStepSize = 2,
    kWizardStepSectionCount = 6,
    kWizardStepPolygon = 7,
    kWizardStepHelix = 8,
    kWizardStepShapeKind = 9,
    kWizardStepOutlineResource = 10,
    kWizardStepPathResource = 12,
    kWizardStepText = 14,
    kWizardStepTwist = 15,
};

/// The shape kinds of step 9.
enum ModelerWizardShapeKind : int16_t {
    kWizardShapeEnvelope = 1,
    kWizardShapeSections = 3,
    kWizardShapeSweep = 4,
    kWizardShapeHelix = 5,
    kWizardShapeTwist = 6,
};

/// Finds the wizard `code` of the category 'mdlr' and runs it with `node` as its context; when
/// it completes, `ApplyWizardResult` builds the node's master. Answers whether the wizard
/// completed (false when there is no such wizard or it was cancelled). Failures pass on.
bool RunModelerWizard(TObjectNode* node, uint32_t code);

/// Nothing for a result without steps. By the last step's type: 1 `LoadObjectResource` (its
/// argument the id); 14 the node's master is replaced by a new `TTextObject3D` (the old one
/// released); any other `BuildFromWizardSteps` on the node's master (nothing when that is no
/// extrusion object).
void ApplyWizardResult(TObjectNode* node, const TWizardResult& result, KResourceFile* file);

/// Reads resource `type` `id` of `file` (the chain behind it answering): the matrix becomes the
/// node's transform and the node's master reads the block that follows. Raises -5 when the
/// resource is missing; read failures pass on.
void LoadObjectResource(TObjectNode* node, KResourceFile* file, OSType type, int16_t id);
/// The outline of resource `type` `id` as a new drawing (owned by the caller); null when the
/// resource is missing, holds no path or cannot be read.
TShapeDrawing* LoadOutlineResource(KResourceFile* file, OSType type, int16_t id);
/// `object` reads resource `type` `id` as the value of its path key. Raises -5 when the resource
/// is missing; read failures pass on.
void LoadPathResource(TExtrusionObject* object, KResourceFile* file, OSType type, int16_t id);

/// A new drawing (owned by the caller) holding one closed path through `n` corners on the unit
/// circle, from (0, 1) turning counter-clockwise. Null for fewer than 3 corners (a value that
/// came from a wizard answer) or when the drawing cannot be made.
TShapeDrawing* MakeRegularPolygon(int32_t n);

/// What the steps have set so far while `BuildFromWizardSteps` reads them.
struct TWizardBuildState {
    Vector3 size{1, 1, 1};
    int16_t shapeKind = 0;
    bool sectionsRequested = false;
    int32_t sectionsToInsert = 0;
    float helixTurns = 1;
    float helixStartScale = 1;
    float helixEndScale = 1;
    float twist = 360; ///< degrees
    bool pathLoaded = false;
    std::vector<std::unique_ptr<TShapeDrawing>> outlines;

    TWizardBuildState();
    ~TWizardBuildState();
    TWizardBuildState(const TWizardBuildState&) = delete;
    TWizardBuildState& operator=(const TWizardBuildState&) = delete;
};

/// Reads the steps in order into a build state, then, when a path was loaded and there is an
/// outline, gives the first section the first outline and shapes the object by its kind
/// (sections, helix, twist), and finally (unless it is a helix) scales the object so that its
/// box has the size.
void BuildFromWizardSteps(TExtrusionObject* object, const TWizardResult& result, KResourceFile* file);

/// The integer part of a step value; 0 when it does not fit 32 bits.
int32_t WizardStepInteger(float value);

/// Lends `RunModelerWizard` to the wizard objects (start-up); `UnregisterModelerWizards` takes
/// it back.
void RegisterModelerWizards();
void UnregisterModelerWizards();
