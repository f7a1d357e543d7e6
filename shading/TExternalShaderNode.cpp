// shading/TExternalShaderNode.cpp
#include "shading/TExternalShaderNode.h"

#include "components/TComponentRegistry.h"

namespace {

/// The node whose value or colour fallback runs on this thread, if any: the fallbacks ask each
/// other, and the second one to fail for the same node ends the round with no result.
thread_local const TShaderNode* tFallingBack = nullptr;

/// Marks `node` as falling back for the scope.
class FallbackScope {
public:
    // Remembers the previous marker so that scopes nest: when node A's fallback evaluates node B
    // and B falls back too, leaving B's scope marks A again. The destructor restores it on an
    // early return or an exception as well.
    explicit FallbackScope(const TShaderNode* node) : fPrevious(tFallingBack) { tFallingBack = node; }
    ~FallbackScope() { tFallingBack = fPrevious; }
    FallbackScope(const FallbackScope&) = delete;
    FallbackScope& operator=(const FallbackScope&) = delete;

private:
    const TShaderNode* fPrevious;
};

// Only negative codes are failures, so S_FALSE (1) counts as an answer just as S_OK does.
bool Succeeded(HRESULT result) {
    return result >= 0;
}

} // namespace

TExternalShaderNode::TExternalShaderNode() : TShaderNode(0, kPlugInEditorView, kScalarKind) {
    Init();
    SetDrawAtNaturalSize(true);
    SetHasOwnPreview(true);
}

TShaderNode* TExternalShaderNode::NewSameKind() {
    return new TExternalShaderNode;
}

IShaderMain* TExternalShaderNode::GetShader() const {
    IUnknown* object = GetPlugInObject();
    // The cast is unchecked: the component bound to this node must supply an object that really is
    // an IShaderMain.
    return object ? static_cast<IShaderMain*>(object) : nullptr;
}

void TExternalShaderNode::Invalidate() {
    // The plug-in's invalidation is the component's parameter notification (every thread's
    // clone hears it); it answers nothing, so the node's own cache is dropped as well.
    TThreadClonedComponent::ParametersChanged();
    TShaderNode::Invalidate();
}

bool TExternalShaderNode::IsEqualTo(TShaderNode* other) {
    if (!TShaderNode::IsEqualTo(other)) return false;
    IShaderMain* shader = GetShader();
    if (!shader) return true;
    // The ids are compared before the plug-in is asked, so a plug-in is handed only an object of
    // its own component and can read it as its own type.
    if (other->GetComponentID() != GetComponentID()) return false;
    return shader->IsEqualTo(other->GetPlugInObject()) != 0;
}

// Goes through GetShadingFlags, so the plug-in is asked afresh and the kept flags are refreshed on
// the way.
bool TExternalShaderNode::IsGlobalShader() {
    return (GetShadingFlags() & kGlobalShaderFlag) != 0;
}

void TExternalShaderNode::DependsOnShElem(ShElemDependencies& dependencies) {
    TShaderNode::DependsOnShElem(dependencies);
    if (IShaderMain* shader = GetShader()) shader->DependsOnShElem(&dependencies);
}

bool TExternalShaderNode::UsesMaps() {
    IShaderMain* shader = GetShader();
    return shader ? shader->UsesMaps() != 0 : TShaderNode::UsesMaps();
}

uint32_t TExternalShaderNode::GetShadingFlags() {
    IShaderMain* shader = GetShader();
    if (!shader) return TShaderNode::GetShadingFlags();
    const uint32_t flags = shader->GetShadingFlags();
    // Keeps the latest answer in the node, for the base version to use when a later call finds no
    // object.
    SetShadingFlags(flags);
    return flags;
}

void TExternalShaderNode::ShadeChannel(const ShadeRequest& request, PaintShapeBounds* element) {
    if (IShaderMain* shader = GetShader()) {
        // DoShade takes a pointer it may write through. Working on a copy keeps a failing
        // plug-in's changes out of the request that the fallback below receives.
        ShadeRequest copy = request;
        if (Succeeded(shader->DoShade(&copy, element))) return;
    }
    TShaderNode::ShadeChannel(request, element);
}

bool TExternalShaderNode::GetValue(float& value, const ShadeRequest& request, PaintShapeBounds* element) {
    if (IShaderMain* shader = GetShader()) {
        // The plug-in writes into a local, so a call that fails after a partial write leaves the
        // caller's value untouched.
        float answer = 0;
        if (Succeeded(shader->GetValue(&answer, request.point, element))) {
            value = answer;
            return true;
        }
    }
    // Tested only after the plug-in has been asked, so that a plug-in answering just one of the
    // two operations still serves both. If both fail, GetValue marks this node, the base asks
    // GetColor, and GetColor finds the mark and returns false; without the test the two would call
    // each other without end.
    if (tFallingBack == this) return false; // the colour fallback asked: neither is answered
    FallbackScope scope(this);
    return TShaderNode::GetValue(value, request, element);
}

bool TExternalShaderNode::GetColor(TColor& color, const ShadeRequest& request, PaintShapeBounds* element) {
    if (IShaderMain* shader = GetShader()) {
        TColor answer;
        if (Succeeded(shader->GetColor(&answer, request.point, element))) {
            color = answer;
            return true;
        }
    }
    // The same stop for a round that began with GetColor. The mark holds the node's address, so
    // other nodes evaluated during the fallback can still start their own.
    if (tFallingBack == this) return false; // the value fallback asked: neither is answered
    FallbackScope scope(this);
    return TShaderNode::GetColor(color, request, element);
}

bool TExternalShaderNode::ShadeBump(Vector3& bump, const ShadeRequest& request, PaintShapeBounds* element) {
    if (IShaderMain* shader = GetShader()) {
        Vector3 answer;
        if (Succeeded(shader->ShadeBump(&answer, request.point, element))) {
            bump = answer;
            return true;
        }
    }
    // Bump needs no mark, as it takes no part in the exchange between value and colour.
    return TShaderNode::ShadeBump(bump, request, element);
}

int32_t TExternalShaderNode::GetEditorViewID() {
    TComponentInfo* info = GetComponentInfo();
    return info && info->HasResourceFile() ? GetResourceID() : kPlugInEditorView;
}

OSType TExternalShaderNode::GetKind() {
    return GetComponentID();
}

// TShaderFunctionTable ------------------------------------------------------------------------------

const char* const TShaderFunctionTable::kEntryNames[kEntryCount] = {
    "XShInval",    "XShIsEqualTo",       "XShDoShade",        "XShGetQuickFixValue",
    "XShGetColor", "XShGetShadingFlags", "XShDependsOnShElem"};

const char* TShaderFunctionTable::EntryName(Entry entry) {
    // The table's order must follow the Entry enumerators. The index is not checked, and
    // kEntryCount itself is not a valid argument.
    return kEntryNames[entry];
}

TExternalComponent* NewExternalShaderNode() {
    return new TExternalShaderNode;
}

TPlugInFunctionTable* NewShaderFunctionTable(TPlugInModule* module) {
    return new TShaderFunctionTable(module);
}
