// scene/TLinkComponent.h - links: components of family 'link' that constrain how a scene node
// moves relative to its parent, their module table and family, and the inverse kinematics that
// solves a linked chain (TIKSolver.h).
//
// A link's operations go to its plug-in object (LinkInterface.h); a link without one has no
// freedom, the identity transform and does nothing.
#pragma once

#include "components/TPlugInFunctionTable.h"
#include "foundation/Matrix.h"
#include "interfaces/LinkInterface.h"
#include "scene/TPluginDataComponent.h"

class TComponentRegistry;
class TSceneNode;
class TTransform;

constexpr OSType kLinkFamily = 'link';
constexpr OSType kDefaultLinkType = 'lock';

class TLinkComponent : public TPluginDataComponent {
public:
    /// Parameters are shared: a clone for a new owner (copy mode 2) shares the plug-in object.
    TLinkComponent();

    /// The plug-in object's link interface (no reference added); null without one.
    ILinkMain* GetLinkInterface() const;

    /// The number of degrees of freedom; 0 without plug-in object.
    virtual int16_t GetNbrFreedom();
    /// How far freedom `index` (1-based) may still move down (`minimum`) and up (`maximum`);
    /// both untouched without plug-in object.
    void GetFreedomRange(int16_t index, float& minimum, float& maximum);
    /// The link's current rotation (3x3) and offset; identity and 0 without plug-in object.
    virtual void GetTransform(Matrix3& rotation, Vector3& offset);
    /// The derivatives of rotation and offset with respect to freedom `index`; both untouched
    /// without plug-in object.
    void GetDerivative(int16_t index, Matrix3& rotation, Vector3& offset);
    /// Moves freedom `index` by `increment`; nothing without plug-in object. An increment of 0
    /// right after another takes that one back (the plug-in's promise).
    void IncrementFreedomValue(int16_t index, float increment);

    /// A new link of the same class copied from this one in copy mode `mode`.
    TPluginDataComponent* CloneWithMode(int16_t mode) override;
    void DeletingDestructor(uint32_t flags) override;
};

/// The function table of a link module.
class TLinkModule final : public TNamedEntryTable<5> {
public:
    explicit TLinkModule(TPlugInModule* module) : TNamedEntryTable(module, kEntryNames) {}

    enum Entry {
        kGetNbrFreedom,
        kGetFreedomRange,
        kGetTransform,
        kGetDerivative,
        kIncrementFreedomValue,
        kEntryCount
    };
    /// The entry's name as the module registers it.
    static const char* EntryName(Entry entry);
    PlugInFunction GetEntry(Entry entry) const { return EntryAt(entry); }

private:
    static const char* const kEntryNames[5];
};

/// Registers 'link': string 6 of list 9340, `TLinkModule` tables, `TLinkComponent` instances,
/// default 'lock', family flag 1; then the installed link-views registrar, when there is one.
void RegisterLinkFamily(TComponentRegistry& registry);

/// Registers the view classes with which the hierarchy and time line windows edit links (and
/// loads their thumb icons). Those windows sit above the scene, so the program installs it.
using TLinkViewsRegistrar = void (*)();
/// Installs `registrar` (null removes it) and answers the previous one. Main thread.
TLinkViewsRegistrar SetLinkViewsRegistrar(TLinkViewsRegistrar registrar) noexcept;

/// Moves the freedoms of `node`'s linked chain so that the node's global axes and origin come
/// near `axes` and `origin`; mode 2 asks for position and orientation, others for position only.
/// The behaviour 'ikin' does it when installed (looked up once, see
/// `ForgetInverseKinematicsBehavior`), given `placement` (the wanted placement as the caller
/// holds it, scale and hot point apart) when there is one, else a transform of the axes and
/// origin; otherwise the built-in `TIKSolver`. Main thread.
void SolveInverseKinematics(TSceneNode* node, TLinkComponent* link, const Matrix3& axes, Vector3 origin,
                            int32_t mode, const TTransform* placement = nullptr);
