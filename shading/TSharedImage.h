// shading/TSharedImage.h - the shared image: a tiled palette image with a list of users, freed
// when its last user lets go. Shading nodes keep their preview in one; the maps stand on it.
//
// FIXME: least form until the image store is built: no stored form (tokens, file references),
// no loaded flag and none of the store's tile stores; the ready flag is the one the preview
// renderer sets when an image holds a finished preview. The image store sits below shading,
// which uses it.
#pragma once

#include "foundation/TSharedObjectUsers.h"
#include "imaging/TPaletteImage.h"

class TSharedImage : public TPaletteImage, public TSharedObjectUsers {
public:
    /// No pixels, no users, not ready.
    TSharedImage() = default;
    ~TSharedImage() override = default;

    /// A new image with the same geometry, colour table and pixels, no users, not ready.
    void* CloneForUser() override;
    void* TakeOver() override { return this; }
    /// The image as the shared-object registry knows it.
    void* GetSharedObject() override { return static_cast<TPaletteImage*>(this); }
    void DeleteShared() override { delete this; }

    /// Whether the image holds a finished picture (set by whoever rendered into it).
    bool IsReady() const { return fReady; }
    void SetReady(bool ready) { fReady = ready; }

    /// `user` leaves the image's users; the last user's leaving deletes the image. Nothing for a
    /// null image.
    static void ReleaseUser(TSharedImage* image, void* user);

private:
    bool fReady = false;
};
