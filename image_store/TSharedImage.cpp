// image_store/TSharedImage.cpp
#include "image_store/TSharedImage.h"

#include "foundation/Failure.h"
#include "image_store/TImageFileRef.h"

// Releases users through the shared-object base, and reads an image along with any file it refers
// to.
void TSharedImage::ReleaseUser(TSharedImage* image, void* user) {
    if (image) image->TSharedObjectUsers::ReleaseUser(user);
}

void TSharedImage::ReadBlock(TStream& stream) {
    TFailureFrame frame;
    try {
        TTokenObject::ReadBlock(stream);
        if (TImageFileRef* reference = GetReference()) reference->Resolve(*this);
        frame.Remove();
    } catch (const TFailure& failure) {
        fLoaded = 1;
        // A cancelled search raises 0 before Resolve reaches its own blank image, so one is made
        // here.
        if (failure.Number() == 0) Allocate(128, 128, 1);
        Failure(failure.Number(), failure.Message());
        return;
    }
    fLoaded = 1;
}
