// shading/TMapShader.h - the image-map ("smap") and movie-map ("smov") nodes: an image or a movie
// frame laid over the element's placement rectangle, as a colour or as a value.
//
// A map node holds a shared map (TImageMap.h, TMovieMap.h) as one of its users and a texture-
// mapping record of its own, with which it samples. With the transparent key on, texels of the
// key colour (white as read from an 8-bit image) make the element transparent (f = 0), and so
// does a point that finds no pixel.
//
// Used as a scalar (by a slot that wants a value or a vector), a node replaces its map by the
// map's grey copy before its next evaluation, unless it keeps its colour; that refresh and a
// movie map's frame load are taken on demand under a lock, so that render threads may evaluate
// one node at once.
//
// Stored form, file version 4 and above: "MInf" (the node's record), the node tokens, "CMAp" {
// the map's kind 0, "MDTA" the map through the stream's shared-object table }, "whit". Below
// version 4: the node tokens, the map inline as "CMap", "whit".
//
// FIXME: painting into the map (`PaintInto`) comes with 3D paint's brushes.
#pragma once

#include "foundation/TColor.h"
#include "shading/TShaderNode.h"

#include <cstdint>

class TCriticalSection;
class TImageMap;
class TTextureMapParams;

class TMapShader : public TShaderNode {
public:
    /// "smap": no map, a record of its own with flip vertical set, key colour white as read
    /// from an 8-bit image, the key off; uses maps, scalar or colour, a flat preview.
    TMapShader();
    /// Leaves the map's users and deletes the record.
    ~TMapShader() override;

    // Map ------------------------------------------------------------------------------------------

    /// Nothing for the map the node has. Otherwise the node leaves the old map's users, keeps
    /// `map` (may be null) and joins its users, and clears its record's scale cache.
    virtual void SetMap(TImageMap* map);
    /// The map, after a pending refresh.
    TImageMap* GetMap();
    /// The node's record (never null).
    TTextureMapParams& GetParams() const { return *fParams; }
    bool HasTransparentKey() const { return fTransparentKey; }
    /// The key and the alters-opacity flag together.
    void SetTransparentKey(bool on);
    const TColor& GetKeyColor() const { return fKeyColor; }
    void SetKeyColor(const TColor& color) { fKeyColor = color; }
    bool KeepsColor() const { return fKeepColor; }
    void SetKeepColor(bool keep) { fKeepColor = keep; }
    bool IsUsedAsScalar() const { return fUsedAsScalar; }
    bool IsRefreshPending() const;

    // Shading face ------------------------------------------------------------------------------------

    /// The base invalidation and the record's scale cache.
    void Invalidate() override;
    /// The base copy, keep colour, used as scalar, the key and its colour, the map (shared); the
    /// record with `Assign` in mode 3, with `CopyTo` in the others; then `other` is invalidated.
    void CopyTo(int16_t mode, TShaderNode* other) override;
    /// Same kind, key and key colour, the same map (both have one), records with equal tiling,
    /// seam, inversion, repetitions, flips and rotation (interpolation and brightness aside).
    bool IsEqualTo(TShaderNode* other) override;
    /// Clears the channel bit and the constant byte, sets need byte 6.
    void DependsOnShElem(ShElemDependencies& dependencies) override;
    /// Whether `other` is constant.
    bool Matches(TShaderNode* other) override;
    /// The map's value at the point (1 − luminance), through a fresh pixel accessor; false,
    /// writing nothing, without a map or pixel data.
    bool GetValue(float& value, const ShadeRequest& request, PaintShapeBounds* element) override;
    /// The map's colour at the point. Without a map nothing is written (false). A point that
    /// finds no pixel data sets the element's f to 0 (false); with the key on the sample is
    /// exact and a texel of the key colour sets f to 0 too.
    bool GetColor(TColor& color, const ShadeRequest& request, PaintShapeBounds* element) override;
    /// Value kinds 1 and 4 make the node a scalar and, unless it keeps its colour, ask for a
    /// refresh to the map's grey copy; other kinds make it a colour again.
    void SetValueKind(uint32_t kind) override;

    /// "CMap" gets or sets the map (a `TImageMap*`), "cmap" sets it and turns flip vertical on,
    /// "brit" (float), "flph", "flpv" (bool) and "ndeg" (16-bit rotation) the record's fields;
    /// other keys go to the base. Setting clears the record's scale cache.
    bool GetNodeParameter(OSType key, void* value) override;
    bool SetNodeParameter(OSType key, const void* value) override;

    /// The base parameters, then the record as sub-component "MInf" (name 57).
    void DeclareParameters() override;
    /// "MInf" changed: the map's active record becomes the node's.
    void ParameterUpdated(OSType key) override;

    /// "CMAp", "CMap", "cmap", "MInf", "whit"; others to the base.
    bool ReadInstanceToken(OSType key, TStream& stream) override;
    /// See the file comment.
    void WriteInstanceTokens(TStream& stream) override;
    void DeletingDestructor(uint32_t flags) override;

protected:
    TMapShader(OSType kind, int32_t editorView);
    TShaderNode* NewSameKind() override;
    /// A new, empty map of the kind this node reads inline.
    virtual TImageMap* NewInlineMap();
    /// Replaces the node's record (taking it) and tells the animation.
    void ReplaceParams(TTextureMapParams* params);

private:
    void RefreshIfPending();
    /// Reads an inline map and sets it; the node's record becomes a copy of the map's active
    /// one when that is not the node's.
    void ReadInlineMap(TStream& stream);
    void ReadMapReference(TStream& stream);

    TImageMap* fMap = nullptr;
    TTextureMapParams* fParams;
    bool fKeepColor = false;
    bool fUsedAsScalar = false;
    bool fTransparentKey = false;
    TColor fKeyColor;
    uint8_t fRefreshPending = 0;
    TCriticalSection* fLock;
};

class TMovieMapShader final : public TMapShader {
public:
    /// "smov": as the map node, frame -1.
    TMovieMapShader();

    /// Only a movie map or null: another map raises -1 and leaves the node as it was. Then, with
    /// a map, the node takes the map's current frame (also when the map is the one it has).
    void SetMap(TImageMap* map) override;
    /// The node's frame.
    int32_t GetFrame() const;
    /// Stores the frame and announces "MTIM" when it changed.
    void SetFrame(int32_t frame);

    /// With a map: the node takes the map's frame, sets the map's frame to its own, then
    /// evaluates as the map node.
    bool GetValue(float& value, const ShadeRequest& request, PaintShapeBounds* element) override;
    bool GetColor(TColor& color, const ShadeRequest& request, PaintShapeBounds* element) override;
    bool ShadeBump(Vector3& bump, const ShadeRequest& request, PaintShapeBounds* element) override;
    /// The map node's invalidation, then the map again (the node takes its frame).
    void Invalidate() override;
    /// The map node's copy; then in mode 2 the copy's animation is switched on and keyed over
    /// the movie, in mode 3 the frame goes through the setter, in other modes it is copied.
    void CopyTo(int16_t mode, TShaderNode* other) override;

    /// The map node's parameters, then "MTIM" ('long', name 20).
    void DeclareParameters() override;
    /// "MTIM" changed: the map's frame becomes the node's.
    void ParameterUpdated(OSType key) override;
    void DeletingDestructor(uint32_t flags) override;

protected:
    TShaderNode* NewSameKind() override;
    TImageMap* NewInlineMap() override;

private:
    /// The map again, then the map's frame to the node's.
    void FollowMap();

    int32_t fFrame = -1;
};
