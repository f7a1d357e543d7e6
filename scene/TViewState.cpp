// scene/TViewState.cpp - the saved state of a 3D or modeler view.
#include "scene/TViewState.h"

#include "foundation/NumberText.h"
#include "scene/TTransform.h"

// Carries a view's settings between plain accessors and a token block. Reading and writing are not
// mirror images: ReadToken takes one token per call in whatever order they arrive, and a token
// that is absent leaves its field as it was. The working box has three parts, the corners, a
// transform made on first need by MakeTransform, and a recorded flag, and the flag alone decides
// whether GetWorkingBox answers.
TViewState::TViewState() = default;

TViewState::~TViewState() = default;

TTransform& TViewState::MakeTransform() {
    if (!fWorkingBoxTransform) fWorkingBoxTransform = std::make_unique<TTransform>();
    return *fWorkingBoxTransform;
}

void TViewState::SetWorkingBox(const BBox3& box, const TTransform& transform) {
    fWorkingBox = box;
    MakeTransform().Assign(transform);
    // Raised last, so if copying the transform fails on a new object, no box is reported.
    fWorkingBoxRecorded = 1;
}

bool TViewState::GetWorkingBox(BBox3& box, TTransform& transform) const {
    if (!fWorkingBoxRecorded) return false;
    box = fWorkingBox;
    transform.Assign(fWorkingBoxTransform ? *fWorkingBoxTransform : TTransform());
    return true;
}

bool TViewState::ReadToken(OSType key, TStream& stream) {
    switch (key) {
    case 'CaNm':
        ReadTokenIntoString(stream, fCameraName);
        return true;
    case 'CaPo':
        fCameraPosition = ReadIntToken(stream);
        return true;
    case 'Plns':
        fPlanes = ReadIntToken(stream);
        return true;
    case 'ShLv':
        fShownLevels = ReadIntToken(stream);
        return true;
    case 'Zoom':
        fZoom = ReadIntToken(stream);
        return true;
    case 'VisR': {
        int32_t values[4];
        ReadIntArray(stream, 4, values);
        fVisibleRect = {values[0], values[1], values[2], values[3]};
        return true;
    }
    // The keys of the two corners differ only in the case of the last letter: m for the minimum, M
    // for the maximum.
    case 'WBxm':
        ReadVector3Value(stream, fWorkingBox.minimum);
        fWorkingBoxRecorded = 1;
        return true;
    case 'WBxM':
        ReadVector3Value(stream, fWorkingBox.maximum);
        fWorkingBoxRecorded = 1;
        return true;
    // The matrix alone does not record a box: GetWorkingBox still answers false until a corner
    // token or SetWorkingBox raises the flag.
    case 'WMat':
        MakeTransform().ReadMatrix4x4(stream);
        return true;
    default:
        return TTokenObject::ReadToken(key, stream);
    }
}

void TViewState::WriteTokens(TStream& stream) {
    TTokenObject::WriteTokens(stream);
    WriteIntToken(stream, 'CaPo', fCameraPosition);
    WriteStringToken(stream, 'CaNm', fCameraName);
    WriteIntToken(stream, 'ShLv', fShownLevels);
    WriteIntToken(stream, 'Zoom', fZoom);
    WriteIntToken(stream, 'Plns', fPlanes);
    // SetWorkingBox supplies both conditions. A box read from corner tokens without 'WMat' has the
    // flag but no transform, and none of the three tokens is written for it.
    if (fWorkingBoxRecorded && fWorkingBoxTransform) {
        WriteVector3Token(stream, 'WBxm', fWorkingBox.minimum);
        WriteVector3Token(stream, 'WBxM', fWorkingBox.maximum);
        fWorkingBoxTransform->WriteMatrix4x4(stream, 'WMat');
    }
    if (!fVisibleRect.IsEmpty()) {
        const int32_t values[4] = {fVisibleRect.top, fVisibleRect.left, fVisibleRect.bottom,
                                   fVisibleRect.right};
        WriteIntArrayToken(stream, 'VisR', 4, values);
    }
}
