// scene/TMaster.cpp
#include "scene/TMaster.h"

#include "foundation/CoThreads.h"
#include "foundation/Failure.h"
#include "foundation/Threads.h"
#include "foundation/TokenText.h"
#include "interfaces/BBox.h"
#include "interfaces/NativeWrappers.h"
#include "scene/ChangeQueue.h"
#include "scene/ModelerRegistryHooks.h"
#include "scene/ParameterName.h"
#include "scene/SceneAlerts.h"
#include "scene/TObjectNode.h"
#include "scene/TPrimitive.h"
#include "scene/TScene.h"
#include "scene/TSelection.h"
#include "scene/TShadingElement.h"
#include "scene/UniqueIds.h"

namespace {

/// The index at which every master declared its shading element.
int16_t gShadingParameterIndex = 0;

constexpr int16_t kShadingNameIndex = 37;
// Message passed with failure -3 by the base operations that a concrete master has to override.
constexpr int32_t kAbstractMasterMessage = 0;

// The prepared and interface-made bytes are read by render workers without the lock: written
// with release after what they guard, read with acquire.
uint8_t LoadMasterFlag(const uint8_t& flag) {
    return __atomic_load_n(&flag, __ATOMIC_ACQUIRE);
}

void StoreMasterFlag(uint8_t& flag, uint8_t value) {
    __atomic_store_n(&flag, value, __ATOMIC_RELEASE);
}

/// The 3D window's parameter-change hook of masters: it does nothing and answers false.
bool AlwaysFalse(TMaster*, int32_t) {
    return false;
}

} // namespace

// Construction --------------------------------------------------------------------------------

TMaster::TMaster()
    : fInterfaceLock(NewCriticalSection()), fPreparationLock(NewCriticalSection()),
      fUniqueId(static_cast<int32_t>(TakeNextUniqueId())) {}

TMaster::~TMaster() {
    if (fShading) {
        TShadingElement* shading = fShading;
        // The field is emptied before the release, so nothing that runs during it can reach the
        // departing element through this master.
        fShading = nullptr;
        shading->Release();
    }
    DeleteNativeWrapper(fExtensionInterface);
    DisposeCriticalSection(fInterfaceLock);
    DisposeCriticalSection(fPreparationLock);
}

void TMaster::DeletingDestructor(uint32_t flags) {
    if (flags & 1)
        delete this;
    else
        this->~TMaster();
}

int16_t TMaster::GetShadingParameterIndex() {
    // Stays 0 until some master with an animation has declared its parameters.
    return gShadingParameterIndex;
}

// Token object --------------------------------------------------------------------------------

void TMaster::ReadBlock(TStream& stream) {
    // Cleared for each block, so the alert below speaks only of repairs made while reading this
    // one.
    fReadRepaired = 0;
    // The value for blocks without an 'hjmp' token; ReadToken overwrites it when the token is
    // there.
    fHjmp = 1;
    TTokenObject::ReadBlock(stream);
    // The alert appears only after a repair, once the whole block has been read. Its answer -1
    // turns the finished read into failure -30015.
    if (fReadRepaired && ShowSceneAlert(kAlertMasterCorrected, fName.GetText()) == -1) Failure(-30015, 0);
}

bool TMaster::ReadToken(OSType key, TStream& stream) {
    switch (key) {
    case 'anim':
        ReadAnimation(stream);
        return true;
    case 'hjmp':
        fHjmp = ReadBoolToken(stream);
        return true;
    case 'nm  ':
        ReadTokenIntoString(stream, fName);
        return true;
    case 'sh  ': {
        // The old shading goes before the new one is read, so a failed read leaves the master
        // without shading.
        InstallShading(nullptr);
        auto* shading = NewShadingElement();
        TFailureFrame frame;
        try {
            shading->ReadBlock(stream);
            frame.Remove();
        } catch (const TFailure& failure) { // the half-read element goes
            shading->Release();
            Failure(failure.Number(), failure.Message());
        }
        // Installed only when completely read; from here the master owns the reference that came
        // with the new element.
        InstallShading(shading);
        return true;
    }
    default:
        return TTokenObject::ReadToken(key, stream);
    }
}

void TMaster::WriteTokens(TStream& stream) {
    WriteAnimation(stream, 'anim');
    WriteStringToken(stream, 'nm  ', fName);
    if (TShadingElement* shading = GetShading()) shading->WriteBlock(stream, 'sh  ');
    WriteBoolToken(stream, 'hjmp', fHjmp != 0);
}

OSType TMaster::GetTokenKey() {
    return TTokenObject::GetTokenKey();
}

// Master operations ---------------------------------------------------------------------------

TMaster* TMaster::Clone(int16_t) {
    Failure(-3, kAbstractMasterMessage);
    return nullptr;
}

void TMaster::CopyTo(int16_t, TMaster*) {
    Failure(-3, kAbstractMasterMessage);
}

// Second half of a derived Clone: the caller passes a newly made master and CopyTo fills it. On
// failure the copy is released here and the failure raised again, so the caller must not release
// it too.
TMaster* TMaster::FinishClone(TMaster* copy, int16_t mode) {
    TFailureFrame frame;
    try {
        CopyTo(mode, copy);
        frame.Remove();
    } catch (const TFailure& failure) { // the half-made copy goes
        copy->Release();
        Failure(failure.Number(), failure.Message());
    }
    return copy;
}

TPluginDataComponent* TMaster::GetDataComponent() {
    return nullptr;
}

void TMaster::SetDataComponent(TPluginDataComponent*) {}

void TMaster::Prepare() {
    if (LoadMasterFlag(fPrepared)) return;
    TCondLock lock(fPreparationLock);
    // The flag is tested again under the lock, because another thread may have finished the
    // preparation between the first test and this one.
    if (lock.LockAndTestByte(&fPrepared)) return;
    ++fPreparationDepth;
    if (fStale) {
        TFailureFrame frame;
        try {
            UpdateForTime();
            frame.Remove();
        } catch (const TFailure& failure) { // not prepared: the next call tries again
            // The depth is taken back before failing; otherwise a later successful call would end
            // at 1 instead of 0 and the prepared flag would never be set. fStale stays 1, so that
            // call updates again.
            --fPreparationDepth;
            lock.Unlock();
            Failure(failure.Number(), failure.Message());
        }
        fStale = 0;
    }
    // Only the outermost call publishes the result: a nested one goes from 1 to 2 and back to 1,
    // the outer one then reaches 0. The flag comes last, since readers that see it skip the lock.
    if (--fPreparationDepth == 0) StoreMasterFlag(fPrepared, 1);
}

void TMaster::Changed(uint32_t message) {
    GetChangeNotificationQueue().Post(fScene, message, this);
}

OSType TMaster::GetEditorKind() {
    return GetModelerForTag(GetTokenKey());
}

void TMaster::GetName(TString& name) {
    name.Assign(fName);
}

void TMaster::SetName(const TString& name) {
    fName.Assign(name);
    // Posted after the assignment, so whoever handles the message reads the new name.
    Changed(ChangeMessage::kMasterNameChanged);
}

int16_t TMaster::GetIconId() {
    Failure(-3, kAbstractMasterMessage);
    return 0;
}

bool TMaster::CanEdit() {
    return CountModelersOfKindForTag(GetTokenKey(), 1) > 0;
}

void TMaster::SetScene(TScene* scene) {
    fScene = scene;
    // With a null scene only the pointer changes; the animation state and the time manager are
    // touched only when a scene is given.
    if (!scene) return;
    EnableAnimation(scene->GetAnimation() != nullptr);
    scene->AttachTimeManager(this);
}

TObjectNode* TMaster::MakeInstance() {
    Failure(-3, kAbstractMasterMessage);
    return nullptr;
}

bool TMaster::HasParameterView() {
    return true;
}

void TMaster::GetBoundingBox(BBox3&) {
    Failure(-3, kAbstractMasterMessage);
}

bool TMaster::IsSceneMaster() {
    return false;
}

void TMaster::SendToInstances(int32_t code) {
    // The list counts from 1, so three instances are At(1) to At(3). The count is read again on
    // each turn.
    for (int32_t i = 1; i <= fInstances.Count(); ++i)
        static_cast<TObjectNode*>(fInstances.At(i))->Message(code);
}

bool TMaster::HasOwnShading() {
    return false;
}

bool TMaster::NeedsProjectedMapping() {
    return false;
}

void TMaster::UpdateForTime() {}

IUnknown* TMaster::GetExtensionInterface() {
    // Takes no lock itself; threads that may race go through GetExtensionInterfaceLocked, which
    // calls this while holding the interface lock.
    if (!fInterfaceMade) {
        fExtensionInterface = MakeExtensionInterface();
        // The flag is set only for a real interface, so after a null result the next call tries
        // again.
        if (fExtensionInterface) StoreMasterFlag(fInterfaceMade, 1);
    }
    return fExtensionInterface;
}

IUnknown* TMaster::MakeExtensionInterface() {
    return MakeNativeWrapper(NativeWrapperKind::Master, this);
}

// Animatable part -----------------------------------------------------------------------------

bool TMaster::EditParameter(int32_t identifier, int32_t) {
    int32_t kind = 1;
    // Index 0 means that no shading parameter has been declared, so there is nothing to compare
    // and the kind stays 1.
    if (gShadingParameterIndex > 0) {
        int32_t first = 0, shadingIdentifier = 0;
        uint8_t isComponent = 0;
        GetParameter(gShadingParameterIndex, &first, &shadingIdentifier, &isComponent);
        if (isComponent && shadingIdentifier == identifier) kind = 2;
    }
    return AlwaysFalse(this, kind);
}

TAnimatableComponent* TMaster::Clone() {
    return Clone(1);
}

bool TMaster::SelectMasterParameter(int32_t identifier) {
    TSelection* selection = GetCurrentSelection();
    if (!selection) return false;
    selection->AddSelectedMasterParameter(this, identifier);
    return true;
}

void TMaster::DeclareParameters() {
    TAnimatableComponent::DeclareParameters();
    if (!GetAnimation()) return;
    BeginParameterGroup('INSB', nullptr);
    // One index serves the whole program and each declaration overwrites it. The shading must
    // therefore be declared at the same position in every master, or the others would use the
    // wrong slot in InstallShading and GetShading.
    gShadingParameterIndex = DeclareSubComponent(fShading, ParameterName(kShadingNameIndex), 'CSDE');
}

// Instances -----------------------------------------------------------------------------------

void TMaster::AddInstance(TObjectNode* node) {
    // IndexOf answers a position from 1, so above 0 means already listed. Such a node is taken out
    // before failure -1, and the list no longer holds it.
    if (fInstances.IndexOf(node) > 0) {
        fInstances.Remove(node);
        Failure(-1);
    }
    fInstances.Append(node);
}

void TMaster::RemoveInstance(TObjectNode* node) {
    fInstances.Remove(node);
}

// Shading -------------------------------------------------------------------------------------

void TMaster::InstallShading(TShadingElement* shading) {
    // Takes over the caller's reference to the new element, which may be null. The field is
    // switched before the old element is released, so it never points to a released one.
    TShadingElement* old = fShading;
    fShading = shading;
    if (old) old->Release();
    ReplaceSubComponent(shading, gShadingParameterIndex);
}

TShadingElement* TMaster::GetShading() {
    // When the animation has refreshed the element, what the instances derived from it is out of
    // date, so they are invalidated before the caller gets it.
    if (fShading && RefreshesFromAnimation(gShadingParameterIndex)) InvalidateInstanceShading();
    return fShading;
}

void TMaster::SetShading(TShadingElement* source) {
    // The master keeps its own element and only receives the source's settings, so one is made
    // first if there is none. The source must not be null.
    if (!fShading) InstallShading(NewShadingElement());
    source->CopySettingsTo(fShading);
}

void TMaster::CreateDefaultShading() {
    if (fShading) return;
    InstallShading(NewShadingElement());
    auto* primitive = dynamic_cast<TPrimitive*>(this);
    // A master that is not a primitive counts as having no UV space.
    const bool noUVSpace = !primitive || primitive->GetNbrUVSpace() == 0;
    fShading->EnsureBaseShape();
    // The condition covers both tests: a primitive with one UV space that is not a scene master
    // gets kind 0; with no UV space, or as a scene master, it gets 3.
    fShading->SetMappingKind(IsSceneMaster() || noUVSpace ? 3 : 0);
}

void TMaster::InvalidateInstanceShading() {
    for (int32_t i = 1; i <= fInstances.Count(); ++i)
        static_cast<TObjectNode*>(fInstances.At(i))->InvalidateShading();
}

// Base data -----------------------------------------------------------------------------------

void TMaster::CopyBaseTo(int16_t mode, TMaster* target) {
    CopyAnimationTo(mode, target);
    // The copy gives up the id its constructor took and carries the same one as this master.
    target->fUniqueId = fUniqueId;
    // Set directly rather than through SetScene, so copying neither switches animation nor
    // attaches the time manager.
    target->fScene = fScene;
    target->fName = fName;
    // The target gets its own clone, so later changes to one shading do not reach the other;
    // without shading here, the target's is removed.
    target->InstallShading(fShading ? fShading->Clone(mode) : nullptr);
}

void TMaster::MarkTimeChanged() {
    // Set before the prepared flag is cleared: a thread that sees the cleared flag then also sees
    // fStale. In the other order Prepare could skip UpdateForTime and publish old data.
    fStale = 1;
    StoreMasterFlag(fPrepared, 0);
}

bool TMaster::IsPrepared() const {
    return LoadMasterFlag(fPrepared) != 0;
}

IUnknown* TMaster::GetExtensionInterfaceLocked() {
    if (LoadMasterFlag(fInterfaceMade)) return fExtensionInterface;
    TCondLock lock(fInterfaceLock);
    // A second thread that waited here finds the flag set and takes the interface the first one
    // made, instead of making another.
    if (lock.LockAndTestByte(&fInterfaceMade)) return fExtensionInterface;
    return GetExtensionInterface();
}
