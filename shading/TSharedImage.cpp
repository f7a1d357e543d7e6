// shading/TSharedImage.cpp
#include "shading/TSharedImage.h"

#include "foundation/Failure.h"

void* TSharedImage::CloneForUser() {
    // The copy starts with no users, so whoever receives it must join as one for the user list to
    // free it.
    auto* copy = new TSharedImage;
    TFailureFrame frame;
    try {
        if (HasTable()) {
            // A shared store is shared by the copy; a store or block of this image's own is not.
            if (IsSingleBlock())
                copy->AllocateInOneBlock(nullptr, GetWidth(), GetHeight(), GetFillColor(), GetDepth(),
                                         GetChannelCount());
            else if (OwnsStore() || !GetStore())
                copy->Allocate(nullptr, GetWidth(), GetHeight(), GetFillColor(), GetDepth(), GetChannelCount());
            else
                copy->AllocateWithTiles(GetStore(), GetWidth(), GetHeight(), GetTileWidth(), GetTileHeight(),
                                        GetFillColor(), GetDepth(), GetChannelCount());
            copy->CopyAttributes(*this);
            copy->CopyTilesFrom(*this);
        }
        frame.Remove();
    } catch (const TFailure& failure) { // no half-made copy
        delete copy;
        Failure(failure.Number(), failure.Message());
        return nullptr;
    }
    // The address is that of the TSharedImage itself, not of a base, so the void pointer may only
    // be cast back to that type.
    return copy;
}

void TSharedImage::ReleaseUser(TSharedImage* image, void* user) {
    // The base must be named, since the static function hides the inherited one.
    if (image) image->TSharedObjectUsers::ReleaseUser(user);
}
