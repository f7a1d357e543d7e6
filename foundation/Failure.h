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
//
// Extension modules (C code, no exceptions) share the chain. A module frame is a bare record the
// module installs by hand and arms with `CatchFailure`, a set-jump:
//
//     frame.link = *GetTopHandler();       // through the host callback table
//     *GetTopHandler() = &frame;
//     if (CatchFailure(&frame) == 0) {
//         Work();                           // may call the host
//         *GetTopHandler() = frame.link;
//     } else {
//         // frame.number, frame.message hold the failure; the frame is already unlinked
//     }
//
// Host code never long-jumps over its own C++ frames. Every host function that module code calls
// runs its body in `RunForModule`: a failure raised inside unwinds the host's frames as an
// exception up to that boundary and only then long-jumps to the module frame that was innermost
// when the module called in (only module code lies between the two). A failure whose frame is a
// host frame travels on as an exception, through module code too (which therefore must carry
// unwind tables, the compiler's default on x86-64).
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <type_traits>

class TFailureFrame;

/// The exception that carries a raised failure to the innermost failure frame.
class TFailure : public std::exception {
public:
    TFailure(int16_t number, int32_t message, const TFailureFrame* frame = nullptr) noexcept
        : fNumber(number), fMessage(message), fFrame(frame) {}
    /// The signed 16-bit failure number (negative system-style codes, 1000 and up for the program).
    int16_t Number() const noexcept { return fNumber; }
    /// The message number: high 16 bits select the text source, low 16 bits the item.
    int32_t Message() const noexcept { return fMessage; }
    /// The frame the failure was raised on (already unlinked); null when it was made directly.
    /// Only compare it: the frame may be gone once the exception has left its scope.
    const TFailureFrame* Frame() const noexcept { return fFrame; }
    /// "failure <number> (message 0x<message>)".
    const char* what() const noexcept override;

private:
    int16_t fNumber;
    int32_t fMessage;
    const TFailureFrame* fFrame;
    mutable char fText[48] = {};
};

/// A failure frame: installs itself as the calling thread's innermost frame when constructed.
///
/// The record is a binary interface shared with extension modules (80 bytes here, 76 with
/// 4-byte pointers):
///
///   0  64 bytes resume state, written by `CatchFailure`: rbx, rbp, r12, r13, r14, r15, the
///               stack pointer and the resume address, 8 bytes each (x86-64)
///  64  int16    failure number, written when the frame is raised
///  66  16 bits  reserved: modules leave it alone; host frames keep private bookkeeping there
///  68  int32    message number, written when the frame is raised
///  72  pointer  link: the frame that was innermost when this one was installed
///
/// A frame whose resume address is not 0 is a module frame: it is resumed by a long jump. Host
/// frames (this class's constructors zero the resume state) are resumed by the exception.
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
    /// Makes the link the innermost frame, stores number and message and throws `TFailure`
    /// (also for a module frame: the boundary of `RunForModule` turns it into the long jump).
    [[noreturn]] void Raise(int16_t number, int32_t message);

    int16_t Number() const noexcept { return fNumber; }
    int32_t Message() const noexcept { return fMessage; }
    TFailureFrame* Link() const noexcept { return fLink; }
    /// Whether `CatchFailure` armed this frame (a frame an extension module built).
    bool IsModuleFrame() const noexcept;

    /// Builds a frame record in place without linking it (used by the host callbacks and by
    /// code that installs a thread's outermost frame by hand).
    enum class Install { No };
    explicit TFailureFrame(Install) noexcept;

private:
    friend struct TFailureFrameLayout;
    friend void RaiseAtModuleBoundary(int16_t, int32_t);
    uint8_t fResume[64] = {};
    int16_t fNumber = 0;
    uint16_t fReserved = 0; // host frames: exceptions in flight when the frame was made
    int32_t fMessage = 0;
    TFailureFrame* fLink = nullptr;
};

/// Offsets of the record, fixed for extension modules.
struct TFailureFrameLayout {
    static constexpr size_t kResume = 0, kNumber = 64, kReserved = 66, kMessage = 68, kLink = 72;
    static constexpr size_t kResumeAddress = 56; ///< within the resume state
    static constexpr size_t kSize = kLink + sizeof(void*);
    static void Check() {
        static_assert(std::is_standard_layout_v<TFailureFrame>);
        static_assert(offsetof(TFailureFrame, fResume) == kResume);
        static_assert(offsetof(TFailureFrame, fNumber) == kNumber);
        static_assert(offsetof(TFailureFrame, fReserved) == kReserved);
        static_assert(offsetof(TFailureFrame, fMessage) == kMessage);
        static_assert(offsetof(TFailureFrame, fLink) == kLink);
        static_assert(sizeof(TFailureFrame) == kSize);
    }
};

extern "C" {
/// The address of the calling thread's top-of-chain cell (the innermost frame, null when none).
/// Each operating-system thread has its own cell; cooperative threads save and restore its
/// content when they switch. Host callback "GetGTopHandler".
TFailureFrame** GetTopHandler() noexcept;

/// Saves the caller's resume state in `frame` and answers 0; answers the value given to
/// `JumpToFrame` (never 0) when a failure resumes it. Marks the frame as a module frame. The
/// caller's frame must still be active when the jump comes. Host callback "VTDLLsetjmp".
int CatchFailure(TFailureFrame* frame) noexcept __attribute__((returns_twice));

/// Resumes `frame` with `value` (1 when `value` is 0). A module frame continues after its
/// `CatchFailure`; a host frame receives `TFailure` with the number and message stored in it.
/// Like `TFailureFrame::Raise`, the caller unlinks the frame and stores the failure in it first.
/// Only module code may lie between the caller and a module frame it resumes.
/// Host callback "VTDLLlongjmp".
[[noreturn]] void JumpToFrame(TFailureFrame* frame, int value);

/// `Failure` for module code: a module frame that is innermost is resumed by a long jump, a host
/// frame receives the exception. Host callback "VTDLLFailure".
void FailureFromModule(int16_t number, int32_t message);
}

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

/// Sets the debug flag (the developer switch file) that `DebugFailure` and `DebugFailIfNull`
/// obey; off at start.
void SetFailureDebugFlag(bool on) noexcept;
bool IsFailureDebugFlagSet() noexcept;

/// `Failure`, only while the debug flag is set.
void DebugFailure(int16_t number, int32_t message = 0);

/// `FailIfNull`, only while the debug flag is set; answers the pointer.
template <class T>
T* DebugFailIfNull(T* pointer) {
    if (!pointer && IsFailureDebugFlagSet()) Failure(-5, 0);
    return pointer;
}

/// The failure of a stopped cooperative thread, and out of memory.
constexpr int16_t kAbortFailure = 1638;
constexpr int16_t kOutOfMemoryFailure = -108;

/// Whether the caught failure is 1638 (the thread was stopped).
bool IsAbortFailure(const TFailure& failure) noexcept;
bool IsAbortFailure(const TFailureFrame& frame) noexcept;
/// Raises 1638 again, with the caught message, when the caught failure is 1638.
void PassOnAbort(const TFailure& failure);
void PassOnAbort(const TFailureFrame& frame);
/// Whether the caught failure is -108 (out of memory).
bool IsOutOfMemoryFailure(const TFailure& failure) noexcept;
bool IsOutOfMemoryFailure(const TFailureFrame& frame) noexcept;

/// Thread start-up and tear-down of the failure chain. The cell behind `GetTopHandler` is a
/// thread-local variable, so every operating-system thread has its own from its first
/// instruction and these have nothing left to create or delete; start-up still calls them in
/// their place (after `InitThreading`), and they may be called more than once.
void InitFailureThreading() noexcept;
void DisposeFailureThreading() noexcept;

/// The low 16 bits of a 32-bit value, sign-extended (how a failure number is read out of it).
constexpr int16_t ShortValue(int32_t value) {
    return static_cast<int16_t>(value & 0xFFFF);
}

/// The message number that marks a silent failure (the user cancelled): no alert is shown.
constexpr int32_t kSilentFailureMessage = 0x820000;

/// After the body's frames have unwound: raises the failure on the innermost frame, resuming a
/// module frame by a long jump. Returns only when no frame is installed. Used by `RunForModule`.
void RaiseAtModuleBoundary(int16_t number, int32_t message);

/// Runs the body of a host function that extension-module code calls (a host callback or an
/// operation of an interface offered to modules) and answers its result. A failure raised in the
/// body unwinds the body's C++ frames as an exception; at this boundary it goes on to the frame
/// that was innermost when the module called in: a module frame is resumed by a long jump, a
/// host frame receives the exception. With no frame installed the body runs as it is (its
/// failures return without effect).
///
/// The long jump leaves this call without running destructors, so it must be the whole body of
/// the callback: `return RunForModule([&] { ... });` with nothing else alive around it.
template <class Body>
auto RunForModule(Body&& body) -> decltype(body()) {
    using Result = decltype(body());
    if (!*GetTopHandler()) return body();
    int16_t number;
    int32_t message;
    {
        // A host frame of the boundary's own: the body's failures stop here first, so that no
        // long jump ever crosses the body's frames.
        TFailureFrame boundary;
        try {
            if constexpr (std::is_void_v<Result>) {
                body();
                boundary.Remove();
                return;
            } else {
                Result result = body();
                boundary.Remove();
                return result;
            }
        } catch (const TFailure& failure) {
            if (failure.Frame() != &boundary) throw; // a frame inside the body was raised: not ours
            number = failure.Number();
            message = failure.Message();
        }
    }
    RaiseAtModuleBoundary(number, message);
    if constexpr (!std::is_void_v<Result>) return Result{}; // the frame went away meanwhile
}
