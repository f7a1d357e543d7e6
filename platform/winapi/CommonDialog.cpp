// platform/winapi/CommonDialog.cpp: the extended error that every common dialog reports.
#include "platform/winapi/detail/CommonDialog.h"

#include <atomic>

namespace winapi::cd {
namespace {
std::atomic<DWORD> gExtendedError{0};
}

void SetExtendedError(DWORD error) {
    gExtendedError.store(error, std::memory_order_relaxed);
}

} // namespace winapi::cd

DWORD CommDlgExtendedError() {
    return winapi::cd::gExtendedError.load(std::memory_order_relaxed);
}
