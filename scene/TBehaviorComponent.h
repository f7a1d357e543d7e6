// scene/TBehaviorComponent.h - behaviours: components of family 'treb' attached to a scene node
// that change the node when the scene time changes.
//
// A behaviour may drive the node's transform (applied on every time change) and may take over
// placing the node when its global transform is set (inverse kinematics). The node combines the
// flags of its behaviours: `kBehaviorNotKeyFramed` means key frames do not animate the node's
// transform, `kBehaviorOwnsTransform` that the behaviours own it.
#pragma once

#include "components/TPlugInFunctionTable.h"
#include "interfaces/ComponentInterfaces.h"
#include "scene/TPluginDataComponent.h"

class TComponentRegistry;
class TTransform;

/// {10000003-7CC3-101C-885F-04021C007002}
constexpr IID IID_BehaviorInterface = {
    0x10000003, 0x7CC3, 0x101C, {0x88, 0x5F, 0x04, 0x02, 0x1C, 0x00, 0x70, 0x02}};
/// {8C9C1B40-9BAE-11D0-88A9-444553540000}
constexpr IID IID_BehaviorFlags = {
    0x8C9C1B40, 0x9BAE, 0x11D0, {0x88, 0xA9, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

constexpr OSType kBehaviorFamily = 'treb';
constexpr uint32_t kBehaviorNotKeyFramed = 1;
constexpr uint32_t kBehaviorOwnsTransform = 2;

/// The main interface of a behaviour's plug-in object: the component main interface and, as
/// operation 11, applying the behaviour to a node (given the node's extension interface).
class IBehaviorMain : public IComponentMain {
public:
    virtual HRESULT Apply(IUnknown* node) = 0;

protected:
    ~IBehaviorMain() = default;
};

/// The placing interface of a behaviour (`IID_BehaviorInterface`), operation 4: sets the global
/// transform of a node; 0 when the behaviour did so.
class IBehaviorPlacement : public IUnknown {
public:
    virtual HRESULT SetGlobalTransform(IUnknown* node, void* target, TTransform* transform, int32_t mode) = 0;

protected:
    ~IBehaviorPlacement() = default;
};

/// Operation 12: the behaviour's flags.
class IBehaviorFlags : public IUnknown {
public:
    virtual HRESULT Reserved4() = 0;
    virtual HRESULT Reserved5() = 0;
    virtual HRESULT Reserved6() = 0;
    virtual HRESULT Reserved7() = 0;
    virtual HRESULT Reserved8() = 0;
    virtual HRESULT Reserved9() = 0;
    virtual HRESULT Reserved10() = 0;
    virtual HRESULT Reserved11() = 0;
    virtual uint32_t GetFlags() = 0;

protected:
    ~IBehaviorFlags() = default;
};

// FIXME: the operations take the node's extension interface; they take the scene node itself
// (and ask it for its interface) once scene nodes exist.
class TBehaviorComponent final : public TPluginDataComponent {
public:
    TBehaviorComponent() = default;

    /// Applies the behaviour to the node; nothing without plug-in object.
    void Apply(IUnknown* node);
    /// Whether the plug-in object answers the behaviour interface.
    bool HasBehaviorInterface();
    /// The behaviour interface's operation; false without plug-in object or interface, else
    /// whether it answered 0.
    bool SetGlobalTransform(IUnknown* node, void* target, TTransform* transform, int32_t mode);
    /// 0 without plug-in object or flags interface.
    uint32_t GetFlags();

    TPluginDataComponent* CloneWithMode(int16_t mode) override;
    void DeletingDestructor(uint32_t flags) override;
};

/// The function table of a behaviour module: "Apply" and "SetGlobalTransform".
class TBehaviorModule final : public TPlugInFunctionTable {
public:
    explicit TBehaviorModule(TPlugInModule* module) : TPlugInFunctionTable(module) {}
    void Resolve() override;
    void Dispose() override;
    PlugInFunction GetApply() const { return fApply; }
    PlugInFunction GetSetGlobalTransform() const { return fSetGlobalTransform; }

private:
    PlugInFunction fApply = &MissingCallbackStub;
    PlugInFunction fSetGlobalTransform = &MissingCallbackStub;
};

/// Registers family 'treb': string 5 of list 9340, `TBehaviorModule` tables, `TBehaviorComponent`
/// instances, default 'void'.
void RegisterBehaviorFamily(TComponentRegistry& registry);
