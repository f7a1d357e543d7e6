// shading/TExternalShaderNode.h - shaders from extension modules: the node that forwards each
// shading operation to the plug-in object (interfaces/ShaderInterface.h), and the function table of
// code modules.
//
// Every operation asks the plug-in object of the calling thread (render workers each have a
// clone; the main thread uses the object itself). Without an object, or when the plug-in answers
// a negative code, the node falls back to what a `TShaderNode` does. The two fallbacks of value
// and colour ask each other; a plug-in that fails both gives no result.
#pragma once

#include "components/TPlugInFunctionTable.h"
#include "shading/TShaderNode.h"

/// A plug-in shader: drawn at natural size, with a preview of its own, and cloned per thread once
/// `Init` has run (the family's instance factory runs it; duplicates and clones follow their
/// source).
class TExternalShaderNode final : public TShaderNode {
public:
    TExternalShaderNode();

    /// The plug-in's invalidation (the component interface's `ParametersChanged`), and the
    /// node's own cache.
    void Invalidate() override;
    /// The same kind (component id), then the plug-in's comparison with `other`'s plug-in
    /// object; the kind alone without an object.
    bool IsEqualTo(TShaderNode* other) override;
    /// Shading flag 16.
    bool IsGlobalShader() override;
    /// The channel bit cleared, then the plug-in's query.
    void DependsOnShElem(ShElemDependencies& dependencies) override;
    bool UsesMaps() override;
    /// The plug-in's flags, which the node also keeps; the kept flags without an object.
    uint32_t GetShadingFlags() override;
    /// The plug-in's do-shade with the element's bounds record; the node writes nothing more when
    /// it succeeds.
    void ShadeChannel(const ShadeRequest& request, PaintShapeBounds* element) override;
    bool GetValue(float& value, const ShadeRequest& request, PaintShapeBounds* element) override;
    bool GetColor(TColor& color, const ShadeRequest& request, PaintShapeBounds* element) override;
    bool ShadeBump(Vector3& bump, const ShadeRequest& request, PaintShapeBounds* element) override;
    /// The component's view resource id when its module has a resource file, else 9931.
    int32_t GetEditorViewID() override;
    /// The component id.
    OSType GetKind() override;

    /// The calling thread's plug-in object as a shader; null without one.
    IShaderMain* GetShader() const;

protected:
    TShaderNode* NewSameKind() override;
};

/// The entry points a code module registers for a shader component, in field order.
class TShaderFunctionTable final : public TNamedEntryTable<7> {
public:
    explicit TShaderFunctionTable(TPlugInModule* module) : TNamedEntryTable(module, kEntryNames) {}

    enum Entry {
        kInvalidate,
        kIsEqualTo,
        kDoShade,
        kGetQuickFixValue,
        kGetColor,
        kGetShadingFlags,
        kDependsOnShElem,
        kEntryCount
    };
    /// The name under which a module registers the entry ("XShInval", "XShIsEqualTo",
    /// "XShDoShade", "XShGetQuickFixValue", "XShGetColor", "XShGetShadingFlags",
    /// "XShDependsOnShElem").
    static const char* EntryName(Entry entry);
    /// The bound function; the missing-function stub (failure 1637) until resolved or when the
    /// module did not register the name.
    PlugInFunction GetEntry(Entry entry) const { return EntryAt(entry); }

private:
    static const char* const kEntryNames[kEntryCount];
};

/// The family's instance factory: a new plug-in shader node, cloned per thread.
TExternalComponent* NewExternalShaderNode();
/// The family's function-table factory: a new `TShaderFunctionTable` for a code module.
TPlugInFunctionTable* NewShaderFunctionTable(TPlugInModule* module);
