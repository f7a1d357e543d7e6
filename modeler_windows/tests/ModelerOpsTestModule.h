// modeler_windows/tests/ModelerOpsTestModule.h - the modeler operations' test extension module
// seen from the tests: its answers and its log, reached through a second handle on the loaded
// module.
#pragma once

#include "platform/com/ComTypes.h"

#include <cstdint>
#include <dlfcn.h>
#include <string>

namespace modeler_ops_test {

/// The test module's own functions (`ModelerOpsSetAnswers`, `ModelerOpsReset`, `ModelerOpsLog`);
/// made, it empties the log and sets every answer back to its default.
class TModuleControls {
public:
    TModuleControls() : fHandle(dlopen(TESSERA_MODELEROPS_MODULE, RTLD_NOW)) {
        if (!fHandle) return;
        fSet = reinterpret_cast<decltype(fSet)>(dlsym(fHandle, "ModelerOpsSetAnswers"));
        fReset = reinterpret_cast<decltype(fReset)>(dlsym(fHandle, "ModelerOpsReset"));
        fLog = reinterpret_cast<decltype(fLog)>(dlsym(fHandle, "ModelerOpsLog"));
        if (fReset) fReset();
    }
    ~TModuleControls() {
        if (fHandle) dlclose(fHandle);
    }
    TModuleControls(const TModuleControls&) = delete;
    TModuleControls& operator=(const TModuleControls&) = delete;

    bool IsOpen() const { return fSet && fReset && fLog; }
    /// Operation 1 'opA1', 2 'opA2', 3 'opB ': can run, prepare's status, undoable, changed,
    /// needs redraw.
    void SetAnswers(int32_t index, int32_t canRun, HRESULT prepare, int32_t undoable, int32_t changed,
                    int32_t redraw) {
        fSet(index, canRun, prepare, undoable, changed, redraw);
    }
    /// Empties the log and sets every answer back to its default.
    void Reset() { fReset(); }
    std::string Log() const { return fLog(); }

private:
    void* fHandle;
    void (*fSet)(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) = nullptr;
    void (*fReset)() = nullptr;
    const char* (*fLog)() = nullptr;
};

} // namespace modeler_ops_test
