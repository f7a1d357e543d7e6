// rendering/TRenderSession.cpp
#include "rendering/TRenderSession.h"

#include "scene/TScene.h"
#include "scene/TTimeSettings.h"

// FIXME: least form until the render session is built.
TObjectNode* TRenderSession::GetCamera() const {
    return fFixedCamera ? fFixedCamera : fScene->GetDefaultCamera();
}

void TRenderSession::GetCameraFrame(BBox2& frame, float& resolution) const {
    fScene->GetDefaultCameraFrameRect(frame);
    resolution = fScene->GetResolution();
}

int16_t TRenderSession::GetFrameRate() const {
    return fTimeSettings ? fTimeSettings->GetFrameRate() : 0;
}
