// Raised failures and the failure frames that catch them.
//
// A failure carries a signed 16-bit failure number and a 32-bit message number and unwinds to the
// innermost failure frame of the calling thread. Failures travel as C++ exceptions (`TFailure`);
// a frame is a scope object that is linked into the thread's chain while its guarded code runs.
// The frame record keeps its binary layout because extension modules build frames through the
// host callbacks.
//
// The pattern every guarded block follows:
//
//     TFailureFrame frame;
//     try {
//         GuardedWork();
//         frame.Remove();
//     } catch (const TFailure& failure) {   // the frame was removed by the raise
//         CleanUp();
//         Failure(failure.Number(), failure.Message());  // pass it on
//     }
#pragma once

#include <cstdint>
#include <exception>

/// The exception that carries a raised failure to the innermost failure frame.
class TFailure : public std::exception {
public:
    TFailure(int16_t number, int32_t message) noexcept : fNumber(number), fMessage(message) {}
    /// The signed 16-bit failure number (negative system-style codes, 1000 and up for the program).
    int16_t Number() const noexcept { return fNumber; }
    /// The message number: high 16 bits select the text source, low 16 bits the item.
    int32_t Message() const noexcept { return fMessage; }
    /// "failure <number> (message 0x<message>)".
    const char* what() const noexcept override;

private:
    int16_t fNumber;
    int32_t fMessage;
    mutable char fText[48] = {};
};

/// A failure frame: installs itself as the calling thread's innermost frame when constructed.
/// Layout (shared with extension modules): 64 bytes of resume state, the failure number, 16
/// reserved bits, the message number and the link to the frame that was innermost before.
/// The link is pointer-sized, so the record is 80 bytes here (76 with 4-byte pointers).
class TFailureFrame {
public:
    /// Links the frame in as the innermost frame of the calling thread.
    TFailureFrame() noexcept;
    /// Raises -7 when the frame is still installed (neither removed nor raised) and the block
    /// did not end by an exception; an outermost frame (null link) is never tested.
    ~TFailureFrame() noexcept(false);
    TFailureFrame(const TFailureFrame&) = delete;
    TFailureFrame& operator=(const TFailureFrame&) = delete;

    /// The guarded code finished: puts the previous innermost frame back.
    void Remove() noexcept;
    /// Makes the link the innermost frame, stores number and message and throws `TFailure`.
    [[noreturn]] void Raise(int16_t number, int32_t message);

    int16_t Number() const noexcept { return fNumber; }
    int32_t Message() const noexcept { return fMessage; }
    TFailureFrame* Link() const noexcept { return fLink; }

    /// Builds a frame record in place without linking it (used by the host callbacks and by
    /// code that installs a thread's outermost frame by hand).
    enum class Install { No };
    explicit TFailureFrame(Install) noexcept;

private:
    friend struct TFailureFrameLayout;
    uint8_t fResume[64] = {};
    int16_t fNumber = 0;
    uint16_t fReserved = 0;
    int32_t fMessage = 0;
    TFailureFrame* fLink = nullptr;
    int fUncaught = 0;  // exceptions in flight when the frame was made; not part of the record
};

/// The address of the calling thread's top-of-chain cell (the innermost frame, null when none).
TFailureFrame** GetTopHandler() noexcept;

/// Raises a failure. With no frame installed on the calling thread it returns without effect.
void Failure(int16_t number, int32_t message = 0);

/// Raises -5 for null; answers the pointer otherwise.
template <class T>
T* FailIfNull(T* pointer) {
    if (!pointer) Failure(-5, 0);
    return pointer;
}

/// Raises the number with message 0 when it is not 0.
void FailIfError(int16_t number);

/// The low 16 bits of a 32-bit value, sign-extended (how a failure number is read out of it).
constexpr int16_t ShortValue(int32_t value) { return static_cast<int16_t>(value & 0xFFFF); }

/// The message number that marks a silent failure (the user cancelled): no alert is shown.
constexpr int32_t kSilentFailureMessage = 0x820000;
