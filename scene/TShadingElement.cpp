// scene/TShadingElement.cpp
#include "scene/TShadingElement.h"

#include "foundation/Failure.h"
#include "foundation/TokenText.h"
#include "interfaces/FacetRecord.h"

#include <atomic>

namespace {

/// The element of programs without the paint library: it reads and writes the mapping kind
/// ('mapk', written once set) and skips the rest of a painted-shape list's block.
class TPlainShadingElement final : public TShadingElement {
public:
    TShadingElement* Clone(int16_t mode) override {
        auto* copy = new TPlainShadingElement;
        CopyAnimationTo(mode, copy);
        copy->fKind = fKind;
        return copy;
    }
    void CopySettingsTo(TShadingElement* other) override { other->SetMappingKind(fKind); }
    int32_t GetMappingKind() const override { return fKind; }
    void SetMappingKind(int32_t kind) override { fKind = kind; }

    bool ReadToken(OSType key, TStream& stream) override {
        if (key != 'mapk') return TTokenObject::ReadToken(key, stream);
        fKind = ReadIntToken(stream);
        return true;
    }
    // An unset kind writes an empty block, which reads back as unset.
    void WriteTokens(TStream& stream) override {
        if (fKind != -1) WriteIntToken(stream, 'mapk', fKind);
    }
    void DeletingDestructor(uint32_t flags) override {
        if (flags & 1)
            delete this;
        else
            this->~TPlainShadingElement();
    }

private:
    int32_t fKind = -1;
};

std::atomic<ShadingElementMaker> gMaker{nullptr};

} // namespace

void TShadingElement::GetUVRange(UVSpaceRecord&) const {}

bool TShadingElement::MapPosition(Vector3, Vector2&) const {
    return false;
}

bool TShadingElement::UVToRay(Vector2, Vector3&, Vector3&, int16_t&) const {
    return false;
}

int16_t TShadingElement::ChooseFace(Vector3) const {
    return -1;
}

void TShadingElement::ShadeSurfacePoint(void*, TShadingElement*, const TShadingSummary&, UVSpaceLookup, void*) {}

void InstallShadingElementMaker(ShadingElementMaker maker) {
    gMaker.store(maker);
}

TShadingElement* NewShadingElement() {
    if (ShadingElementMaker maker = gMaker.load()) return maker();
    return new TPlainShadingElement;
}
