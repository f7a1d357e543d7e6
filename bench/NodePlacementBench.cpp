// bench/NodePlacementBench.cpp: global matrices of the nodes of a scene tree: a chain of 8, 32
// and 128 groups with four objects at every level, every matrix computed again after the root
// moves (what a render does after an edit), and read again while still valid.
#include "scene/TGroupNode.h"
#include "scene/TObjectNode.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// The least a TObjectNode needs to stand in a tree; Clone hands back a blank object and copies
// nothing from this one.
class BenchObject final : public TObjectNode {
public:
    TTreeItem* Clone(int32_t, TMasterMap*) override { return new BenchObject; }
    using TObjectNode::Clone;
    void Dispose(TPointerList*) override { delete this; }
    int32_t GetIconId() override { return 0; }
    OSType GetEditorKind() override { return 0; }
    int32_t GetSubtype() override { return kPrimitiveInstanceSubtype; }
    // Bit 0 of the flags asks for the memory to be freed as well; without it only the destructor
    // runs and the storage stays with the caller.
    void DeletingDestructor(uint32_t flags) override {
        if (flags & 1)
            delete this;
        else
            this->~BenchObject();
    }
};

// Owns the whole tree through the root. Each level adds four objects and one group, so depth 8
// gives 40 entries in the node list; the root is not among them.
struct Tree {
    explicit Tree(int depth) : root(NewGroupNode()) {
        TSceneNode* parent = root;
        for (int level = 0; level < depth; ++level) {
            auto* group = NewGroupNode();
            group->SetPosition({1, 0.5f, 0});
            Matrix3 turn;
            turn.m[0] = turn.m[4] = std::cos(0.1f);
            turn.m[1] = -std::sin(0.1f);
            turn.m[3] = std::sin(0.1f);
            group->SetMatrix(turn);
            TTreeItem::InsertChild(parent, group);
            for (int k = 0; k < 4; ++k) {
                auto* object = new BenchObject;
                object->SetPosition({float(k), 0, 1});
                TTreeItem::InsertChild(group, object);
                // Objects are listed ahead of their group, so a pass over the list reads them
                // before the group they hang from.
                nodes.push_back(object);
            }
            nodes.push_back(group);
            parent = group;
        }
    }
    ~Tree() { Dispose(root); }
    // Children go before their parent. Each is unlinked first, since the loop ends only when
    // FirstChild finds none left. The recursion runs as deep as the chain.
    static void Dispose(TTreeItem* item) {
        while (TTreeItem* child = item->FirstChild()) {
            TTreeItem::Remove(child);
            Dispose(child);
        }
        item->Dispose(nullptr);
    }

    TGroupNode* root;
    // Borrowed pointers, dangling once the root has been disposed of.
    std::vector<TSceneNode*> nodes;
};

void BM_GlobalMatricesAfterAMove(benchmark::State& state) {
    Tree tree(static_cast<int>(state.range(0)));
    float x = 0;
    for (auto _ : state) {
        // Moving the root alone affects the global matrix of every listed node, as all of them
        // descend from it.
        tree.root->SetPosition({x += 1, 0, 0});
        for (TSceneNode* node : tree.nodes) benchmark::DoNotOptimize(node->GetGlobalMatrix());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(tree.nodes.size()));
}
BENCHMARK(BM_GlobalMatricesAfterAMove)->Arg(8)->Arg(32)->Arg(128);

void BM_GlobalMatricesWhileValid(benchmark::State& state) {
    Tree tree(static_cast<int>(state.range(0)));
    // Nothing moves between passes, so only the first can meet matrices not yet computed.
    for (auto _ : state)
        for (TSceneNode* node : tree.nodes) benchmark::DoNotOptimize(node->GetGlobalMatrix());
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(tree.nodes.size()));
}
BENCHMARK(BM_GlobalMatricesWhileValid)->Arg(8)->Arg(32)->Arg(128);

} // namespace

BENCHMARK_MAIN();
