// modelers/freeform/TWizardExtrusionObject.cpp - the object that waits for its modeler wizard.
#include "modelers/freeform/TWizardExtrusionObject.h"

#include "foundation/Failure.h"
#include "modelers/freeform/IconFamilies.h"
#include "scene/TObjectNode.h"

#include <atomic>

namespace {

std::atomic<TModelerWizardRunner> gRunner{nullptr};

/// Frees a node the wizard did not complete, with the master it was given.
void DiscardInstance(TObjectNode* node) {
    TMaster* master = node->GetMaster();
    node->Dispose(nullptr);
    if (master) master->Release();
}

} // namespace

TModelerWizardRunner SetModelerWizardRunner(TModelerWizardRunner runner) noexcept {
    return gRunner.exchange(runner);
}

TWizardExtrusionObject::TWizardExtrusionObject() {
    LoadIconFamily(kWizardObjectIconId, kObjectIconVariants);
}

TMaster* TWizardExtrusionObject::Clone(int16_t mode) {
    auto* copy = static_cast<TWizardExtrusionObject*>(FinishClone(new TWizardExtrusionObject, mode));
    copy->fWizardCode = fWizardCode;
    return copy;
}

void TWizardExtrusionObject::CopyFrom(int16_t mode, TWizardExtrusionObject* source) {
    if (!source || source == this) return;
    source->CopyTo(mode, this);
    fWizardCode = source->fWizardCode;
}

int16_t TWizardExtrusionObject::GetIconId() {
    return fBuilt ? kExtrusionIconId : kWizardObjectIconId;
}

TObjectNode* TWizardExtrusionObject::MakeInstance() {
    const TModelerWizardRunner runner = gRunner.load();
    if (fWizardCode == 0 || !runner) return nullptr;
    TObjectNode* node = TPrimitive::MakeInstance();
    bool completed = false;
    TFailureFrame frame;
    try {
        completed = runner(node, fWizardCode);
        frame.Remove();
    } catch (const TFailure& failure) {
        DiscardInstance(node);
        Failure(failure.Number(), failure.Message());
    }
    if (!completed) {
        DiscardInstance(node);
        return nullptr;
    }
    // The wizard built the node's own copy (or replaced it): that copy, not the prototype,
    // becomes built, so that the prototype runs the wizard again for the next instance.
    TMaster* master = node->GetMaster();
    if (auto* object = dynamic_cast<TMeshCachingPrimitive*>(master)) object->DropFacets();
    if (auto* object = dynamic_cast<TWizardExtrusionObject*>(master)) object->SetBuilt();
    return node;
}
