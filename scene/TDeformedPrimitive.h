// scene/TDeformedPrimitive.h - the deformed copies of a primitive: instances with equal deformer
// chains share one copy of the master's facets passed through the chain.
//
// The source primitive keeps its copies in its deformed-copies list (one reference each); each
// copy keeps the instance nodes that use it and is released when the last one leaves. A copy has
// its own facet cache, so render workers read it like any primitive. Copies are made and released
// on the main thread.
#pragma once

#include "foundation/TPointerList.h"
#include "foundation/Vector.h"
#include "interfaces/BBox.h"
#include "scene/TPrimitive.h"

#include <memory>

class TDeformerChain;
class TSceneNode;

class TDeformedPrimitive final : public TPrimitive {
public:
    /// A copy of `source` (not owned) deformed by `chain` (owned) for instances of scale
    /// `scale`: the source's fidelity, the deformed box computed (and, when the source has a box
    /// interface, handed to it scaled).
    TDeformedPrimitive(TPrimitive* source, TDeformerChain* chain, Vector3 scale);
    /// Destroys the chain and the cached UV spaces.
    ~TDeformedPrimitive() override;

    // Master and primitive -------------------------------------------------------------------
    /// Copies are never copied: -1.
    TMaster* Clone(int16_t mode) override;
    /// -1.
    void CopyTo(int16_t mode, TMaster* target) override;
    /// Copies are never shown: -1.
    int16_t GetIconId() override;
    /// The source's.
    void Prepare() override;
    /// The deformed box.
    void GetBoundingBox(BBox3& box) override;
    /// False.
    bool HasOwnShading() override;
    /// The source's answer.
    bool HasBoxInterface() override;
    /// The primitive's, then the deformed box is computed again.
    void DropFacets() override;
    /// For index >= 0 a copy of the source's record, made on first use and kept; for a negative
    /// index id 0 and no wrapping (the range as `space` held it).
    void GetUVSpace(int32_t index, UVSpaceRecord& space) override;
    /// The source's answers.
    int32_t GetNbrUVSpace() override;
    void GetTessellationLevel(float& tolerance) override;
    /// The source's facets at the chain's tolerance for `tolerance`, deformed by the chain.
    void TessellateAtTolerance(float tolerance, MeshRecord& mesh) override;
    void DeletingDestructor(uint32_t flags) override;

    // Copy -----------------------------------------------------------------------------------
    TPrimitive* GetSource() const { return fSource; }
    const TDeformerChain& GetChain() const { return *fChain; }
    Vector3 GetScale() const { return fScale; }
    /// The primitive-instance nodes using this copy (not owned).
    const TPointerList& GetUsers() const { return fUsers; }
    void AddUser(TSceneNode* node) { fUsers.Append(node); }
    /// Takes `node` off the users (nothing when it is not one).
    void RemoveUser(TSceneNode* node) { fUsers.Remove(node); }

private:
    void ComputeDeformedBox();

    TPointerList fUsers;
    TPrimitive* fSource;
    std::unique_ptr<TDeformerChain> fChain;
    /// Entry i + 1: the copy of the source's UV space i (`UVSpaceRecord*`, owned), or null.
    TPointerList fUVSpaces;
    Vector3 fScale;
    BBox3 fBox;
};

/// The copy `node` is to use: the copy of `source` whose chain equals `chain` and whose scale
/// equals the node's (its axis scale times its uniform scale when the source has a box interface,
/// else (1, 1, 1)), or a new one appended to the source's copies. The node leaves every other
/// copy, and a copy left without users is released. Takes `chain` (destroyed when an existing
/// copy is used). Two matching copies raise -1. Main thread.
TPrimitive* FindOrMakeDeformedCopy(TPrimitive* source, TDeformerChain* chain, TSceneNode* node);
