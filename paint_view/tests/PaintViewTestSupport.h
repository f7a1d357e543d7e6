// paint_view/tests/PaintViewTestSupport.h - the test view of the paint view's tests and bench: a
// square 3D view whose orthographic camera looks straight down from (0, 0, 100), over surfaces
// with analytic UV spaces (a plane and a sphere), and an overlay drawer that keeps each point.
#pragma once

#include "foundation/Failure.h"
#include "interfaces/LineDrawerInterface.h"
#include "scene/TCameraComponent.h"
#include "scene/TCameraNode.h"
#include "scene/TObjectNode.h"
#include "scene_view/EVView.h"
#include "scene_view/tests/EVViewTestSupport.h"
#include "scene_view/tests/ViewTestCameras.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace paint_view_test {

/// An object whose surface is given by a function of (u, v) in UV space 0 (the only one with a
/// record): each located point and each record fetch is counted, the last located UV kept. A
/// fetch raises `fetchFailure` and a location `locateFailure` when set.
class SurfaceObject : public TObjectNode {
public:
    explicit SurfaceObject(UVSpaceRecord space) : fSpace(space) {}
    TTreeItem* Clone(int32_t, TMasterMap*) override { return nullptr; }
    using TObjectNode::Clone;
    void Dispose(TPointerList*) override { delete this; }
    int32_t GetIconId() override { return 0; }
    OSType GetEditorKind() override { return 0; }
    int32_t GetSubtype() override { return kPrimitiveInstanceSubtype; }
    void GetBoundingBox(BBox3& box, int32_t) override { box = {{-1, -1, -1}, {1, 1, 1}}; }
    void DeletingDestructor(uint32_t flags) override {
        if (flags & 1)
            delete this;
        else
            this->~SurfaceObject();
    }

    void GetUVSpace(int32_t index, void* out) override {
        ++fetches;
        if (fetchFailure) Failure(fetchFailure);
        auto& record = *static_cast<UVSpaceRecord*>(out);
        if (index == 0) {
            record = fSpace;
        } else {
            record = {};
            record.id = -1;
        }
    }
    bool LocateSurfacePoint(const TSurfaceRequest& request, Vector3& point, Vector3*) override {
        ++located;
        lastUV = request.uv;
        if (locateFailure) Failure(locateFailure);
        return request.uvSpace == 0 && Locate(request.uv, point);
    }

    /// The global point of `uv`; false where the surface does not answer.
    virtual bool Locate(Vector2 uv, Vector3& point) const = 0;
    void SetSpace(const UVSpaceRecord& space) { fSpace = space; }

    int fetches = 0;
    int located = 0;
    Vector2 lastUV{-9, -9};
    int16_t fetchFailure = 0;
    int16_t locateFailure = 0;

protected:
    UVSpaceRecord fSpace;
};

/// The unit UV square laid flat at z = 0 as a square of `size` units centred on the origin; UV
/// points outside the square are not on it.
class PlaneObject final : public SurfaceObject {
public:
    explicit PlaneObject(float size) : SurfaceObject({0, {0, 0}, {1, 1}, 0, 0}), fSize(size) {}
    bool Locate(Vector2 uv, Vector3& point) const override {
        if (uv.x < 0 || uv.x > 1 || uv.y < 0 || uv.y > 1) return false;
        point = {fSize * (uv.x - 0.5f), fSize * (uv.y - 0.5f), 0};
        return true;
    }

private:
    float fSize;
};

/// A sphere of `radius` about the origin, u the longitude (wrapping, 0 to 1) and v the latitude
/// from the bottom pole (0) to the top (1). Only the upper half faces the camera: below the
/// equator a point is not located, as a ray from the camera would hit the upper half first.
class SphereObject final : public SurfaceObject {
public:
    explicit SphereObject(float radius) : SurfaceObject({0, {0, 0}, {1, 1}, 1, 0}), fRadius(radius) {}
    bool Locate(Vector2 uv, Vector3& point) const override {
        if (uv.y < 0.5f || uv.y > 1) return false;
        const double longitude = 2 * std::numbers::pi * uv.x, latitude = std::numbers::pi * (uv.y - 0.5);
        point = {float(fRadius * std::cos(latitude) * std::cos(longitude)),
                 float(fRadius * std::cos(latitude) * std::sin(longitude)),
                 float(fRadius * std::sin(latitude))};
        return true;
    }

private:
    float fRadius;
};

/// A view (64 x 64 unless told) over the world's scene with an orthographic camera at
/// (0, 0, 100) looking down -Z: a global point (x, y, z) shows on the camera plane at (x, y),
/// depth 100 - z, one unit a pixel.
class TestView {
public:
    explicit TestView(int32_t size = 64) {
        fView = fWorld.NewView(size, size);
        auto* component = new TCameraComponent;
        component->SetPlugInObject(static_cast<ICameraMain*>(new view_camera_test::OrthoCamera));
        fCamera = new TCameraNode;
        fCamera->SetCameraComponent(component);
        component->Release();
        TTreeItem::InsertChild(fWorld.Scene().GetTreeRoot(), fCamera);
        fCamera->SetPosition({0, 0, 100});
        fView->SetCamera(fCamera);
    }
    /// Puts `object` in the scene (the scene owns it) and answers it.
    template <typename Object>
    Object* Add(Object* object) {
        TTreeItem::InsertChild(fWorld.Scene().GetTreeRoot(), object);
        return object;
    }
    EVView& View() { return *fView; }

private:
    evview_test::TViewWorld fWorld;
    EVView* fView = nullptr;
    TCameraNode* fCamera = nullptr;
};

/// An overlay drawer that keeps its calls: each move or line with its point and depth.
class PointSink final : public ILineDrawer {
public:
    struct Stroke {
        bool line; // false: a move, which starts a piece
        Vector3 point;
    };

    HRESULT QueryInterface(const IID&, void** object) override {
        if (object) *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT SetPenWidth(float width) override {
        penWidth = width;
        return S_OK;
    }
    HRESULT SetColor(int32_t, float red, float green, float blue, float) override {
        color = {red, green, blue};
        return S_OK;
    }
    HRESULT SetTransform(const Vector2*, const Vector2*) override { return S_OK; }
    HRESULT MoveTo(const Vector3* point) override {
        strokes.push_back({false, *point});
        return S_OK;
    }
    HRESULT LineTo(const Vector3* point) override {
        strokes.push_back({true, *point});
        return S_OK;
    }
    HRESULT DrawMarker(uint32_t) override { return S_OK; }

    int Count(bool line) const {
        int n = 0;
        for (const Stroke& s : strokes) n += s.line == line;
        return n;
    }

    std::vector<Stroke> strokes;
    float penWidth = 0;
    Vector3 color{-1, -1, -1};
};

} // namespace paint_view_test
