// Failure frames over C++ exceptions.
#include "foundation/Failure.h"

#include <cstdio>

namespace {
// The innermost frame of this thread. Cooperative threads save and restore its content at
// every switch; operating-system threads each have their own.
thread_local TFailureFrame* tTopCell = nullptr;
} // namespace

const char* TFailure::what() const noexcept {
    std::snprintf(fText, sizeof fText, "failure %d (message 0x%x)", fNumber,
                  static_cast<unsigned>(fMessage));
    return fText;
}

TFailureFrame::TFailureFrame() noexcept : fLink(tTopCell), fUncaught(std::uncaught_exceptions()) {
    tTopCell = this;
}

TFailureFrame::TFailureFrame(Install) noexcept {}

TFailureFrame::~TFailureFrame() noexcept(false) {
    if (tTopCell != this) return;  // removed or raised
    // Left installed: unlink it so the chain stays sound, then report the misuse unless the
    // block is being left by an exception (a raise from here would terminate the program).
    tTopCell = fLink;
    if (fLink && std::uncaught_exceptions() == fUncaught) Failure(-7, 0);
}

void TFailureFrame::Remove() noexcept {
    if (tTopCell == this) tTopCell = fLink;
}

void TFailureFrame::Raise(int16_t number, int32_t message) {
    tTopCell = fLink;
    fNumber = number;
    fMessage = message;
    throw TFailure(number, message);
}

TFailureFrame** GetTopHandler() noexcept { return &tTopCell; }

void Failure(int16_t number, int32_t message) {
    if (TFailureFrame* top = tTopCell) top->Raise(number, message);
}

void FailIfError(int16_t number) {
    if (number != 0) Failure(number, 0);
}
