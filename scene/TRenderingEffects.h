// scene/TRenderingEffects.h - the scene-wide render effects of a top-level scene: atmosphere,
// background, backdrop, ambient light, post-render filters and the scene's data components.
//
// Each effect is a plug-in data component of its own family ('atmo', 'back', 'drop', 'ambi';
// the filters 'post' and the data components 'data' are kept in component lists). The effects
// are animatable: every effect is declared as a sub-component, so that the key-frame engine can
// animate its parameters, and the index each declaration answers is shared by all effects of
// the process. Each slot holds one reference to its component; each list holds one reference to
// each of its items.
//
// Main thread only.
#pragma once

#include "foundation/TTokenObject.h"
#include "scene/TAnimatableComponent.h"

#include <cstdint>

class TDataComponentList;
class TPluginDataComponent;
class TPostFilterList;
class TScene;

/// The key under which a scene stores the effects' block (from file version 4 on; version 3
/// files hold the effects' keys at their top level).
constexpr OSType kRenderingEffectsBlockKey = 'reff';

class TRenderingEffects : public TAnimatableComponent, public TTokenObject {
public:
    /// No owner scene, no atmosphere, background, backdrop or post filters; the ambient is a new
    /// 'ambi' 'cobr' made through the registry (none when the registry cannot make it); the data
    /// list holds a new instance of every visible 'data' component whose private data lists
    /// 'sc  '.
    TRenderingEffects();
    /// Releases the four effects and both lists (the lists release their items).
    ~TRenderingEffects() override;
    TRenderingEffects(const TRenderingEffects&) = delete;
    TRenderingEffects& operator=(const TRenderingEffects&) = delete;

    // Animatable part ---------------------------------------------------------------------------
    /// `Clone` (1).
    TAnimatableComponent* Clone() override;
    /// The base declaration, group 'REFF', then the sub-components 'AMBI', 'ATMO', 'BACK',
    /// 'DROP', 'post' and 'data' in that order; nothing after the base without animation.
    void DeclareParameters() override;
    void DeletingDestructor(uint32_t flags) override;

    // Token object ------------------------------------------------------------------------------
    /// 'REFF' (the scene stores the block under `kRenderingEffectsBlockKey`).
    OSType GetTokenKey() override;
    /// 'back', 'drop', 'atmo', then from file version 4 on 'ambi' and each post filter and data
    /// component as a component reference. Version 3 keeps only 'colo' and 'bigr' backgrounds
    /// and writes a 'bmap' backdrop in the old form 'back' { 'bmap' { 'bkmp' {map} } }.
    void WriteTokens(TStream& stream) override;
    /// 'ambi', 'atmo', 'back', 'drop' (the first component of a list), 'post' and 'data' (one
    /// component reference appended to the list); other keys go to the root (skipped).
    bool ReadToken(OSType key, TStream& stream) override;
    /// Reads the block. When it holds data components, they replace the current ones rather
    /// than follow them, so that the defaults of new effects are not kept beside those read.
    void ReadBlock(TStream& stream) override;

    // Effects -----------------------------------------------------------------------------------
    /// The effect (null for none; not counted for the caller). An animated effect first hears
    /// that its parameters changed.
    TPluginDataComponent* GetAtmosphere();
    TPluginDataComponent* GetBackground();
    TPluginDataComponent* GetBackdrop();
    TPluginDataComponent* GetAmbient();
    /// The list (null for none) after its animated items were brought up to date.
    TPostFilterList* GetPostFilters();
    TDataComponentList* GetDataComponents();

    /// The slot is made equal to `component` (null empties it) and keeps its own reference; the
    /// caller keeps its own. A current effect whose movie map differs from `component`'s is
    /// released first, so that a new copy takes the new map. The scene's render list is dropped.
    void SetAtmosphere(TPluginDataComponent* component);
    void SetBackground(TPluginDataComponent* component);
    void SetBackdrop(TPluginDataComponent* component);
    /// The slot is made equal to `component`, without the render-list release or movie-map test.
    void SetAmbient(TPluginDataComponent* component);
    /// Null destroys the list; otherwise the list (made on first use) is made equal to `list`
    /// (the caller keeps `list`) and every filter is bound to the scene.
    void SetPostFilters(TPostFilterList* list);
    /// The same for the data components, without binding.
    void SetDataComponents(TDataComponentList* list);

    /// Stores the owner (not owned). With a scene: animation follows the scene's, the scene
    /// hands over its time manager and its render list is dropped.
    void SetOwnerScene(TScene* scene);
    TScene* GetOwnerScene() const { return fOwnerScene; }

    // Copies ------------------------------------------------------------------------------------
    /// `target` becomes a copy in copy mode `mode` (0 to 3): the animation (mode 1), the owner
    /// scene, a clone of each effect and of each list (none where this one has none), the post
    /// filters bound to the scene. Nothing when `target` is this one.
    void CopyTo(int16_t mode, TRenderingEffects* target);
    /// New effects with `CopyTo` (mode); the caller owns them (`Release`).
    TRenderingEffects* Clone(int16_t mode);

private:
    /// The slot shared by the setters of atmosphere, background and backdrop.
    void SetEffect(TPluginDataComponent** slot, int16_t index, TPluginDataComponent* component);
    /// An effect read as the first component of a list under `key` replaces the slot's.
    void ReadEffect(TStream& stream, OSType key, TPluginDataComponent** slot, int16_t index);
    /// A new instance of every visible 'data' component meant for scenes, when the data list is
    /// missing or empty.
    void AddDefaultDataComponents();
    /// Every post filter's first 'scen' parameter is given the owner scene's interface.
    void BindPostFilters();
    void BindPostFilter(TPluginDataComponent* filter);
    void ReleaseSceneRenderList();
    TPostFilterList* MakePostFilters();
    TDataComponentList* MakeDataComponents();

    TPluginDataComponent* fAtmosphere = nullptr;
    TPluginDataComponent* fBackground = nullptr;
    TPluginDataComponent* fBackdrop = nullptr;
    TPluginDataComponent* fAmbient = nullptr;
    TPostFilterList* fPostFilters = nullptr;
    TDataComponentList* fDataComponents = nullptr;
    TScene* fOwnerScene = nullptr;
    /// Set while a block is read and no data component of it was read yet.
    bool fDataReplacePending = false;
};
