// shading/ShaderComponents.cpp
#include "shading/ShaderComponents.h"

#include "components/TComponentRegistry.h"
#include "foundation/Failure.h"
#include "foundation/ResourceFile.h"
#include "foundation/TString.h"
#include "shading/ShaderOperators.h"
#include "shading/TCompositeShaderNode.h"
#include "shading/TExternalShaderNode.h"
#include "shading/TMapShader.h"
#include "shading/TValueShader.h"

namespace {

/// Family names (item 8 is the shaders'), component names and categories.
constexpr int16_t kFamilyNamesList = 5110;
constexpr int16_t kShaderFamilyNameItem = 8;
constexpr int16_t kCategoryList = 9919;
constexpr int16_t kNodeNameList = 9920;
constexpr int16_t kWholeShaderNameList = 9923;

// Gives each node class a plain function whose address fits the creator column of the table below.
// The component info is not used, so a node class needs nothing but a default constructor.
template <class Node>
TExternalComponent* CreateNode(TComponentInfo*) {
    return new Node;
}

// One row of the registration table. Names are held as string list positions and looked up only at
// registration, so the resource lists and these numbers must change together.
struct BuiltInShader {
    OSType id;
    int16_t nameList;
    // Follows the order of the string list, not of the table: 'smov' stands right after 'smap' but
    // takes item 8.
    int16_t nameItem;
    int16_t categoryItem;
    ComponentCreator creator;
};

// In the order of registration.
const BuiltInShader kBuiltInShaders[] = {
    {'scmp', kWholeShaderNameList, 1, 4, &CreateNode<TComplexShader>},
    {'sgmx', kWholeShaderNameList, 2, 4, &CreateNode<TGlobalMixerShader>},
    {'sval', kNodeNameList, 1, 1, &CreateNode<TValueShader>},
    {'sclr', kNodeNameList, 2, 1, &CreateNode<TPlainColorShader>},
    {'smap', kNodeNameList, 3, 1, &CreateNode<TMapShader>},
    {'smov', kNodeNameList, 8, 1, &CreateNode<TMovieMapShader>},
    {'smix', kNodeNameList, 4, 2, &CreateNode<TMixerShader>},
    {'sadd', kNodeNameList, 5, 2, &CreateNode<TAddShader>},
    {'smul', kNodeNameList, 6, 2, &CreateNode<TMultiplyShader>},
    {'smin', kNodeNameList, 7, 2, &CreateNode<TSubtractShader>},
};

/// Releases a node on every exit unless it is handed out.
class HeldNode {
public:
    // Takes over the reference the caller already holds and adds none.
    explicit HeldNode(TShaderNode* node) : fNode(node) {}
    ~HeldNode() {
        if (fNode) fNode->Release();
    }
    HeldNode(const HeldNode&) = delete;
    HeldNode& operator=(const HeldNode&) = delete;
    // Gives up the hold without dropping the reference, unlike the node's own Release. The
    // destructor then finds null and does nothing.
    TShaderNode* Release() {
        TShaderNode* node = fNode;
        fNode = nullptr;
        return node;
    }

private:
    TShaderNode* fNode;
};

/// Puts a new value node of `value` into slot `index` of `shader`.
void PutValue(TComplexShader& shader, int32_t index, float value) {
    // The unchecked cast relies on the table pairing 'sval' with TValueShader.
    auto* node = static_cast<TValueShader*>(NewShaderNode('sval'));
    node->SetValue(value);
    TShaderNode* slot = node;
    shader.SetSubNode(index, slot, false);
}

// The formula editor sits above the component views, which sit above shading: the program lends
// its registration.
void (*gFormulaClassRegistrar)() = nullptr;
// The shader editor's views sit above shading too.
void (*gShaderViewClassRegistrar)() = nullptr;

} // namespace

// Has to run before RegisterShaderComponents, the one place that reads the pointer; a registrar
// lent later is not called.
void SetFormulaClassRegistrar(void (*registrar)()) {
    gFormulaClassRegistrar = registrar;
}

void SetShaderViewClassRegistrar(void (*registrar)()) {
    gShaderViewClassRegistrar = registrar;
}

void RegisterShaderViewClasses() {
    if (gShaderViewClassRegistrar) gShaderViewClassRegistrar();
}

void RegisterShaderComponents(TComponentRegistry& registry) {
    // The editor's registration also makes and deletes one plug-in shader view.
    RegisterShaderViewClasses();
    if (gFormulaClassRegistrar) gFormulaClassRegistrar();

    TString63 familyName;
    GetIndexedString(familyName, kFamilyNamesList, kShaderFamilyNameItem);
    // The family goes in ahead of the loop, which files each component under kShaderFamily.
    registry.RegisterFamily(familyName.GetText(), kShaderFamily, &NewShaderFunctionTable, &NewExternalShaderNode,
                            kDefaultShaderID, nullptr);
    for (const BuiltInShader& shader : kBuiltInShaders) {
        TString63 name, category;
        // For 'smov' this reads item 8 of list 9920 as the name, and the next line reads item 1 of
        // list 9919 as the category.
        GetIndexedString(name, shader.nameList, shader.nameItem);
        GetIndexedString(category, kCategoryList, shader.categoryItem);
        registry.AddBuiltInComponent(kShaderFamily, name.GetText(), shader.id, shader.creator, category.GetText(),
                                     nullptr, 0);
    }
}

TShaderNode* NewShaderNode(OSType id) {
    TComponentRegistry* registry = GetComponentRegistry();
    // A missing registry and a failed creation both end as null, so the single FailIfNull below
    // covers both and callers need no null test.
    TExternalComponent* instance = registry ? registry->NewComponent(kShaderFamily, id) : nullptr;
    return AsShaderNode(static_cast<TExternalComponent*>(FailIfNull(instance)));
}

TShaderNode* NewDefaultShaderNode() {
    TComponentRegistry* registry = GetComponentRegistry();
    // Looks the default up through the family instead of naming an id, so it follows the default
    // given to RegisterFamily. A missing registry, family or instance ends in the same failure.
    TComponentFamily* family = registry ? registry->FindFamily(kShaderFamily) : nullptr;
    TExternalComponent* instance = family ? family->NewDefaultComponent() : nullptr;
    return AsShaderNode(static_cast<TExternalComponent*>(FailIfNull(instance)));
}

TComplexShader* MakeSimpleShader(const TColor& color, float transparency, float reflection, float specular,
                                 float diffuse, TComplexShader* existing) {
    // An existing shader is duplicated, so the caller's own is not altered. The cast relies on
    // 'scmp' being registered with TComplexShader.
    auto* shader = static_cast<TComplexShader*>(existing ? existing->Duplicate(kCopyValues) : NewShaderNode('scmp'));
    // Each NewShaderNode below can raise; the holder then releases the half-built shader.
    HeldNode held(shader);
    auto* colorNode = static_cast<TPlainColorShader*>(NewShaderNode('sclr'));
    colorNode->SetColor(color);
    TShaderNode* slot = colorNode;
    // Slots are addressed by index, so the channel constant is converted first.
    shader->SetSubNode(ChannelToIndex(kColorChannel), slot, false);
    PutValue(*shader, ChannelToIndex(kTransparencyChannel), transparency);
    PutValue(*shader, ChannelToIndex(kReflectionChannel), reflection);
    PutValue(*shader, ChannelToIndex(kSpecularChannel), specular);
    PutValue(*shader, ChannelToIndex(kDiffuseChannel), diffuse);
    // Let go only after the last step that can raise; from here the reference belongs to the
    // caller.
    held.Release();
    return shader;
}
