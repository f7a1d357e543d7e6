// framework/KSystem.cpp - the base behaviour of the abstract platform objects.
#include "framework/KSystem.h"

#include "foundation/Failure.h"

// Supplies the default bodies of the platform interfaces, in two groups. Operations that a
// platform has to override end in this one function, so a missing override shows up as a failure
// where it is called. The others do nothing or answer a fixed value, and a platform may leave them
// alone. A return statement after the raise is reached only when the raise comes back, and then
// answers null, false or 0.
void PureVirtualFailure() {
    Failure(-3, 0);
}

// KSystem Definition

KSystem::~KSystem() = default;

KWindow* KSystem::GetFrontWindow() {
    PureVirtualFailure();
    return nullptr;
}
KWindow* KSystem::GetFrontModalWindow() {
    PureVirtualFailure();
    return nullptr;
}
void KSystem::SetClientInsets(const Rect16&) {}
bool KSystem::ChooseFileToOpen(int32_t, KFileSpec&, const TPointerList&, OSType&, bool, KFileDialogHook,
                               void*, intptr_t) {
    // If the raise returns, false tells the caller that no file was chosen; the file and type are
    // left untouched.
    PureVirtualFailure();
    return false;
}
bool KSystem::ChooseFileToSave(int32_t, KFileSpec&, const TPointerList&, OSType&, KFileDialogHook, void*,
                               intptr_t, intptr_t) {
    PureVirtualFailure();
    return false;
}
void KSystem::ReservedSlotA() {
    PureVirtualFailure();
}
KEvent* KSystem::GetNextEvent(int32_t) {
    PureVirtualFailure();
    return nullptr;
}
void KSystem::ArrangeWindows(int32_t) {
    PureVirtualFailure();
}
void KSystem::Init() {
    PureVirtualFailure();
}
void KSystem::MakeFrameBrush() {}
void KSystem::Shutdown() {
    PureVirtualFailure();
}
void KSystem::ReservedSlotB() {
    PureVirtualFailure();
}
void KSystem::GetUIMetrics(KUIDefaults&) {
    PureVirtualFailure();
}
void KSystem::ReservedSlotC() {
    PureVirtualFailure();
}
void KSystem::ShowFrame() {
    PureVirtualFailure();
}
void KSystem::SetFrameBounds(const Rect16&, bool) {
    PureVirtualFailure();
}
void KSystem::GetFrameBounds(Rect16&) {
    PureVirtualFailure();
}
void KSystem::GetScreenArea(Rect16&) {
    PureVirtualFailure();
}
void KSystem::SetFrameState(int16_t) {}
int16_t KSystem::GetFrameState() {
    // The base keeps no state, so it reports maximised whatever SetFrameState was given.
    return 2;
}
KFileSpec* KSystem::GetProgramFileSpec() {
    PureVirtualFailure();
    return nullptr;
}
KFileSpec* KSystem::GetProgramFileSpec2() {
    // The call is virtual: a platform that overrides only GetProgramFileSpec serves both, and this
    // raises only when neither is overridden.
    return GetProgramFileSpec();
}
void KSystem::GetVersionString(int32_t&, int32_t&, char&, int32_t&) {
    PureVirtualFailure();
}
void KSystem::GetProductVersion(TString&) {
    PureVirtualFailure();
}
int16_t KSystem::CheckRequirements(int32_t) {
    return 0;
}
void KSystem::DispatchNativeMessage(KEvent&) {}
void KSystem::WindowRemoved(KWindow*) {}
bool KSystem::CanRun() {
    PureVirtualFailure();
    return false;
}

// KClassicDialogPeer Definition

KClassicDialogPeer::~KClassicDialogPeer() = default;

int16_t KClassicDialogPeer::Run() {
    PureVirtualFailure();
    // Items count from 1, so 0 names none of them.
    return 0;
}
void KClassicDialogPeer::Close() {
    PureVirtualFailure();
}
void KClassicDialogPeer::SetItemText(int16_t, const TString&) {
    PureVirtualFailure();
}

// KScreenDeviceIterator Definition

KScreenDeviceIterator::~KScreenDeviceIterator() = default;

bool KScreenDeviceIterator::NextDevice(int16_t&) {
    PureVirtualFailure();
    // False also ends a caller's loop over the devices.
    return false;
}
