// shapes2d/TReportFailureCommand.h - the report of a failure that ended the body of a
// user-interface cooperative thread, shown later by the application on its main loop.
#pragma once

#include "foundation/KCommand.h"

#include <cstdint>

/// A command for the application: `DoIt` calls the application's `ReportFailure` (number,
/// message). Not undoable, changes nothing.
class TReportFailureCommand : public KCommand {
public:
    TReportFailureCommand(int16_t number, int32_t message);

    void DoIt() override;

    int32_t GetFailureNumber() const { return fNumber; }
    int32_t GetMessage() const { return fMessage; }

private:
    int32_t fNumber;
    int32_t fMessage;
};

/// Lets the user-interface cooperative threads post a `TReportFailureCommand` to the application
/// for the failure that ends a body (foundation's `postFailureReport` hook). Called once at the
/// program's start-up; without an application the report is dropped.
void InstallFailureReportCommand();
