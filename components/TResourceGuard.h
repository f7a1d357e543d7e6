// components/TResourceGuard.h: the scope that makes a component's module resources current while
// its code runs, and the current instance.
//
// Entering a module's resources opens the module's resource file (the ".DTA" beside it), puts it
// in front of the calling thread's resource chain and makes the module's instance current; the
// guard takes the file out again and restores the previous chain and instance on every exit
// path, also when a failure unwinds through it. Guards are made and restored on one thread,
// strictly nested.
#pragma once

#include "foundation/Failure.h"
#include "platform/winapi/WinApi.h"

#include <type_traits>

class KResourceFile;
class TComponentInfo;
class TExternalComponent;
class TPlugInModule;

/// The instance whose code runs now; the program's own instance (stored on the way) when none
/// was set. Module resource lookups go to it.
HINSTANCE GetCurrentInstance();
/// Makes `instance` current; null stands for the program's own instance.
void SetCurrentInstance(HINSTANCE instance);

/// Takes a module's resource file out of the chain: when the current chain is not `saved` and
/// not empty, closes the chain's first file; then makes `saved` the current chain. The current
/// instance is left as it is.
void RestoreResourceChain(KResourceFile* saved);

class TResourceGuard {
public:
    /// Enters the descriptor's resources (nothing for a built-in component or null).
    static TResourceGuard ForComponentInfo(TComponentInfo* info);
    /// Enters the module's resources (nothing for null).
    static TResourceGuard ForModule(TPlugInModule* module);
    /// Enters the resources of the instance's descriptor (nothing when it has none); raises
    /// -30009 for a null instance.
    explicit TResourceGuard(TExternalComponent* instance);
    /// `Restore`.
    ~TResourceGuard() { Restore(); }
    TResourceGuard(const TResourceGuard&) = delete;
    TResourceGuard& operator=(const TResourceGuard&) = delete;

    /// Closes the resource file the guard put in front (when the chain changed), restores the
    /// saved instance and makes the saved chain current. Only the first call does anything.
    void Restore();

private:
    /// Saves the current chain and instance, then enters the module's or else the descriptor's
    /// resources.
    TResourceGuard(TPlugInModule* module, TComponentInfo* info);

    KResourceFile* fSavedChain;
    HINSTANCE fSavedInstance;
    bool fRestored = false;
};

/// Runs `call` inside the instance's resource guard and a failure frame; a failure restores the
/// guard before it is passed on.
template <class Call>
auto CallInComponent(TExternalComponent* instance, Call&& call) -> decltype(call()) {
    TResourceGuard guard(instance);
    TFailureFrame frame;
    try {
        if constexpr (std::is_void_v<decltype(call())>) {
            call();
            frame.Remove();
        } else {
            auto answer = call();
            frame.Remove();
            return answer;
        }
    } catch (const TFailure& failure) { // the guard goes back before the caller sees it
        guard.Restore();
        Failure(failure.Number(), failure.Message());
    }
    if constexpr (!std::is_void_v<decltype(call())>) return {}; // no frame to raise to
}
