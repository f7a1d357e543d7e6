// rendering/RenderEffectComponents.h - the program's side of the render effects: the components
// of the atmosphere ('atmo'), background ('back'), ambient ('ambi') and backdrop ('drop')
// families, which shade while a frame renders, and of the post-render filters ('post'), which
// run after it; and the entry-point tables of their families.
//
// The four shading effects give every render thread its own clone of the plug-in object
// (`TThreadClonedComponent`), so their calls may run on any thread at once; on the main thread
// the component's own object answers. Each call asks the calling thread's object for its main
// interface (interfaces/RenderEffectInterfaces.h, interfaces/AmbientInterface.h); a component without
// one leaves the colour as it was. Parameters are read and written as the items of the plug-in
// data, and each component keeps its extension interface object (`GetExtensionInterface`).
#pragma once

#include "components/TPlugInFunctionTable.h"
#include "foundation/TColor.h"
#include "foundation/Vector.h"
#include "interfaces/BBox.h"
#include "scene/TPluginDataComponent.h"

class TExternalComponent;

class TAtmosphereComponent final : public TThreadClonedComponent {
public:
    /// The atmosphere's effect on light that travels from `start` to `end`.
    void ApplyLocal(const Vector3& start, const Vector3& end, TColor& colour) const;
    /// The atmosphere's effect on light that arrives at `origin` along the open ray in
    /// `direction`.
    void ApplyGlobal(const Vector3& origin, const Vector3& direction, TColor& colour) const;

protected:
    TThreadClonedComponent* NewSameKind() override;
};

class TBackgroundComponent final : public TThreadClonedComponent {
public:
    /// The background colour seen in `direction`.
    void GetDirectionColor(const Vector3& direction, TColor& colour) const;

protected:
    TThreadClonedComponent* NewSameKind() override;
};

class TAmbientComponent final : public TThreadClonedComponent {
public:
    /// The ambient light's colour.
    void GetAmbientColor(TColor& colour) const;

protected:
    TThreadClonedComponent* NewSameKind() override;
};

class TBackdropComponent final : public TThreadClonedComponent {
public:
    /// The backdrop colour at `point` of `frame` (minimum x and y, maximum x and y).
    void GetUVColor(const Vector2& point, const BBox2& frame, TColor& colour) const;

protected:
    TThreadClonedComponent* NewSameKind() override;
};

/// A post-render filter: one component shared by every thread, never cloned per thread.
class TPostFilterComponent final : public TPluginDataComponent {
public:
    /// A new post-render filter with the parameters copied in `mode`.
    TPluginDataComponent* CloneWithMode(int16_t mode) override;
};

/// The families' instance factories: a new, empty component of each kind; the shading effects
/// with cloning per thread on.
TExternalComponent* NewAtmosphereComponentInstance();
TExternalComponent* NewBackgroundComponentInstance();
TExternalComponent* NewAmbientComponentInstance();
TExternalComponent* NewBackdropComponentInstance();
TExternalComponent* NewPostFilterComponentInstance();

/// The entry-point table of a render-effect family: the code-component entries, then the
/// family's entries resolved by name in the family's order; disposing releases them, then the
/// code-component entries.
template <int Count>
class TRenderEffectTable final : public TNamedEntryTable<Count, TXCodeFunctionTable> {
public:
    using TNamedEntryTable<Count, TXCodeFunctionTable>::TNamedEntryTable;
    /// Entry `index` (0-based, in the order of the family's names); the stub that raises 1637
    /// while unresolved or missing.
    PlugInFunction GetEntry(int index) const { return this->EntryAt(index); }
};

/// The entry names of each family, in resolving order.
inline constexpr const char* kAtmosphereEntryNames[] = {"XAtmosphericLocal", "XAtmosphericGlobal"};
inline constexpr const char* kBackgroundEntryNames[] = {"XBgGetDirectionColor"};
inline constexpr const char* kAmbientEntryNames[] = {"XAmbientGetColor"};
inline constexpr const char* kBackdropEntryNames[] = {"XBgGetUVColor"};
inline constexpr const char* kPostFilterEntryNames[] = {"XPostRenderFilterFilter", "XPostRenderFilterGetNeeds"};

/// The families' function-table factories: a `TRenderEffectTable` over the family's names.
TPlugInFunctionTable* NewAtmosphereFunctionTable(TPlugInModule* module);
TPlugInFunctionTable* NewBackgroundFunctionTable(TPlugInModule* module);
TPlugInFunctionTable* NewAmbientFunctionTable(TPlugInModule* module);
TPlugInFunctionTable* NewBackdropFunctionTable(TPlugInModule* module);
TPlugInFunctionTable* NewPostFilterFunctionTable(TPlugInModule* module);
