// foundation/KPrinter.cpp - the abstract printer and the platform's printer maker.
#include "foundation/KPrinter.h"

#include "foundation/Failure.h"

namespace {

// The one maker shared by SetNewPrinterFunction and NewPrinter. The KPrinter operations below are
// fallbacks that raise through Abstract until a platform subclass overrides them.
NewPrinterFunction gNewPrinter = nullptr;

// The body of every operation the platform must supply.
void Abstract() {
    Failure(-3, 0);
}

} // namespace

void SetNewPrinterFunction(NewPrinterFunction function) {
    // Replaces the earlier maker; printers it already made stay as they are.
    gNewPrinter = function;
}
KPrinter* NewPrinter() {
    return gNewPrinter ? gNewPrinter() : nullptr;
}

// Virtual, so deleting a platform printer through a KPrinter pointer runs the subclass destructor
// first.
KPrinter::~KPrinter() = default;

bool KPrinter::DoPrintDialog() {
    Abstract();
    // Reached only when Failure returns, as it can with no failure frame installed; the caller
    // then reads this as not confirmed.
    return false;
}
bool KPrinter::DoPrintSetupDialog() {
    Abstract();
    return false;
}
KPort* KPrinter::BeginDocument() {
    Abstract();
    return nullptr;
}
TStream* KPrinter::NewPassthroughStream() {
    Abstract();
    return nullptr;
}
void KPrinter::EndDocument() {
    Abstract();
}
bool KPrinter::SupportsPostScript() {
    Abstract();
    return false;
}
bool KPrinter::ReservedQuery() {
    Abstract();
    return false;
}
// Writes neither reference, so if Failure returns the caller's width and height keep their earlier
// values.
void KPrinter::GetPaperSize(int32_t&, int32_t&) {
    Abstract();
}
void KPrinter::GetPrintableArea(Rect32&) {
    Abstract();
}
int16_t KPrinter::GetResolution() {
    Abstract();
    return 0;
}
KPort* KPrinter::GetPort() {
    Abstract();
    return nullptr;
}
bool KPrinter::HasPrinter() {
    Abstract();
    return false;
}
void KPrinter::SetLandscape(bool) {
    Abstract();
}
bool KPrinter::IsLandscape() {
    Abstract();
    return false;
}
void KPrinter::ReservedSlotA() {
    Abstract();
}
bool KPrinter::ReservedSlotB() {
    Abstract();
    return false;
}
void KPrinter::SetShowRasterize(bool) {
    Abstract();
}
bool KPrinter::GetRasterize() {
    Abstract();
    return false;
}
int16_t KPrinter::GetRasterResolution() {
    Abstract();
    return 0;
}
int32_t KPrinter::GetSystemDriveFreeSpace() {
    Abstract();
    // The same answer as for a drive that cannot be read.
    return 0;
}
