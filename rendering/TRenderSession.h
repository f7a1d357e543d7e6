// rendering/TRenderSession.h - the render session of a top-level scene: how the scene is rendered
// (camera, frame, time settings) and the renders it runs.
// FIXME: least form until the render session is built: what the extension interfaces ask of a
// session - its camera, its camera frame and resolution, its frame rate and its time settings.
// No session is made yet, so a scene's session is always null.
#pragma once

#include "scene/BBox.h"

#include <cstdint>

class TObjectNode;
class TScene;
class TTimeSettings;

class TRenderSession {
public:
    /// The session of `scene`: no fixed camera or frame, no time settings.
    explicit TRenderSession(TScene* scene) : fScene(scene) {}
    TRenderSession(const TRenderSession&) = delete;
    TRenderSession& operator=(const TRenderSession&) = delete;

    /// The camera rendered through: the fixed camera, else the scene's default camera.
    TObjectNode* GetCamera() const;
    /// The frame and resolution of the render: the camera's frame for the scene's output.
    void GetCameraFrame(BBox2& frame, float& resolution) const;
    /// Frames per second of the time settings; 0 without them.
    int16_t GetFrameRate() const;
    /// The session's time settings; null without them.
    TTimeSettings* GetTimeSettings() const { return fTimeSettings; }

private:
    TScene* fScene;
    TObjectNode* fFixedCamera = nullptr;
    TTimeSettings* fTimeSettings = nullptr;
};
