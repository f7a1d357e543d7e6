// scene/TViewState.h - the saved state of a 3D view or modeler view: camera, zoom, planes,
// visible rectangle and working box, read and written as a token block by those views.
#pragma once

#include "foundation/Rect32.h"
#include "foundation/TString.h"
#include "foundation/TTokenObject.h"
#include "interfaces/BBox.h"

#include <cstdint>
#include <memory>

class TTransform;

class TViewState : public TTokenObject {
public:
    /// Camera position, shown levels, zoom and planes -1; no camera name; no working box; an
    /// empty visible rectangle.
    TViewState();
    ~TViewState() override;
    TViewState(const TViewState&) = delete;
    TViewState& operator=(const TViewState&) = delete;

    /// Records the working box and a copy of its transform.
    void SetWorkingBox(const BBox3& box, const TTransform& transform);
    /// Copies the working box and its transform out when recorded (a working box read without
    /// transform has the identity); answers whether one is recorded.
    bool GetWorkingBox(BBox3& box, TTransform& transform) const;
    bool HasWorkingBox() const { return fWorkingBoxRecorded != 0; }

    int32_t GetCameraPosition() const { return fCameraPosition; }
    void SetCameraPosition(int32_t position) { fCameraPosition = position; }
    int32_t GetShownLevels() const { return fShownLevels; }
    void SetShownLevels(int32_t levels) { fShownLevels = levels; }
    int32_t GetZoom() const { return fZoom; }
    void SetZoom(int32_t zoom) { fZoom = zoom; }
    const TString255& GetCameraName() const { return fCameraName; }
    void SetCameraName(const TString& name) { fCameraName = name; }
    int32_t GetPlanes() const { return fPlanes; }
    void SetPlanes(int32_t planes) { fPlanes = planes; }
    const Rect32& GetVisibleRect() const { return fVisibleRect; }
    void SetVisibleRect(const Rect32& rect) { fVisibleRect = rect; }

    /// 'CaNm' a string; 'CaPo', 'Plns', 'ShLv', 'Zoom' integers; 'VisR' four integers (top,
    /// left, bottom, right); 'WBxm' and 'WBxM' three reals each (either records the working
    /// box); 'WMat' the working box's transform as 16 reals. Other keys go to the base.
    bool ReadToken(OSType key, TStream& stream) override;
    /// 'CaPo', 'CaNm', 'ShLv', 'Zoom', 'Plns'; with a recorded working box and its transform
    /// 'WBxm', 'WBxM', 'WMat'; 'VisR' unless the rectangle is empty.
    void WriteTokens(TStream& stream) override;

private:
    TTransform& MakeTransform();

    int32_t fCameraPosition = -1;
    int32_t fShownLevels = -1;
    int32_t fZoom = -1;
    TString255 fCameraName;
    BBox3 fWorkingBox;
    std::unique_ptr<TTransform> fWorkingBoxTransform;
    uint8_t fWorkingBoxRecorded = 0;
    int32_t fPlanes = -1;
    Rect32 fVisibleRect;
};
