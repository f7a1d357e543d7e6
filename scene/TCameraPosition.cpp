// scene/TCameraPosition.cpp
#include "scene/TCameraPosition.h"

#include "components/TExternalComponent.h"
#include "foundation/TokenText.h"
#include "scene/TTransform.h"

namespace {
constexpr OSType kCameraFamilyKey = 'came';
} // namespace

TCameraPosition::~TCameraPosition() {
    if (fCamera) fCamera->Release();
    if (fTransform) fTransform->Release();
}

TTransform& TCameraPosition::MakeTransform() {
    // Reading a hot point can create the transform while has-transform stays clear; only a matrix
    // or `SetTransform` sets the flag that `WriteTokens` tests.
    if (!fTransform) fTransform = new TTransform;
    return *fTransform;
}

bool TCameraPosition::ReadToken(OSType key, TStream& stream) {
    switch (key) {
    case 'nm  ':
        ReadTokenIntoString(stream, fName);
        return true;
    case 'ma  ':
        MakeTransform().ReadMatrix4x4(stream);
        fHasTransform = 1;
        return true;
    case 'hp  ':
        MakeTransform().ReadHotPoint(stream);
        return true;
    case 'proj': {
        // The reference that comes with the component read is taken over, so there is no AddRef
        // here, unlike in `SetCamera`. Has-projection is set without looking at the pointer: it
        // records that the token was present.
        TExternalComponent* camera = ReadFirstComponent(stream, kCameraFamilyKey);
        if (fCamera) fCamera->Release();
        fCamera = camera;
        fHasProjection = 1;
        return true;
    }
    default:
        return TTokenObject::ReadToken(key, stream);
    }
}

void TCameraPosition::WriteTokens(TStream& stream) {
    WriteStringToken(stream, 'nm  ', fName);
    if (fHasTransform && fTransform) {
        fTransform->WriteMatrix4x4(stream, 'ma  ');
        fTransform->WriteHotPoint(stream, 'hp  ');
    }
    if (fHasProjection) WriteComponentAsList(stream, 'proj', fCamera);
}

void TCameraPosition::SetCamera(TExternalComponent* camera) {
    // AddRef comes before Release because `camera` may be the component already held; releasing
    // first could destroy it when this object has its last reference.
    if (camera) camera->AddRef();
    if (fCamera) fCamera->Release();
    fCamera = camera;
    fHasProjection = camera ? 1 : 0;
}

void TCameraPosition::SetTransform(const TTransform& transform) {
    MakeTransform().Assign(transform);
    fHasTransform = 1;
}
