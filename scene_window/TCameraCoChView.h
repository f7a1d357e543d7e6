// scene_window/TCameraCoChView.h - the camera window's lens chooser: the component chooser of the
// camera family whose choice and parameter changes go straight into the camera of the active 3D
// window. Its busy byte keeps its own changes from feeding back through the window's update.
// Main thread only.
#pragma once

#include "extension_views/TComponentChooserView.h"

#include <cstdint>

class TCameraNode;

/// The focal length slider, the lens choice and its lenses, and the lenses' focal lengths.
constexpr OSType kFocalLengthSliderId = 'zoom';
constexpr OSType kLensChoiceId = 'foca';
constexpr OSType kZoomLensId = 'Zoom';
constexpr float kEyeFocalLength = 50.0f;
constexpr float kTeleFocalLength = 200.0f;
constexpr float kWideFocalLength = 24.0f;

/// Registered as "TCameraCoChView" ('View' fields: the chooser's).
class TCameraCoChView final : public TComponentChooserView {
public:
    /// No camera; a stamp from the node counter that matches no camera; not busy.
    TCameraCoChView();
    ~TCameraCoChView() override;

    /// The chooser's own selection (busy meanwhile; the previous instance released only while no
    /// camera is attached); with a camera, the chosen component becomes the camera's and, when
    /// the chooser held one before, the camera posts its change.
    void SelectComponent(OSType id, TExternalComponent* instance, Release release, Refresh refresh) override;
    /// Slider and lens events, then the camera told of a change, then the chooser's.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;

    /// The camera edited (not owned; null: none) and its node number as loaded.
    void SetCamera(TCameraNode* camera, uint32_t stamp) {
        fCamera = camera;
        fStamp = stamp;
    }
    TCameraNode* GetCamera() const { return fCamera; }
    uint32_t GetStamp() const { return fStamp; }
    bool IsBusy() const { return fBusy != 0; }
    void SetBusy(bool busy) { fBusy = busy ? 1 : 0; }
    /// The instance the chooser shows (the camera's own component once loaded); may be null.
    TExternalComponent* GetShownComponent() const { return GetSlotInstance(); }

private:
    TCameraNode* fCamera = nullptr;
    uint32_t fStamp;
    uint8_t fBusy = 0;
};

/// Links "TCameraCoChView" into the program (registered already: the registry refuses it).
int32_t RegisterCameraCoChViewClass();
