// scene/TTimeManager.h - the scene's time manager, the interface of its plug-in object and the
// program-wide test whether animation is available at all.
//
// Time is a signed 32-bit count of ticks, 1800 per second. The real time manager ('TMgr' 'ver1')
// and the key-frame engine ('anim' 'ver1') are components of extension modules; without them
// every scene gets a dummy time manager (a wrapper without plug-in object) that answers time 0.
// Main thread only.
#pragma once

#include "components/TExternalComponent.h"

#include <cstdint>

class TComponentRegistry;
class TStream;

/// Family and component id of the time manager.
constexpr uint32_t kTimeManagerFamily = 'TMgr';
constexpr uint32_t kTimeManagerComponentID = 'ver1';

/// The time manager's plug-in object as the program calls it. Operations are numbered from 1
/// with the three of IUnknown first. How the manager keeps the time and what its stored block
/// holds are its own business.
class ITimeManager : public IUnknown {
public:
    /// 4, 5: not called by the program.
    virtual HRESULT Reserved1() = 0;
    virtual HRESULT Reserved2() = 0;
    /// 6: makes `time` (ticks) the current time.
    virtual HRESULT SetTime(int32_t time) = 0;
    /// 7: the current time in ticks.
    virtual int32_t GetTime() = 0;
    /// 8: reads the manager's stored block whole, braces included, through a token stream
    /// interface (`IID_ITokenStream`).
    virtual HRESULT ReadFrom(IUnknown* stream) = 0;
    /// 9: writes the block's entries through a token stream interface (the host writes the key
    /// and the braces).
    virtual HRESULT WriteTo(IUnknown* stream) = 0;
    /// 10: sets the mode (held by the scene during its behaviour passes); `previous`, preset to 1
    /// by the caller, receives the mode it replaces.
    virtual HRESULT SetMode(uint8_t mode, uint8_t* previous) = 0;

protected:
    ~ITimeManager() = default;
};

/// The wrapper of a scene's time manager component; without plug-in object it is the dummy
/// manager. Its plug-in object is what animations read the current time from
/// (`TAnimatableComponent::SetAnimationTime`). It is made by the registry, so it is a component
/// instance; the plug-in object must offer `ITimeManager` as the interface the registry asks for.
class TTimeManager : public TExternalComponent {
public:
    /// Plug-in operation 6; nothing for the dummy.
    void SetTime(int32_t time);
    /// Plug-in operation 7; 0 for the dummy.
    int32_t GetTime() const;
    /// Reads the value after the manager's key: the plug-in reads its block through the stream's
    /// token stream interface (operation 8); the value is skipped for the dummy and when the
    /// stream offers no such interface.
    void Read(TStream& stream);
    /// Writes `key` and a block; the plug-in writes the block's entries through the stream's
    /// token stream interface (operation 9). The dummy writes an empty block.
    void Write(TStream& stream, OSType key);
    /// Plug-in operation 10; answers the previous mode (true for the dummy).
    bool SetMode(bool mode);

private:
    ITimeManager* GetManager() const { return static_cast<ITimeManager*>(GetPlugInObject()); }
};

/// A new time manager (one reference, the caller's): when animation is available, the registry's
/// 'TMgr' 'ver1'; otherwise, or when the registry cannot make one, the dummy manager.
TTimeManager* NewTimeManager();
/// A new dummy time manager; the instance factory of family 'TMgr'.
TExternalComponent* NewDummyTimeManager();
/// Registers family 'TMgr': display name string 3 of list 9340, no function table, the dummy
/// maker as instance factory, default 'void'.
void RegisterTimeManagerFamily(TComponentRegistry& registry);

/// Whether an 'anim' 'ver1' component can be made: the first call asks the registry to make one
/// (and releases it); every call answers that first result.
bool IsAnimationAvailable();
/// Makes the next `IsAnimationAvailable` ask the registry again (a registry made anew).
void ForgetAnimationAvailability();
