// draw2d/TGraphicsStateSink.h - the base of the sinks that draw to a device: group state, the
// counters of compound paths and clip groups, the current path, hit testing and the mapping
// between user and device coordinates.
//
// Device = user x scale + origin on each axis (a uniform scale, origin in device pixels). Each
// group saves the fill mode, element count and clip depth of its parent and gives them back when
// it ends; a fill mode of 3 (feedback drawn straight to the target) is inherited by every nested
// group. The counters follow the stream: the element count counts the paths and groups completed
// in the current group, the clip depth is 1 directly inside a clip group and grows by one per
// group nested deeper, the compound depth is 1 in the outermost compound group and the compound
// path count starts at 1 there and counts every path completed inside it. Main thread only.
#pragma once

#include "draw2d/TDrawFillMode.h"
#include "draw2d/TDrawStyle.h"
#include "draw2d/TPathCollector.h"

#include "foundation/Rect16.h"

#include <cstdint>
#include <vector>

class TGraphicsStateSink : public TPathCollector {
public:
    /// What a group saves of its parent.
    struct SavedState {
        TDrawFillMode fillMode;
        int32_t elementCount = 0;
        int32_t clipDepth = 0;
    };

    /// Scale 1, origin (0, 0), no saved state, the default fill mode.
    TGraphicsStateSink();
    ~TGraphicsStateSink() override;

    /// Element count, clip depth, compound depth and compound path count become 0.
    void BeginPicture(const TDrawBounds& bounds) override;
    /// Saves the parent's state, then the collector's `BeginGroup`; the group's fill mode becomes
    /// current (a current mode of 3 stays 3); a clip depth that is not 0 and a compound depth
    /// that is not 0 grow by 1; the element count becomes 0. A compound path (type 1) outside
    /// any compound group starts compound depth and path count at 1; a clip group (type 2) sets
    /// the clip depth to 1.
    void BeginGroup(const TDrawFillMode& mode) override;
    /// The collector's `BeginPath`; the point becomes start and current point, the style the
    /// path style.
    void BeginPath(const Vector2& start, const TDrawStyle& style) override;
    /// The collector's, then the end point becomes the current point.
    void LineTo(const Vector2& end) override;
    void QuadTo(const Vector2& control, const Vector2& end) override;
    void CurveTo(const Vector2& control1, const Vector2& control2, const Vector2& end) override;
    /// Counts the path (element count and compound path count + 1), then the collector's.
    void EndPath() override;
    /// A compound depth that is not 0 drops by 1 (at 0 the compound path count becomes 0); the
    /// parent's state comes back (the defaults when the outermost group ends); the group counts
    /// as an element of its parent; then the collector's `EndGroup`.
    void EndGroup() override;
    /// Hit testing on at device pixel (h, v), nothing found yet.
    void BeginHitTest(int16_t h, int16_t v) override;
    /// Hit testing off; whether a path drawn meanwhile covered the pixel.
    bool EndHitTest() override;
    /// `DeviceToUser` of (h, v).
    void DevicePointToUser(Vector2& user, int16_t h, int16_t v) override;
    /// `UserToDevice`, each coordinate truncated toward zero and clamped to +-32767
    /// (`TruncateToDevice`).
    void UserPointToDevice(int16_t& h, int16_t& v, const Vector2& user) override;

    // Operations added to the sink's, in slot order -----------------------------------------------

    /// Multiplies scale and origin by the factor: a zoom about device point (0, 0).
    virtual void Scale(float factor);
    /// Zooms by the factor keeping the user point under device (h, v) in view: (dh, dv) is how
    /// far that point moved on the device (truncated to 16 bits), the scroll that puts it back
    /// under the cursor.
    virtual void ZoomAbout(float factor, int16_t h, int16_t v, int16_t& dh, int16_t& dv);
    /// x * scale + origin h, y * scale + origin v.
    virtual void UserToDevice(const Vector2& user, Vector2& device);
    /// (x - origin h) / scale, (y - origin v) / scale.
    virtual void DeviceToUser(const Vector2& device, Vector2& user);

    // Accessors ------------------------------------------------------------------------------------

    void SetScale(float scale) { fScale = scale; }
    float GetScale() const { return fScale; }
    void SetOrigin(float h, float v) {
        fOriginH = h;
        fOriginV = v;
    }
    float GetOriginH() const { return fOriginH; }
    float GetOriginV() const { return fOriginV; }

    const TDrawFillMode& GetCurrentFillMode() const { return fFillMode; }
    int32_t GetElementCount() const { return fElementCount; }
    int32_t GetClipDepth() const { return fClipDepth; }
    int32_t GetCompoundDepth() const { return fCompoundDepth; }
    int32_t GetCompoundPathCount() const { return fCompoundPathCount; }
    /// The number of groups open.
    int32_t CountSavedStates() const { return int32_t(fStates.size()); }
    bool IsHitTesting() const { return fHitTesting != 0; }
    Point16 GetHitPoint() const { return {fHitH, fHitV}; }
    const Vector2& GetPathStart() const { return fPathStart; }
    const Vector2& GetCurrentPoint() const { return fCurrentPoint; }
    const TDrawStyle& GetPathStyle() const { return fPathStyle; }

protected:
    /// Called by a rasteriser when a path drawn while hit testing covers the hit point.
    void SetHitFound() { fHitFound = 1; }

private:
    float fScale = 1;
    float fOriginH = 0, fOriginV = 0;
    uint8_t fHitTesting = 0;
    int16_t fHitH = 0, fHitV = 0;
    uint8_t fHitFound = 0;
    std::vector<SavedState> fStates;
    TDrawFillMode fFillMode;
    int32_t fElementCount = 0;
    int32_t fClipDepth = 0;
    Vector2 fPathStart;
    Vector2 fCurrentPoint;
    TDrawStyle fPathStyle;
    int32_t fCompoundDepth = 0;
    int32_t fCompoundPathCount = 0;
};
