// scene/TPaintShapeList.h - the shading element of masters and bounded nodes: painted shapes
// over a base shader, and how they are mapped onto the surface.
// FIXME: least form until 3D paint is built: the mapping kind, its face mask, the mapping matrix
// and axes, and the painted shapes as plain components; the base shader, the shapes' own work,
// the tokens and the shading operations come with 3D paint.
#pragma once

#include "foundation/Matrix.h"
#include "foundation/TPointerList.h"
#include "foundation/TTokenObject.h"
#include "foundation/Vector.h"
#include "scene/TAnimatableComponent.h"

#include <cstdint>

/// The face mask of a mapping kind that maps every face (kind 1: the six faces of a box).
constexpr int16_t kAllFacesMask = 63;
/// The face mask that stands for the element's own mapping matrix.
constexpr int16_t kOwnMappingMask = 64;

class TPaintShapeList : public TTokenObject, public TAnimatableComponent {
public:
    /// Default settings: the default base shader, no shapes, mapping kind unset (-1), every face,
    /// the identity mapping matrix, mapping axes z and y.
    TPaintShapeList() = default;
    TPaintShapeList(const TPaintShapeList&) = delete;
    TPaintShapeList& operator=(const TPaintShapeList&) = delete;
    /// Releases the painted shapes.
    ~TPaintShapeList() override;

    /// A new list with the same settings, for a new owner, in copy mode `mode`.
    TPaintShapeList* Clone(int16_t mode);
    /// Makes `target`'s settings equal to this list's (the painted shapes stay the target's).
    void CopySettingsTo(TPaintShapeList* target);

    /// -1 unset, 0 none, 1 to 3 painted mappings.
    int16_t GetMappingKind() const { return fMappingKind; }
    void SetMappingKind(int16_t kind) { fMappingKind = kind; }
    /// The faces the mapping covers: bits 0 to 5 for the faces of kind 1, or `kOwnMappingMask`.
    int16_t GetFaceMask() const { return fFaceMask; }
    void SetFaceMask(int16_t mask) { fFaceMask = mask; }
    /// The mapping matrix ("mapt").
    void GetMappingMatrix(Matrix3& matrix) const { matrix = fMappingMatrix; }
    /// Keeps `matrix` with its three axes (rows) normalised (an axis of length 0 stays as it is),
    /// and its inverse.
    void SetMappingMatrix(const Matrix3& matrix);
    const Matrix3& GetInverseMappingMatrix() const { return fInverseMapping; }
    /// The two mapping axes ("mapd", "mapn").
    void GetMappingAxes(Vector3& first, Vector3& second) const {
        first = fMappingAxes[0];
        second = fMappingAxes[1];
    }
    void SetMappingAxes(Vector3 first, Vector3 second) { fMappingAxes[0] = first, fMappingAxes[1] = second; }

    /// The plain values of a simple shader: a colour (0x00RRGGBB) and four values.
    struct TSimpleShaderValues {
        int32_t colour = 0, transparency = 0, reflection = 0, specular = 0, diffuse = 0;
    };
    /// Keeps the values of the simple shader to build from them.
    // FIXME: 3D paint builds the complex shader from them (reusing the current one) and makes it
    // the base shader.
    void SetSimpleShader(int32_t colour, int32_t transparency, int32_t reflection, int32_t specular,
                         int32_t diffuse) {
        fSimpleShader = {colour, transparency, reflection, specular, diffuse};
    }
    const TSimpleShaderValues& GetSimpleShader() const { return fSimpleShader; }

    /// Appends a painted shape (a `TPaintShape` of 3D paint), taking over the caller's reference.
    void AddShape(TAnimatableComponent* shape);
    int32_t GetShapeCount() const { return fShapes.Count(); }
    /// Shape `index` (1-based); null outside 1..count.
    TAnimatableComponent* GetShape(int32_t index) const {
        return static_cast<TAnimatableComponent*>(fShapes.At(index));
    }

    void DeletingDestructor(uint32_t flags) override;

private:
    int16_t fMappingKind = -1;
    int16_t fFaceMask = kAllFacesMask;
    Matrix3 fMappingMatrix;
    Matrix3 fInverseMapping;
    Vector3 fMappingAxes[2] = {{0, 0, 1}, {0, 1, 0}};
    TPointerList fShapes;
    TSimpleShaderValues fSimpleShader;
};
