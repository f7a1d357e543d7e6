// extension_api/tests/resourcemodule/ResourceTestModule.cpp: a module for the extension interfaces'
// tests that describes its components only in the resource image it exports (no ".DTA" beside
// it). Its COM classes: a "view" component whose plug-in object records every call it gets and
// answers as the test sets it up, and the parameter test component (ParamTestComponent.cpp).
#include "extension_api/tests/resourcemodule/ResourceTestModule.h"
#include "extension_api/tests/resourcemodule/ParamTestComponent.h"
#include "extensions/common/ModuleClassFactory.h"
#include "interfaces/IExternalView.h"

#include <atomic>
#include <cstdio>
#include <string>

namespace {

// Serves a COM class whose objects log each host call as text and answer from values the test
// chose beforehand. A test resets the log and answers, lets the host create the object through
// `DllGetClassObject` and drive it, then reads the log back through the exports. The log and
// answers are shared by all recording views in the module, so calls to several objects end up in
// one sequence.
std::string gCalls;
TRecordingViewAnswers gAnswers;
// Raised by the constructor and lowered by the last `Release`, so a test can tell whether the host
// let go of every object.
std::atomic<int32_t> gLiveObjects{0};

// The parameters are `long` so that `int32_t` arguments widen to what `%ld` reads; a format may
// use fewer than four. `SetCursor(%ld %ld)` with 3 and 4 appends "SetCursor(3 4);".
void Record(const char* format, long a = 0, long b = 0, long c = 0, long d = 0) {
    char line[160];
    // Bounded by the buffer: an entry longer than 159 characters is cut, and the semicolon still
    // follows it.
    std::snprintf(line, sizeof line, format, a, b, c, d);
    gCalls += line;
    gCalls += ';';
}

class TRecordingView final : public IExternalView {
public:
    TRecordingView() { ++gLiveObjects; }
    HRESULT QueryInterface(const IID& iid, void** object) override {
        if (!object) return E_POINTER;
        // The host's own interface identifier and IUnknown both lead to the same pointer; any
        // other request gets null and E_NOINTERFACE.
        if (iid == IID_IUnknown || iid == IID_IRecordingView) {
            *object = static_cast<IExternalView*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++fCount; }
    ULONG Release() override {
        // The new count is kept in a local because the object, and `fCount` with it, is gone after
        // `delete this`.
        const ULONG left = --fCount;
        if (left == 0) {
            --gLiveObjects;
            delete this;
        }
        return left;
    }
    // The reserved slots refuse and leave no trace in the log.
    HRESULT ReservedA() override { return E_NOTIMPL; }
    HRESULT ReservedB() override { return E_NOTIMPL; }
    HRESULT Draw(IDrawPort* port, const int32_t* area) override {
        Record("Draw(%ld %ld %ld %ld)", area[0], area[1], area[2], area[3]);
        const int32_t rect[4] = {0, 0, 10, 10};
        // Paints a fixed 10 by 10 red square whatever the area, giving a test known pixels to look
        // for. A null port is logged but not drawn to.
        if (port) port->FillRectRGB(rect, 65535, 0, 0);
        return S_OK;
    }
    HRESULT SetupMenus() override {
        Record("SetupMenus");
        return S_OK;
    }
    int32_t DoMenuCommand(void*, void*, IDrawPort*, int32_t command) override {
        Record("DoMenuCommand(%ld)", command);
        // The test decides whether the command counts as taken; the mouse and key methods below
        // always answer 1.
        return gAnswers.menuCommandTaken;
    }
    int32_t OnMouseAction(void*, void*, IDrawPort*, int32_t v, int32_t h, const void*, void*) override {
        Record("OnMouseAction(%ld %ld)", v, h);
        return 1;
    }
    int32_t OnKeyEvent(void*, void*, IDrawPort*, const void*) override {
        Record("OnKeyEvent");
        return 1;
    }
    int32_t OnCommandKey(void*, void*, IDrawPort*, const void*) override {
        Record("OnCommandKey");
        return 1;
    }
    HRESULT SetBounds(const int32_t* frame) override {
        Record("SetBounds(%ld %ld %ld %ld)", frame[0], frame[1], frame[2], frame[3]);
        return S_OK;
    }
    HRESULT MouseEnterLeave(int32_t entered, IDrawPort*) override {
        Record("MouseEnterLeave(%ld)", entered);
        return S_OK;
    }
    HRESULT SetCursor(int32_t v, int32_t h, IDrawPort*) override {
        Record("SetCursor(%ld %ld)", v, h);
        return gAnswers.setCursorResult;
    }
    int32_t GetCursorID(int32_t v, int32_t h, IDrawPort*) override {
        Record("GetCursorID(%ld %ld)", v, h);
        return gAnswers.cursorID;
    }
    int32_t WantsToBeFirstResponder() override {
        Record("WantsToBeFirstResponder");
        return 1;
    }
    HRESULT DoEvent(int32_t eventNumber) override {
        Record("DoEvent(%ld)", eventNumber);
        return S_OK;
    }
    HRESULT DoIdle(int32_t phase) override {
        Record("DoIdle(%ld)", phase);
        return S_OK;
    }
    HRESULT SuperViewResized(void*, const int32_t*, const int32_t*, int32_t) override {
        Record("SuperViewResized");
        return S_OK;
    }
    HRESULT SubViewChangedFrame(void*, void*, const int32_t*, const int32_t*, int32_t) override {
        Record("SubViewChangedFrame");
        return S_OK;
    }
    HRESULT ComputeOrigin(void*, IDrawPort*) override {
        Record("ComputeOrigin");
        return S_OK;
    }
    int32_t AcceptsFlavor(void*, uint32_t flavor) override {
        // Logged as eight hex digits: 'TEXT' gives "AcceptsFlavor(54455854);".
        Record("AcceptsFlavor(%08lx)", long(flavor));
        return flavor == gAnswers.acceptedFlavor ? 1 : 0;
    }
    HRESULT Drop(void*, void*, IDrawPort*, void*, uint32_t* flavor, void*, int32_t action, int32_t v,
                 int32_t h) override {
        // Reads the flavor through the pointer, so the caller must supply one; the value is left
        // unchanged.
        Record("Drop(%08lx %ld %ld %ld)", long(*flavor), action, v, h);
        return S_OK;
    }

private:
    // Starts at 1 for the creator, so one `Release` without a prior `AddRef` destroys the object.
    std::atomic<ULONG> fCount{1};
};

} // namespace

MODULE_EXPORT HRESULT DllGetClassObject(const CLSID& clsid, const IID& iid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    // The result is already null here, so an unknown class leaves nothing behind. Whether `iid` is
    // supported is left to the class factory.
    if (clsid == CLSID_ParamTestComponent) return GetParamTestClassObject(iid, object);
    if (!(clsid == CLSID_RecordingView)) return CLASS_E_CLASSNOTAVAILABLE;
    return module_support::HandOutClassFactory<TRecordingView>(iid, object);
}

// The pointer goes into the live log: copy the text before the next recorded call or reset.
MODULE_EXPORT const char* RecordingViewCalls() {
    return gCalls.c_str();
}

// The answers are copied, so the caller's structure may go afterwards. The live object count is
// deliberately untouched, since existing objects remain.
MODULE_EXPORT void RecordingViewReset(const TRecordingViewAnswers* answers) {
    gCalls.clear();
    gAnswers = *answers;
}

MODULE_EXPORT int32_t RecordingViewLiveObjects() {
    return gLiveObjects;
}
