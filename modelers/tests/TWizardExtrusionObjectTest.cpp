// The wizard object: its waiting and built states, its copies, and the instance made by running
// its wizard on a node of its own (the wizard itself is a scripted stand-in here).
#include "modelers/freeform/TWizardExtrusionObject.h"

#include "foundation/tests/support/ExpectFailure.h"
#include "modelers/freeform/TTextObject3D.h"
#include "scene/TObjectNode.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace TWizardExtrusionObjectTestFile {

namespace {

struct Released {
    void operator()(TMaster* master) const { master->Release(); }
};
using WizardPtr = std::unique_ptr<TWizardExtrusionObject, Released>;

constexpr uint32_t kCode = 'poly';

/// What the installed wizard does with the node and code it is given.
std::function<bool(TObjectNode*, uint32_t)> gWizard;
int gRuns = 0;

bool RunScriptedWizard(TObjectNode* node, uint32_t code) {
    ++gRuns;
    return gWizard(node, code);
}

/// Installs the scripted wizard for its life.
class ScriptedWizard {
public:
    explicit ScriptedWizard(std::function<bool(TObjectNode*, uint32_t)> wizard)
        : fPrevious(SetModelerWizardRunner(&RunScriptedWizard)) {
        gWizard = std::move(wizard);
        gRuns = 0;
    }
    ~ScriptedWizard() {
        SetModelerWizardRunner(fPrevious);
        gWizard = nullptr;
    }
    ScriptedWizard(const ScriptedWizard&) = delete;
    ScriptedWizard& operator=(const ScriptedWizard&) = delete;

private:
    TModelerWizardRunner fPrevious;
};

WizardPtr NewPrototype(uint32_t code = kCode) {
    WizardPtr object(new TWizardExtrusionObject);
    object->SetWizardCode(code);
    return object;
}

/// Frees an instance the object made, with its master.
void Discard(TObjectNode* node) {
    TMaster* master = node->GetMaster();
    node->Dispose(nullptr);
    master->Release();
}

} // namespace

TEST(TWizardExtrusionObject, WaitsWithItsOwnIconAndIsNeitherEditableNorGivenAParameterView) {
    WizardPtr object = NewPrototype();
    EXPECT_EQ(5018, object->GetIconId());
    EXPECT_FALSE(object->IsBuilt());
    EXPECT_FALSE(object->CanEdit());
    EXPECT_FALSE(object->HasParameterView());
    EXPECT_EQ('ex  ', object->GetTokenKey());
    object->SetBuilt();
    EXPECT_EQ(5005, object->GetIconId());
}

TEST(TWizardExtrusionObject, CopiesKeepTheWizardCodeAndWaitAgain) {
    WizardPtr object = NewPrototype();
    object->SetBuilt();
    WizardPtr clone(dynamic_cast<TWizardExtrusionObject*>(object->Clone(0)));
    ASSERT_NE(nullptr, clone);
    EXPECT_EQ(kCode, clone->GetWizardCode());
    EXPECT_FALSE(clone->IsBuilt());

    WizardPtr target = NewPrototype('othr');
    target->CopyFrom(0, object.get());
    EXPECT_EQ(kCode, target->GetWizardCode());
    target->CopyFrom(0, target.get()); // from itself: nothing changes
    EXPECT_EQ(kCode, target->GetWizardCode());
}

TEST(TWizardExtrusionObject, NoInstanceWithoutAWizardCodeOrWithoutTheRunner) {
    {
        ScriptedWizard wizard([](TObjectNode*, uint32_t) { return true; });
        EXPECT_EQ(nullptr, NewPrototype(0)->MakeInstance());
        EXPECT_EQ(0, gRuns);
    }
    const TModelerWizardRunner previous = SetModelerWizardRunner(nullptr);
    EXPECT_EQ(nullptr, NewPrototype()->MakeInstance());
    SetModelerWizardRunner(previous);
}

// The wizard builds the node's own copy; that copy becomes built with its mesh to be made
// again, and the prototype waits for the next insertion.
TEST(TWizardExtrusionObject, ACompletedWizardLeavesTheNodesCopyBuiltAndThePrototypeWaiting) {
    WizardPtr prototype = NewPrototype();
    TMaster* built = nullptr;
    ScriptedWizard wizard([&](TObjectNode* node, uint32_t code) {
        EXPECT_EQ(kCode, code);
        auto* object = dynamic_cast<TWizardExtrusionObject*>(node->GetMaster());
        EXPECT_NE(nullptr, object);
        EXPECT_NE(prototype.get(), object);
        if (object) {
            EXPECT_EQ(kCode, object->GetWizardCode());
            object->EnsureMesh(); // as a build that looked at its geometry would
            EXPECT_FALSE(object->IsMeshDirty());
        }
        built = object;
        return true;
    });
    TObjectNode* node = prototype->MakeInstance();
    ASSERT_NE(nullptr, node);
    EXPECT_EQ(1, gRuns);
    ASSERT_EQ(built, node->GetMaster());
    auto* object = static_cast<TWizardExtrusionObject*>(built);
    EXPECT_TRUE(object->IsBuilt());
    EXPECT_EQ(5005, object->GetIconId());
    EXPECT_EQ(5005, node->GetIconId());
    EXPECT_TRUE(object->IsMeshDirty());
    EXPECT_FALSE(prototype->IsBuilt());
    EXPECT_EQ(5018, prototype->GetIconId());
    EXPECT_EQ(0, prototype->GetInstances().Count());
    Discard(node);
}

// A wizard that replaced the node's master (by 3D text) leaves that master as it is.
TEST(TWizardExtrusionObject, AMasterTheWizardReplacedIsKept) {
    WizardPtr prototype = NewPrototype();
    ScriptedWizard wizard([](TObjectNode* node, uint32_t) {
        TMaster* old = node->GetMaster();
        node->SetMaster(new TTextObject3D);
        old->Release();
        return true;
    });
    TObjectNode* node = prototype->MakeInstance();
    ASSERT_NE(nullptr, node);
    EXPECT_NE(nullptr, dynamic_cast<TTextObject3D*>(node->GetMaster()));
    EXPECT_EQ(5016, node->GetIconId());
    EXPECT_FALSE(prototype->IsBuilt());
    Discard(node);
}

// A cancelled or failing wizard leaves no node and no copy behind (the leak check sees them).
TEST(TWizardExtrusionObject, ACancelledOrFailingWizardLeavesNothing) {
    WizardPtr prototype = NewPrototype();
    {
        ScriptedWizard wizard([](TObjectNode*, uint32_t) { return false; });
        EXPECT_EQ(nullptr, prototype->MakeInstance());
        EXPECT_EQ(1, gRuns);
    }
    {
        ScriptedWizard wizard([](TObjectNode*, uint32_t) -> bool {
            Failure(-5);
            return true;
        });
        TObjectNode* node = nullptr;
        EXPECT_FAILURE(node = prototype->MakeInstance(), -5);
        EXPECT_EQ(nullptr, node);
    }
    EXPECT_EQ(0, prototype->GetInstances().Count());
    EXPECT_EQ(5018, prototype->GetIconId());
}

} // namespace TWizardExtrusionObjectTestFile
