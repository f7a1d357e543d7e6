// shapes2d/TReportFailureCommand.cpp - the failure report posted by user-interface threads.
#include "shapes2d/TReportFailureCommand.h"

#include "foundation/CoThreads.h"
#include "foundation/KEventHandler.h"

#include <memory>

TReportFailureCommand::TReportFailureCommand(int16_t number, int32_t message)
    : KCommand(0, nullptr, false, false, nullptr), fNumber(number), fMessage(message) {}

void TReportFailureCommand::DoIt() {
    if (KApplicationServices* application = GetApplicationServices())
        application->ReportFailure(static_cast<int16_t>(fNumber), fMessage);
}

namespace {

void PostFailureReport(int16_t number, int32_t message) {
    KCommandHandler* application = GetApplicationObject();
    if (!application) return;
    auto command = std::make_unique<TReportFailureCommand>(number, message);
    application->PostCommand(command.release());
}

} // namespace

void InstallFailureReportCommand() {
    // Only the failure report: the program's user-interface threads use none of the other hooks.
    TUICoThreadHooks hooks;
    hooks.postFailureReport = PostFailureReport;
    SetUICoThreadHooks(hooks);
}
