// shader_editor/TMapOpenEvent.h - the image module's open event of a map panel: the file chosen in
// the map file dialog is opened as an image or movie map, told how it is to be stored, and
// given to the panel that asked (when that panel still exists). Main thread only.
#pragma once

#include "shading/TImageOpenEvent.h"

#include <cstdint>
#include <memory>

class KFileSpec;
class TMapView;

class TMapOpenEvent final : public TImageOpenEvent {
public:
    /// Opens `files` (owned from here on; the first is the chosen file) as `fileKind` with command
    /// 22 for `panel` (not owned), to be stored as `storage` says (0 in the scene, 1 as a
    /// reference to the file).
    TMapOpenEvent(TMapView* panel, int32_t storage, const TPointerList& files, OSType fileKind);
    ~TMapOpenEvent() override;

    /// The result becomes an image map (an image is copied into a new one), stored as asked, and
    /// the panel's map through `SetMapAndNotify`; freed when the panel is gone.
    void DeliverResult(TPaletteImage* result) override;

    TMapView* GetPanel() const { return fPanel; }
    int32_t GetStorage() const { return fStorage; }
    OSType GetFileKind() const { return fFileKind; }

private:
    TMapView* fPanel;
    int32_t fStorage;
    OSType fFileKind;
    std::unique_ptr<KFileSpec, void (*)(void*)> fFile;
};
