// scene/TCameraPosition.h - a named, saved camera placement of a scene: the camera component
// (its projection), the camera's transform and the working-plane state of the 3D window.
#pragma once

#include "foundation/TString.h"
#include "foundation/TTokenObject.h"

#include <cstdint>

class TExternalComponent;
class TTransform;

/// The working-plane state the 3D window keeps with a camera position: whether each of the three
/// planes is shown, and the current plane. Not stored in files.
struct TPlaneState {
    uint8_t shown[3] = {0, 0, 0};
    int16_t current = 0;
};

class TCameraPosition final : public TTokenObject {
public:
    TCameraPosition() = default;
    /// Releases the camera component and the transform.
    ~TCameraPosition() override;
    TCameraPosition(const TCameraPosition&) = delete;
    TCameraPosition& operator=(const TCameraPosition&) = delete;

    /// 'nm  ' the name; 'ma  ' the transform's matrix (sets has-transform); 'hp  ' its hot point;
    /// 'proj' a 'came' component list whose first entry is kept (sets has-projection).
    bool ReadToken(OSType key, TStream& stream) override;
    /// 'nm  ', then 'ma  ' and 'hp  ' with a transform, then 'proj' with a projection.
    void WriteTokens(TStream& stream) override;

    /// Keeps `camera` (family 'came') with a reference of its own; has-projection follows
    /// whether there is one.
    void SetCamera(TExternalComponent* camera);
    TExternalComponent* GetCamera() const { return fCamera; }
    /// Copies the values of `transform` into the saved transform (made on first use); sets
    /// has-transform.
    void SetTransform(const TTransform& transform);
    /// The saved transform, or null before one was set or read.
    TTransform* GetTransform() const { return fTransform; }
    void SetName(const TString& name) { fName.Assign(name); }
    const TString31& GetName() const { return fName; }
    void SetPlaneState(const TPlaneState& state) { fPlanes = state; }
    const TPlaneState& GetPlaneState() const { return fPlanes; }
    bool HasProjection() const { return fHasProjection != 0; }
    bool HasTransform() const { return fHasTransform != 0; }

private:
    TTransform& MakeTransform();

    uint8_t fHasProjection = 0;
    uint8_t fHasTransform = 0;
    TExternalComponent* fCamera = nullptr;
    TTransform* fTransform = nullptr;
    TPlaneState fPlanes;
    TString31 fName;
};
