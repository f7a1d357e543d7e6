// bench/TPropertiesPaletteBench.cpp: app/TPropertiesPalette.cpp: `UpdateForSelection` of the
// properties palette on the headless screen with the program's resources, for a selected
// primitive instance whose tab set (8501) is built, every page of it loaded (the general page, the
// deformer, link, behaviours and rendering pages over the test component families): the same
// instance again, and a switch between two such instances. Items are updates.
#include "app/TPropPalPage.h"
#include "app/TPropertiesPalette.h"
#include "app/tests/PageComponentFamilies.h"
#include "app/tests/SceneApplicationSupport.h"
#include "scene/TGroupNode.h"
#include "scene/TSelection.h"
#include "scene/tests/NodeTestSupport.h"

#include <benchmark/benchmark.h>

namespace {

/// The palette of the program's 'View' 8500 over a selection whose 3D view module is a 'pers'
/// module, and two primitive instances under one group.
class TPaletteBench final : public app_test::SceneApplicationWindows {
public:
    TPaletteBench() : SceneApplicationWindows({'pers'}) {
        page_test::RegisterPageComponentFamilies(*GetComponentRegistry());
        MakePropertyPageCache();
        fModule = fManager->NewModule('pers');
        fModule->AddRef();
        fSelection.SetViewModule(fModule);
        fManager->SetCurrentSelection(&fSelection);
        fPalette = dynamic_cast<TPropertiesPalette*>(fManager->MakeFloatingWindow(kPropertiesPaletteCommand));
        for (TSceneNode* node : {fFirst, fSecond}) TTreeItem::InsertChild(fRoot, node);
    }
    ~TPaletteBench() override {
        fSelection.DeselectAll(false, false, false);
        fManager->SetCurrentSelection(nullptr);
        fSelection.SetViewModule(nullptr);
        delete fPalette;
        FreePropertyPageCache();
        fModule->Release();
        node_test::DisposeTree(fRoot);
    }
    void TestBody() override {}

    /// `node` becomes the one selected node and the palette follows it.
    void Show(TSceneNode* node) {
        fSelection.DeselectAll(false, false, false);
        fSelection.Select(node, false, false, false);
        Update();
    }
    /// One update as a notice brings it: the posted command then finds nothing pending.
    void Update() {
        fPalette->Notify(nullptr, 0, 0);
        fPalette->UpdateForSelection(nullptr, 0, 0);
        Application().ProcessQueuedEvents();
    }
    /// The instance's tab set is shown, with its pages made.
    bool ShowsItsTabSet() const {
        if (fPalette->GetContent() != fPalette->GetTabSet(8501)) return false;
        for (int16_t page : {8601, 8606, 8607, 8630, 8640})
            if (!FindPropertyPage(page)) return false;
        return true;
    }

    TSceneNode* fRoot = new TGroupNode;
    TSceneNode* fFirst = new node_test::BoxObject;
    TSceneNode* fSecond = new node_test::BoxObject;

private:
    ModuleBase* fModule = nullptr;
    TSelection fSelection;
    TPropertiesPalette* fPalette = nullptr;
};

void BM_UpdateForSelection_SameInstance(benchmark::State& state) {
    TPaletteBench bench;
    bench.Show(bench.fFirst);
    if (!bench.ShowsItsTabSet()) state.SkipWithError("the instance's tab set is not shown");
    for (auto _ : state) bench.Update();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UpdateForSelection_SameInstance)->Unit(benchmark::kMillisecond);

void BM_UpdateForSelection_SwitchBetweenTwoInstances(benchmark::State& state) {
    TPaletteBench bench;
    bench.Show(bench.fFirst);
    if (!bench.ShowsItsTabSet()) state.SkipWithError("the instance's tab set is not shown");
    bool first = false;
    for (auto _ : state) {
        bench.Show(first ? bench.fFirst : bench.fSecond);
        first = !first;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UpdateForSelection_SwitchBetweenTwoInstances)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
