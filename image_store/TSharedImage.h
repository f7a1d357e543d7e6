// image_store/TSharedImage.h - a stored image shared by several users (maps, parameter
// blocks, paint shapes, previews) and freed when its last user lets go.
//
// Reading its block also finds a referenced file; a missing one leaves a blank image (see
// `TImageFileRef::Resolve`). Main thread.
#pragma once

#include "foundation/TSharedObjectUsers.h"
#include "image_store/TStoredImage.h"

#include <cstdint>

class TSharedImage : public TStoredImage, public TSharedObjectUsers {
public:
    /// No pixels, no users, not loaded.
    TSharedImage() = default;
    ~TSharedImage() override = default;

    // Shared-object face --------------------------------------------------------------------------

    /// A clone of the image (`Clone`) without users, not loaded.
    void* CloneForUser() override { return Clone(); }
    void* TakeOver() override { return this; }
    /// The image's token face (as the shared-object registry knows it).
    void* GetSharedObject() override { return static_cast<TTokenObject*>(this); }
    void DeleteShared() override { delete this; }

    TStoredImage* NewInstance() const override { return new TSharedImage; }

    /// The loaded flag: set once the image was read (whoever renders into the image sets and
    /// clears it as its picture is finished or stale).
    bool IsReady() const { return fLoaded != 0; }
    void SetReady(bool ready) { fLoaded = ready ? 1 : 0; }

    /// `user` leaves the image's users; the last user's leaving removes the image from the
    /// shared-object registry and deletes it. Nothing for a null image.
    static void ReleaseUser(TSharedImage* image, void* user);

    /// Reads the block, then resolves the reference when there is one. A failure with code 0
    /// first leaves a blank 128 x 128 image of depth 1 and is raised again. The loaded flag is
    /// set in every case.
    void ReadBlock(TStream& stream) override;

private:
    [[maybe_unused]] int32_t fReserved[3] = {}; // three fields no operation uses, kept cleared
    uint8_t fLoaded = 0;
};
