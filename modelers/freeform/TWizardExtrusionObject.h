// modelers/freeform/TWizardExtrusionObject.h - an extrusion object that stands for a modeler
// wizard of the family 'mdlr' until an instance of it is made: the instance's own copy is then
// built by the wizard, and from then on it is an ordinary extrusion object.
//
// The wizard itself lies above the object model (the modeler windows run it): they lend it
// through `SetModelerWizardRunner` at start-up, as the icon loading is lent.
#pragma once

#include "modelers/freeform/TExtrusionObject.h"

#include <cstdint>

class TObjectNode;

/// The icon family of an object still waiting for its wizard.
constexpr int16_t kWizardObjectIconId = 5018;

/// Runs the modeler wizard `code` on `node` (whose master is the object to build); answers
/// whether the wizard completed. Raises what the build raises.
using TModelerWizardRunner = bool (*)(TObjectNode* node, uint32_t code);

/// Installs the runner (null removes it) and answers the previous one. At start-up.
TModelerWizardRunner SetModelerWizardRunner(TModelerWizardRunner runner) noexcept;

class TWizardExtrusionObject : public TExtrusionObject {
public:
    /// The extrusion object's construction, icon family 5018 loaded, no wizard, not built.
    TWizardExtrusionObject();

    /// The wizard's kind in the category 'mdlr'; 0 for none.
    void SetWizardCode(uint32_t code) { fWizardCode = code; }
    uint32_t GetWizardCode() const { return fWizardCode; }
    /// Whether a wizard has built the object.
    bool IsBuilt() const { return fBuilt != 0; }
    /// Marks the object built (its icon becomes the extrusion's).
    void SetBuilt() { fBuilt = 1; }

    // Master -----------------------------------------------------------------------------------
    /// A new object with the extrusion's copy and the same wizard code.
    TMaster* Clone(int16_t mode) override;
    /// The extrusion's copy and the wizard code from `source`, unless it is this object.
    void CopyFrom(int16_t mode, TWizardExtrusionObject* source);
    /// 5005 once built, 5018 while waiting.
    int16_t GetIconId() override;
    /// False: the wizard, not a modeler, makes the object.
    bool CanEdit() override { return false; }
    /// Null without a wizard code or runner. Otherwise the primitive's instance (a node holding
    /// a clone of this object) is handed to the wizard; when it completes the node's master is
    /// marked mesh-dirty and, while it is still a wizard object, built, and the node is the
    /// answer; otherwise the node and its master are released and the answer is null.
    TObjectNode* MakeInstance() override;
    /// False: the object has no parameter view of its own.
    bool HasParameterView() override { return false; }

private:
    uint32_t fWizardCode = 0;
    uint8_t fBuilt = 0;
};
