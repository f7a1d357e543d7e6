// Failure frames over C++ exceptions, and the bridge to the frames of extension modules.
#include "foundation/Failure.h"

#include <atomic>
#include <cstdio>
#include <cstring>

extern "C" {
// FailureFrameJump.S: restores the resume state of a module frame; CatchFailure answers value.
[[noreturn]] void ResumeFailureFrame(TFailureFrame* frame, int value);
}

namespace {
// The innermost frame of this thread. Cooperative threads save and restore its content at
// every switch; operating-system threads each have their own.
thread_local TFailureFrame* tTopCell = nullptr;

std::atomic<bool> gDebugFlag{false};

uint16_t ExceptionsInFlight() {
    int count = std::uncaught_exceptions();
    return static_cast<uint16_t>(count > 0xFFFF ? 0xFFFF : count);
}
} // namespace

const char* TFailure::what() const noexcept {
    std::snprintf(fText, sizeof fText, "failure %d (message 0x%x)", fNumber, static_cast<unsigned>(fMessage));
    return fText;
}

TFailureFrame::TFailureFrame() noexcept : fReserved(ExceptionsInFlight()), fLink(tTopCell) {
    tTopCell = this;
}

TFailureFrame::TFailureFrame(Install) noexcept {}

TFailureFrame::~TFailureFrame() noexcept(false) {
    if (tTopCell != this) return; // removed or raised
    // Left installed: unlink it so the chain stays sound, then report the misuse unless the
    // block is being left by an exception (a raise from here would terminate the program).
    tTopCell = fLink;
    if (fLink && ExceptionsInFlight() == fReserved) Failure(-7, 0);
}

void TFailureFrame::Remove() noexcept {
    if (tTopCell == this) tTopCell = fLink;
}

void TFailureFrame::Raise(int16_t number, int32_t message) {
    tTopCell = fLink;
    fNumber = number;
    fMessage = message;
    throw TFailure(number, message, this);
}

bool TFailureFrame::IsModuleFrame() const noexcept {
    uint64_t resumeAddress;
    std::memcpy(&resumeAddress, fResume + TFailureFrameLayout::kResumeAddress, sizeof resumeAddress);
    return resumeAddress != 0;
}

TFailureFrame** GetTopHandler() noexcept {
    return &tTopCell;
}

void JumpToFrame(TFailureFrame* frame, int value) {
    if (frame->IsModuleFrame()) ResumeFailureFrame(frame, value == 0 ? 1 : value);
    // A host frame catches exceptions, not jumps.
    throw TFailure(frame->Number(), frame->Message(), frame);
}

void FailureFromModule(int16_t number, int32_t message) {
    RunForModule([&] { Failure(number, message); });
}

void RaiseAtModuleBoundary(int16_t number, int32_t message) {
    TFailureFrame* top = tTopCell;
    if (!top) return;
    if (!top->IsModuleFrame()) top->Raise(number, message); // throws
    // Nothing but module code lies between here and the module frame: jump.
    tTopCell = top->fLink;
    top->fNumber = number;
    top->fMessage = message;
    ResumeFailureFrame(top, 1);
}

void Failure(int16_t number, int32_t message) {
    if (TFailureFrame* top = tTopCell) top->Raise(number, message);
}

void FailIfError(int16_t number) {
    if (number != 0) Failure(number, 0);
}

void SetFailureDebugFlag(bool on) noexcept {
    gDebugFlag.store(on, std::memory_order_relaxed);
}

bool IsFailureDebugFlagSet() noexcept {
    return gDebugFlag.load(std::memory_order_relaxed);
}

void DebugFailure(int16_t number, int32_t message) {
    if (IsFailureDebugFlagSet()) Failure(number, message);
}

bool IsAbortFailure(const TFailure& failure) noexcept {
    return failure.Number() == kAbortFailure;
}

bool IsAbortFailure(const TFailureFrame& frame) noexcept {
    return frame.Number() == kAbortFailure;
}

void PassOnAbort(const TFailure& failure) {
    if (IsAbortFailure(failure)) Failure(kAbortFailure, failure.Message());
}

void PassOnAbort(const TFailureFrame& frame) {
    if (IsAbortFailure(frame)) Failure(kAbortFailure, frame.Message());
}

bool IsOutOfMemoryFailure(const TFailure& failure) noexcept {
    return failure.Number() == kOutOfMemoryFailure;
}

bool IsOutOfMemoryFailure(const TFailureFrame& frame) noexcept {
    return frame.Number() == kOutOfMemoryFailure;
}

void InitFailureThreading() noexcept {}

void DisposeFailureThreading() noexcept {}
