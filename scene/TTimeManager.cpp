// scene/TTimeManager.cpp
#include "scene/TTimeManager.h"

#include "components/TComponentRegistry.h"
#include "foundation/ResourceFile.h"
#include "foundation/TString.h"
#include "foundation/TokenText.h"
#include "scene/TAnimatableComponent.h"

namespace {

// Forwards the scene's time calls to the manager's plug-in object and answers fixed defaults where
// there is none. NewTimeManager picks between the registry's component and the dummy by asking
// IsAnimationAvailable, which keeps its answer in the variable below. Unknown means that the
// registry has not been asked yet, or that ForgetAnimationAvailability has cleared the answer.
enum class Availability { Unknown, No, Yes };
Availability gAnimationAvailability = Availability::Unknown;

constexpr int16_t kTimeFamilyNamesList = 9340;
constexpr int16_t kTimeManagerFamilyName = 3;

/// Releases a stream's token stream interface at the end of a scope.
class HeldTimeStream {
public:
    // The extension is held as a counted reference, which the destructor gives back; null when the
    // stream has none.
    explicit HeldTimeStream(TStream& stream) : fInterface(GetStreamExtension(stream)) {}
    ~HeldTimeStream() {
        if (fInterface) fInterface->Release();
    }
    // A copy would release the same interface a second time.
    HeldTimeStream(const HeldTimeStream&) = delete;
    HeldTimeStream& operator=(const HeldTimeStream&) = delete;
    IUnknown* Get() const { return fInterface; }

private:
    IUnknown* fInterface;
};

} // namespace

// TTimeManager --------------------------------------------------------------------------------

void TTimeManager::SetTime(int32_t time) {
    if (ITimeManager* manager = GetManager()) manager->SetTime(time);
}

int32_t TTimeManager::GetTime() const {
    ITimeManager* manager = GetManager();
    return manager ? manager->GetTime() : 0;
}

void TTimeManager::Read(TStream& stream) {
    ITimeManager* manager = GetManager();
    if (manager) {
        HeldTimeStream tokenStream(stream);
        if (tokenStream.Get()) {
            // The plug-in consumes the value with its braces, so the return must skip
            // SkipTokenValue, which would otherwise swallow the entry that follows.
            manager->ReadFrom(tokenStream.Get());
            return;
        }
    }
    // Nothing can read the block: keep the stream in step.
    SkipTokenValue(stream);
}

void TTimeManager::Write(TStream& stream, OSType key) {
    // Opened before the manager is looked up, so key and braces are written in every case and Read
    // finds a complete value to skip.
    BeginTokenBlock(stream, key);
    if (ITimeManager* manager = GetManager()) {
        HeldTimeStream tokenStream(stream);
        if (tokenStream.Get()) manager->WriteTo(tokenStream.Get());
    }
    EndTokenBlock(stream);
}

bool TTimeManager::SetMode(bool mode) {
    // Stays 1 when there is no plug-in object, which is where the dummy's answer of true comes
    // from.
    uint8_t previous = 1;
    if (ITimeManager* manager = GetManager()) manager->SetMode(mode ? 1 : 0, &previous);
    return previous != 0;
}

// Making and registering ----------------------------------------------------------------------

TTimeManager* NewTimeManager() {
    if (IsAnimationAvailable()) {
        TComponentRegistry* registry = GetComponentRegistry();
        TExternalComponent* made =
            registry ? registry->NewComponent(kTimeManagerFamily, kTimeManagerComponentID) : nullptr;
        // The cast gives null both for a failed creation and for a component of another class; the
        // latter still holds a reference to give back.
        if (auto* manager = dynamic_cast<TTimeManager*>(made)) return manager;
        // A scene always needs a manager to ask for the time: fall back on the dummy.
        if (made) made->Release();
    }
    return new TTimeManager;
}

TExternalComponent* NewDummyTimeManager() {
    return new TTimeManager;
}

void RegisterTimeManagerFamily(TComponentRegistry& registry) {
    TString63 name;
    GetIndexedString(name, kTimeFamilyNamesList, kTimeManagerFamilyName);
    registry.RegisterFamily(name.GetText(), kTimeManagerFamily, nullptr, &NewDummyTimeManager, kNoComponent,
                            nullptr, 1);
}

// Availability --------------------------------------------------------------------------------

bool IsAnimationAvailable() {
    if (gAnimationAvailability == Availability::Unknown) {
        TComponentRegistry* registry = GetComponentRegistry();
        IUnknown* object =
            registry ? registry->NewCOMObject(kAnimationFamily, kAnimationComponentID) : nullptr;
        // A missing registry counts as No too, and that answer sticks, so the registry has to
        // exist before the first call.
        gAnimationAvailability = object ? Availability::Yes : Availability::No;
        if (object) object->Release();
    }
    return gAnimationAvailability == Availability::Yes;
}

void ForgetAnimationAvailability() {
    gAnimationAvailability = Availability::Unknown;
}
