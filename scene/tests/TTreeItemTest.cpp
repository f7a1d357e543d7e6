/*
 * Tests an item tree, the iterator that walks it, and two small helpers: a pointer map and a list
 * that disposes of its items. Forest builds a tree from text and owns its nodes, each node logs
 * its link callbacks, and Describe turns the tree back into the same text while it checks the
 * links. A test can therefore edit a tree and compare text and log. Items join and leave through
 * static operations that call Attached after linking, WillDetach before unlinking and Detached
 * after it.
 */
#include "scene/TTreeItem.h"

#include "foundation/tests/support/ExpectFailure.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace TTreeItemTestFile {

namespace {

/// A named item that logs its link callbacks and checks the links each one must see.
class Node : public TTreeItem {
public:
    Node(std::string name, std::vector<std::string>& log) : fName(std::move(name)), fLog(log) {}

    const std::string& Name() const { return fName; }
    TMasterMap* LastMasters() const { return fLastMasters; }

    void Attached(TMasterMap* masters) override {
        EXPECT_NE(Parent(), nullptr) << fName << " attached without a parent";
        fLastMasters = masters;
        fLog.push_back("attach " + fName);
    }
    void WillDetach() override {
        fParentBeforeDetach = Parent();
        fLog.push_back("will-detach " + fName);
    }
    void Detached() override {
        EXPECT_EQ(Parent(), nullptr) << fName << " still linked when detached";
        EXPECT_EQ(PreviousSibling(), nullptr);
        EXPECT_EQ(NextSibling(), nullptr);
        fLog.push_back("detach " + fName);
    }
    TTreeItem* ParentBeforeDetach() const { return fParentBeforeDetach; }

private:
    std::string fName;
    std::vector<std::string>& fLog;
    TMasterMap* fLastMasters = nullptr;
    TTreeItem* fParentBeforeDetach = nullptr;
};

/// An item that supplies none of the virtual operations.
class BareItem : public TTreeItem {};

/// A forest of named nodes built from a nested description such as "r(a(a1 a2) b)".
class Forest {
public:
    /// Builds the tree and answers its root.
    Node* Build(const std::string& description) {
        size_t at = 0;
        Node* root = Parse(description, at, nullptr);
        // Building the tree inserts nodes and fills the log with attach entries; clearing it
        // leaves a test with only the callbacks of its own edits.
        log.clear();
        return root;
    }
    // An unknown name throws from at() instead of yielding null, which exposes a misspelt name in
    // a test table.
    Node* operator[](const std::string& name) { return fNodes.at(name).get(); }
    /// A detached node.
    Node* Make(const std::string& name) {
        auto& node = fNodes[name];
        // Names must be unique within a forest: making a name again destroys the node that held
        // it.
        node = std::make_unique<Node>(name, log);
        return node.get();
    }

    // Declared before fNodes, so it is destroyed after the nodes, which hold a reference to it.
    std::vector<std::string> log;

private:
    // Reads one name and, if a parenthesis follows, its children by recursion. The shared index
    // comes back just past what was read: for "a(a1 a2) b" the call for a stops at the blank
    // before b. A node is linked to its parent before its own children are read.
    Node* Parse(const std::string& text, size_t& at, Node* parent) {
        std::string name;
        while (at < text.size() && text[at] != '(' && text[at] != ')' && text[at] != ' ') name += text[at++];
        Node* node = Make(name);
        if (parent) TTreeItem::InsertChild(parent, node);
        if (at < text.size() && text[at] == '(') {
            ++at;
            // Each round consumes one child and at most one blank, and only a closing parenthesis
            // ends the loop, so descriptions must be balanced and use single blanks.
            while (text[at] != ')') {
                Parse(text, at, node);
                if (text[at] == ' ') ++at;
            }
            ++at;
        }
        return node;
    }

    std::map<std::string, std::unique_ptr<Node>> fNodes;
};

const std::string& NameOf(TTreeItem* item) {
    // The cast is unchecked, so a BareItem must not come here or to Describe and Walk, which use
    // this function.
    return static_cast<Node*>(item)->Name();
}

/// Describes a subtree as Forest::Build reads it, checking every link on the way.
std::string Describe(TTreeItem* item) {
    std::string text = NameOf(item);
    if (!item->FirstChild()) {
        EXPECT_EQ(item->LastChild(), nullptr) << text;
        return text;
    }
    text += '(';
    // Starts null because the first child must have no previous sibling. After the loop it must
    // equal LastChild, so forward and backward links are both verified.
    TTreeItem* previous = nullptr;
    for (TTreeItem* child = item->FirstChild(); child; child = child->NextSibling()) {
        EXPECT_EQ(child->Parent(), item) << NameOf(child);
        EXPECT_EQ(child->PreviousSibling(), previous) << NameOf(child);
        if (previous) text += ' ';
        text += Describe(child);
        previous = child;
    }
    EXPECT_EQ(item->LastChild(), previous) << text;
    return text + ')';
}

/// Everything an iterator returns, as "name/depth".
std::vector<std::string> Walk(TTreeIterator& it) {
    std::vector<std::string> items;
    // First restarts the walk, so the iterator may already have been advanced. GetDepth is asked
    // while the item is current and so belongs to it.
    for (TTreeItem* item = it.First(); item; item = it.Next())
        items.push_back(NameOf(item) + "/" + std::to_string(it.GetDepth()));
    return items;
}

// The iterator's test function receives just the item, so the refused names have to reach it
// through this global. A test that fills it must clear it again.
std::set<std::string> gRefused;
bool AcceptUnlessRefused(TTreeItem* item) {
    return !gRefused.count(NameOf(item));
}

} // namespace

TEST(TTreeItem, NewItemHasNoLinks) {
    std::vector<std::string> log;
    Node node("n", log);
    EXPECT_EQ(node.Parent(), nullptr);
    EXPECT_EQ(node.FirstChild(), nullptr);
    EXPECT_EQ(node.LastChild(), nullptr);
    EXPECT_EQ(node.PreviousSibling(), nullptr);
    EXPECT_EQ(node.NextSibling(), nullptr);
}

TEST(TTreeItem, InsertIntoEmptyParentSetsFirstAndLastChild) {
    for (bool first : {true, false}) {
        Forest forest;
        Node* root = forest.Build("r");
        Node* x = forest.Make("x");
        if (first)
            TTreeItem::InsertFirstChild(root, x);
        else
            TTreeItem::InsertChild(root, x);
        EXPECT_EQ(root->FirstChild(), x);
        EXPECT_EQ(root->LastChild(), x);
        EXPECT_EQ(Describe(root), "r(x)");
    }
}

TEST(TTreeItem, InsertOperationsPlaceTheItemAndAttachItOnce) {
    enum class Op { First, Last, Before, After };
    struct Case {
        Op op;
        const char* anchor;
        const char* result;
        bool attached;
    };
    // The anchor is the parent for First and Last and the sibling for Before and After. So First
    // with b gives b(x), while Before with b places x between a and b. The root has no parent, so
    // neither sibling operation can place x next to it.
    const Case kCases[] = {
        {Op::First, "r", "r(x a(a1) b c)", true},
        {Op::Last, "r", "r(a(a1) b c x)", true},
        {Op::First, "b", "r(a(a1) b(x) c)", true},
        {Op::Last, "a", "r(a(a1 x) b c)", true},
        {Op::Before, "a", "r(x a(a1) b c)", true},
        {Op::Before, "b", "r(a(a1) x b c)", true},
        {Op::After, "b", "r(a(a1) b x c)", true},
        {Op::After, "c", "r(a(a1) b c x)", true},
        {Op::Before, "a1", "r(a(x a1) b c)", true},
        {Op::After, "a1", "r(a(a1 x) b c)", true},
        // A sibling without a parent: nothing happens.
        {Op::Before, "r", "r(a(a1) b c)", false},
        {Op::After, "r", "r(a(a1) b c)", false},
    };
    for (const Case& c : kCases) {
        Forest forest;
        Node* root = forest.Build("r(a(a1) b c)");
        Node* x = forest.Make("x");
        Node* anchor = forest[c.anchor];
        TMasterMap masters;
        switch (c.op) {
        case Op::First:
            TTreeItem::InsertFirstChild(anchor, x, &masters);
            break;
        case Op::Last:
            TTreeItem::InsertChild(anchor, x, &masters);
            break;
        case Op::Before:
            TTreeItem::InsertBefore(anchor, x, &masters);
            break;
        case Op::After:
            TTreeItem::InsertAfter(anchor, x, &masters);
            break;
        }
        SCOPED_TRACE(testing::Message() << "anchor " << c.anchor << ", expected " << c.result);
        EXPECT_EQ(Describe(root), c.result);
        if (c.attached) {
            EXPECT_EQ(forest.log, (std::vector<std::string>{"attach x"}));
            EXPECT_EQ(x->LastMasters(), &masters); // the argument is passed through unchanged
        } else {
            EXPECT_TRUE(forest.log.empty());
            EXPECT_EQ(x->Parent(), nullptr);
        }
    }
}

TEST(TTreeItem, RemoveRecordsThePositionAndInsertAtPutsTheItemBack) {
    struct Case {
        const char* item;
        const char* parent;
        const char* nextSibling; // "" for none
        const char* after;       // the tree without the item
    };
    // The place is recorded by next sibling, with null meaning the end. Taking b out of a b c
    // records r and c, and InsertAt then puts b back before c. Taking out c records r and null, so
    // c goes back as the last child.
    const Case kCases[] = {
        {"a", "r", "b", "r(b c(c1))"},
        {"b", "r", "c", "r(a c(c1))"},
        {"c", "r", "", "r(a b)"},
        {"c1", "c", "", "r(a b c)"}, // an only child
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.item);
        Forest forest;
        Node* root = forest.Build("r(a b c(c1))");
        Node* item = forest[c.item];
        TTreePosition position;
        EXPECT_EQ(TTreeItem::Remove(item, &position), forest[c.parent]);
        EXPECT_EQ(Describe(root), c.after);
        EXPECT_EQ(position.parent, forest[c.parent]);
        EXPECT_EQ(position.nextSibling, *c.nextSibling ? forest[c.nextSibling] : nullptr);
        EXPECT_EQ(position.item, item);

        TTreeItem::InsertAt(item, &position);
        EXPECT_EQ(Describe(root), "r(a b c(c1))");
    }
}

TEST(TTreeItem, RemovingAnOnlyChildEmptiesTheParent) {
    Forest forest;
    Node* root = forest.Build("r(a)");
    EXPECT_EQ(TTreeItem::Remove(forest["a"]), root);
    EXPECT_EQ(root->FirstChild(), nullptr);
    EXPECT_EQ(root->LastChild(), nullptr);
}

TEST(TTreeItem, RemoveCallsWillDetachLinkedAndDetachedUnlinkedAndKeepsChildren) {
    Forest forest;
    Node* root = forest.Build("r(a(a1 a2) b)");
    Node* a = forest["a"];
    EXPECT_EQ(TTreeItem::Remove(a), root);
    // Only the removed item gets callbacks; a1 and a2 stay attached to a and hear nothing.
    EXPECT_EQ(forest.log, (std::vector<std::string>{"will-detach a", "detach a"}));
    EXPECT_EQ(a->ParentBeforeDetach(), root);
    EXPECT_EQ(Describe(a), "a(a1 a2)");
    EXPECT_EQ(Describe(root), "r(b)");
}

TEST(TTreeItem, MoveIsRemoveThenInsertAndUndoesByPositionRecord) {
    Forest forest;
    Node* root = forest.Build("r(a(a1 a2) b(b1) c)");
    Node* a1 = forest["a1"];
    TTreePosition position;
    // The record names a as parent and a2 as next sibling. It stays usable because both are still
    // in place at the undo, and the second Remove passes no record, so this one is not
    // overwritten.
    TTreeItem::Remove(a1, &position);
    TTreeItem::InsertAfter(forest["b1"], a1);
    EXPECT_EQ(Describe(root), "r(a(a2) b(b1 a1) c)");
    EXPECT_EQ(forest.log, (std::vector<std::string>{"will-detach a1", "detach a1", "attach a1"}));

    // Undo: take it out again and put it back where it was.
    TTreeItem::Remove(a1);
    TTreeItem::InsertAt(a1, &position);
    EXPECT_EQ(Describe(root), "r(a(a1 a2) b(b1) c)");
}

TEST(TTreeItem, InsertAtWithoutAPlaceDoesNothing) {
    Forest forest;
    Node* root = forest.Build("r(a)");
    Node* x = forest.Make("x");
    TTreeItem::InsertAt(x, nullptr);
    // The record's members are parent, next sibling and item, so here a null parent means there is
    // nowhere to insert.
    const TTreePosition nowhere{nullptr, nullptr, x};
    TTreeItem::InsertAt(x, &nowhere);
    EXPECT_EQ(x->Parent(), nullptr);
    EXPECT_EQ(Describe(root), "r(a)");
    EXPECT_TRUE(forest.log.empty());
}

TEST(TTreeItem, BaseOperationsRaiseAbstractFailure) {
    Forest forest;
    Node* root = forest.Build("r");
    BareItem bare;
    EXPECT_FAILURE(bare.Clone(0, nullptr), -3);
    EXPECT_FAILURE(bare.Dispose(nullptr), -3);
    // Attached raises after the links are complete; WillDetach before anything is unlinked.
    EXPECT_FAILURE(TTreeItem::InsertChild(root, &bare), -3);
    EXPECT_EQ(root->FirstChild(), &bare);
    EXPECT_FAILURE(TTreeItem::Remove(&bare), -3);
    EXPECT_EQ(bare.Parent(), root);
    EXPECT_FAILURE(bare.Detached(), -3);
}

TEST(TTreeIterator, WalksDepthFirstEachItemBeforeItsChildren) {
    Forest forest;
    Node* root = forest.Build("r(a(a1(a11) a2) b c(c1))");
    TTreeIterator it(root);
    EXPECT_EQ(Walk(it),
              (std::vector<std::string>{"r/0", "a/1", "a1/2", "a11/3", "a2/2", "b/1", "c/1", "c1/2"}));
    EXPECT_EQ(it.Current(), nullptr);
    // First is not counted: seven calls of Next return the items after r and the eighth returns
    // null.
    EXPECT_EQ(it.GetAdvanceCount(), 8); // one per Next, the last one reaching the end
    EXPECT_EQ(it.Next(), nullptr);      // stays at the end
}

TEST(TTreeIterator, ModesChooseWhatIsReturnedAndEntered) {
    enum class Mode { Children, Accepting, Filtered, FilteredFromRoot };
    struct Case {
        const char* name;
        Mode mode;
        std::set<std::string> refused; // refused by the accept or descend test
        std::vector<std::string> items;
    };
    // An accept test hides an item but its children are still walked: refusing a drops a/1 and
    // keeps a1/2 at its true depth. A descend test works the other way, returning the item but not
    // entering it. With Always the root is entered even when refused, so refusing r and a still
    // gives a/1 but not a1; with AsTested a refused root ends the walk after r/0.
    const Case kCases[] = {
        {"children only", Mode::Children, {}, {"a/1", "b/1", "c/1"}},
        {"refused inner node",
         Mode::Accepting,
         {"a"},
         {"r/0", "a1/2", "a11/3", "a2/2", "b/1", "c/1", "c1/2"}},
        {"refused root", Mode::Accepting, {"r"}, {"a/1", "a1/2", "a11/3", "a2/2", "b/1", "c/1", "c1/2"}},
        {"refused leaves", Mode::Accepting, {"a11", "c1"}, {"r/0", "a/1", "a1/2", "a2/2", "b/1", "c/1"}},
        {"closed groups", Mode::Filtered, {"a1", "c"}, {"r/0", "a/1", "a1/2", "a2/2", "b/1", "c/1"}},
        {"closed root entered", Mode::Filtered, {"r", "a"}, {"r/0", "a/1", "b/1", "c/1", "c1/2"}},
        {"closed root kept shut", Mode::FilteredFromRoot, {"r"}, {"r/0"}},
        {"everything refused", Mode::Accepting, {"r", "a", "a1", "a11", "a2", "b", "c", "c1"}, {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Forest forest;
        Node* root = forest.Build("r(a(a1(a11) a2) b c(c1))");
        gRefused = c.refused;
        TTreeIterator it;
        switch (c.mode) {
        case Mode::Children:
            it.InitChildren(root);
            break;
        case Mode::Accepting:
            it.InitAccepting(root, AcceptUnlessRefused);
            break;
        case Mode::Filtered:
            it.InitFiltered(root, AcceptUnlessRefused, TTreeIterator::DescendFromRoot::Always);
            break;
        case Mode::FilteredFromRoot:
            it.InitFiltered(root, AcceptUnlessRefused, TTreeIterator::DescendFromRoot::AsTested);
            break;
        }
        EXPECT_EQ(Walk(it), c.items);
    }
    gRefused.clear();
}

TEST(TTreeIterator, EmptyWalks) {
    Forest forest;
    Node* root = forest.Build("r");
    TTreeIterator it;
    it.InitChildren(root); // skips the root, which has no children
    EXPECT_EQ(it.First(), nullptr);
    TTreeIterator none(nullptr);
    EXPECT_EQ(none.First(), nullptr);
    EXPECT_EQ(none.Next(), nullptr);
    TTreeIterator leaf(root);
    EXPECT_EQ(Walk(leaf), (std::vector<std::string>{"r/0"}));
}

TEST(TTreeIterator, StartedInsideATreeStaysInTheSubtree) {
    Forest forest;
    forest.Build("r(x a(a1(a11) a2) b)");
    for (const char* start : {"a", "a1", "a2", "a11"}) {
        // The walk must not climb past its start: a1 has the sibling a2 and a has b, yet neither
        // is reached from a start at a1. Depth counts from the start, so a is a/0 here although it
        // lies one below r.
        TTreeIterator it(forest[start]);
        std::vector<std::string> items = Walk(it);
        const std::map<std::string, std::vector<std::string>> expected = {
            {"a", {"a/0", "a1/1", "a11/2", "a2/1"}},
            {"a1", {"a1/0", "a11/1"}},
            {"a2", {"a2/0"}},
            {"a11", {"a11/0"}},
        };
        EXPECT_EQ(items, expected.at(start)) << start;
    }
    TTreeIterator children;
    children.InitChildren(forest["a"]);
    EXPECT_EQ(Walk(children), (std::vector<std::string>{"a1/1", "a2/1"}));
}

TEST(TTreeIterator, FirstStartsOver) {
    Forest forest;
    Node* root = forest.Build("r(a b)");
    TTreeIterator it(root);
    it.First();
    it.Next();
    it.Next();
    EXPECT_EQ(it.GetAdvanceCount(), 2);
    // The two Next calls had reached b; First goes back to the root and sets count and depth to 0
    // without a new setup.
    EXPECT_EQ(it.First(), root);
    EXPECT_EQ(it.GetDepth(), 0);
    EXPECT_EQ(it.GetAdvanceCount(), 0);
}

TEST(TTreeIterator, EditsAwayFromTheCurrentItemAreSeen) {
    Forest forest;
    Node* root = forest.Build("r(a(a1) b c d)");
    TTreeIterator it(root);
    std::vector<std::string> items;
    for (TTreeItem* item = it.First(); item; item = it.Next()) {
        const std::string& name = NameOf(item);
        items.push_back(name);
        // The iterator follows the live links and not a list made at the start. The way on from a1
        // leads through a to b, so a is removed only once the walk stands on b. From b the next
        // sibling is then d, as c has been taken out, followed by e. Removed nodes stay alive,
        // since the forest owns them.
        if (name == "a1") {
            TTreeItem::Remove(forest["c"]);                      // ahead: not visited
            TTreeItem::InsertChild(root, forest.Make("e"));      // ahead: visited
            TTreeItem::InsertFirstChild(root, forest.Make("z")); // behind: not visited
        }
        if (name == "b") TTreeItem::Remove(forest["a"]); // already walked: no effect on the walk
    }
    EXPECT_EQ(items, (std::vector<std::string>{"r", "a", "a1", "b", "d", "e"}));
    EXPECT_EQ(Describe(root), "r(z b d e)");
}

TEST(TMasterMap, FindsTheCopyOfEachMaster) {
    TMasterMap map;
    TMaster* kNone = nullptr;
    int sources[25], copies[25];
    // Only the addresses serve as keys and values; the test never reads a TMaster through them.
    auto master = [&](int i) { return reinterpret_cast<TMaster*>(&sources[i]); };
    auto copy = [&](int i) { return reinterpret_cast<TMaster*>(&copies[i]); };
    EXPECT_EQ(map.Find(master(0)), kNone);
    for (int i = 0; i < 25; ++i) map.Add(master(i), copy(i)); // past two growths
    EXPECT_EQ(map.Count(), 25);
    for (int i = 0; i < 25; ++i) EXPECT_EQ(map.Find(master(i)), copy(i)) << i;
    EXPECT_EQ(map.Find(copy(3)), kNone); // copies are no keys
    EXPECT_EQ(map.Find(nullptr), kNone);
}

TEST(TDisposeList, DisposesEveryItemInOrderWhenDestroyed) {
    // Static, so that the lambda below can reach it without a capture. Static contents survive a
    // repeated run of the test, hence the clear.
    static std::vector<int> disposed;
    disposed.clear();
    int items[12];
    {
        // The inner block ends the list's life while items still exists, and that is when the
        // function runs, in the order of Append. Until then disposed must stay empty.
        TDisposeList list([](void* item) { disposed.push_back(*static_cast<int*>(item)); });
        for (int i = 0; i < 12; ++i) {
            items[i] = i;
            list.Append(&items[i]);
        }
        EXPECT_NE(list.IndexOf(&items[5]), 0);
        EXPECT_TRUE(disposed.empty());
    }
    EXPECT_EQ(disposed, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));

    TDisposeList quiet(nullptr); // no function: only the block goes
    quiet.Append(&items[0]);
}

}  // namespace TTreeItemTestFile
