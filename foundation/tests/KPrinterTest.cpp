// The abstract printer: every operation is the platform's to supply.
#include "foundation/KPrinter.h"

#include "foundation/Rect32.h"
#include "foundation/tests/support/ExpectFailure.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace KPrinterTestFile {

namespace {

// Overrides nothing, so each call below lands in the base class's own body. It also has to stay
// instantiable: a pure virtual operation added to the base would stop this test from compiling.
class BarePrinter : public KPrinter {};

TEST(KPrinter, EveryOperationOfTheBaseRaisesMinus3) {
    BarePrinter printer;
    int32_t width = 0, height = 0;
    Rect32 area;
    // The lambdas hold references to the locals above, so the list must not outlive them. A new
    // base operation is covered once it gets an entry here.
    const std::vector<std::function<void()>> kOperations = {
        [&] { printer.DoPrintDialog(); },       [&] { printer.DoPrintSetupDialog(); },
        [&] { printer.BeginDocument(); },       [&] { printer.NewPassthroughStream(); },
        [&] { printer.EndDocument(); },         [&] { printer.SupportsPostScript(); },
        [&] { printer.ReservedQuery(); },       [&] { printer.GetPaperSize(width, height); },
        [&] { printer.GetPrintableArea(area); }, [&] { printer.GetResolution(); },
        [&] { printer.GetPort(); },             [&] { printer.HasPrinter(); },
        [&] { printer.SetLandscape(true); },    [&] { printer.IsLandscape(); },
        [&] { printer.ReservedSlotA(); },       [&] { printer.ReservedSlotB(); },
        [&] { printer.SetShowRasterize(true); }, [&] { printer.GetRasterize(); },
        [&] { printer.GetRasterResolution(); }, [&] { printer.GetSystemDriveFreeSpace(); },
    };
    for (const auto& operation : kOperations) EXPECT_FAILURE(operation(), -3);
}

TEST(KPrinter, NewPrinterAsksTheInstalledMaker) {
    // Holds while no maker is installed, so a test that installs one must remove it again.
    EXPECT_EQ(nullptr, NewPrinter());
    SetNewPrinterFunction([]() -> KPrinter* { return new BarePrinter; });
    // The caller owns what the maker returns; the unique_ptr deletes it.
    std::unique_ptr<KPrinter> printer(NewPrinter());
    EXPECT_NE(nullptr, dynamic_cast<BarePrinter*>(printer.get()));
    // The maker is shared state that outlives the test; null uninstalls it.
    SetNewPrinterFunction(nullptr);
    EXPECT_EQ(nullptr, NewPrinter());
}

} // namespace

}  // namespace KPrinterTestFile
