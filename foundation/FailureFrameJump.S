// The set-jump and long-jump of failure frames (x86-64, System V), shared with extension modules.
//
// Resume state, the first 64 bytes of a frame record, 8 bytes each:
//   0 rbx, 8 rbp, 16 r12, 24 r13, 32 r14, 40 r15, 48 stack pointer after the return, 56 resume
//   address (never 0 once saved: it marks the record as a module frame).
// The floating-point control state and the signal mask are not saved.

#if !defined(__x86_64__)
#error "failure frames: only the x86-64 resume state is written"
#endif

#if defined(__SANITIZE_ADDRESS__)
#define FAILURE_FRAME_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FAILURE_FRAME_ASAN 1
#endif
#endif

#if defined(__CET__) && (__CET__ & 1)
#define FAILURE_FRAME_BRANCH_TARGET endbr64
#else
#define FAILURE_FRAME_BRANCH_TARGET
#endif

        .text

// int CatchFailure(TFailureFrame* frame): saves the caller's state, answers 0.
        .globl  CatchFailure
        .type   CatchFailure, @function
        .p2align 4
CatchFailure:
        .cfi_startproc
        FAILURE_FRAME_BRANCH_TARGET
        movq    %rbx, 0(%rdi)
        movq    %rbp, 8(%rdi)
        movq    %r12, 16(%rdi)
        movq    %r13, 24(%rdi)
        movq    %r14, 32(%rdi)
        movq    %r15, 40(%rdi)
        leaq    8(%rsp), %rdx           // the caller's stack pointer once we have returned
        movq    %rdx, 48(%rdi)
        movq    (%rsp), %rdx            // our return address
        movq    %rdx, 56(%rdi)
        xorl    %eax, %eax
        ret
        .cfi_endproc
        .size   CatchFailure, .-CatchFailure

// void ResumeFailureFrame(TFailureFrame* frame, int value): CatchFailure of the frame answers
// value (the caller makes sure it is not 0).
        .globl  ResumeFailureFrame
        .hidden ResumeFailureFrame
        .type   ResumeFailureFrame, @function
        .p2align 4
ResumeFailureFrame:
        .cfi_startproc
        FAILURE_FRAME_BRANCH_TARGET
#if defined(FAILURE_FRAME_ASAN)
        // The frames we leave will never return: let AddressSanitizer clear their poisoning.
        pushq   %rdi
        .cfi_adjust_cfa_offset 8
        pushq   %rsi
        .cfi_adjust_cfa_offset 8
        subq    $8, %rsp                // 16-byte alignment at the call
        .cfi_adjust_cfa_offset 8
        call    __asan_handle_no_return@PLT
        addq    $8, %rsp
        .cfi_adjust_cfa_offset -8
        popq    %rsi
        .cfi_adjust_cfa_offset -8
        popq    %rdi
        .cfi_adjust_cfa_offset -8
#endif
        movl    %esi, %eax
        movq    0(%rdi), %rbx
        movq    8(%rdi), %rbp
        movq    16(%rdi), %r12
        movq    24(%rdi), %r13
        movq    32(%rdi), %r14
        movq    40(%rdi), %r15
        movq    48(%rdi), %rsp
        jmpq    *56(%rdi)
        .cfi_endproc
        .size   ResumeFailureFrame, .-ResumeFailureFrame

        .section .note.GNU-stack,"",@progbits
