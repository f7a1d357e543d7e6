// scene/tests/SelectionTestSupport.h - a window module that records the selection's messages and
// keeps its own client records, a small tree to select in, and an announcement counter.
#pragma once

#include "components/ModuleBase.h"
#include "scene/TGroupNode.h"
#include "scene/TNodeClientData.h"
#include "scene/TSelection.h"
#include "scene/tests/NodeTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace selection_test {

/// A client record that notes every operation the selection runs on it.
class RecordingClientData final : public TNodeClientData {
public:
    struct Change {
        int32_t code;
        intptr_t token;
        friend bool operator==(const Change&, const Change&) = default;
    };

    void ApplyMark(int32_t value, intptr_t extra) override {
        applied.push_back({value, extra});
        mark = value;
    }
    int32_t ReadMark(int32_t flag) override {
        reads.push_back(flag);
        return mark;
    }
    void StateChange(int32_t code, intptr_t token) override { changes.push_back({code, token}); }

    /// The codes of the state changes received, in order.
    std::vector<int32_t> Codes() const {
        std::vector<int32_t> codes;
        for (const Change& c : changes) codes.push_back(c.code);
        return codes;
    }
    void Forget() {
        applied.clear();
        reads.clear();
        changes.clear();
    }

    int32_t mark = 0;
    std::vector<std::pair<int32_t, intptr_t>> applied;
    std::vector<int32_t> reads;
    std::vector<Change> changes;
};

/// A window module that answers the selection's messages as a test sets them and keeps its
/// own records on nodes.
class RecordingModule final : public ModuleBase {
public:
    struct Message {
        OSType code;
        intptr_t data;
    };

    explicit RecordingModule(int16_t number) : ModuleBase(number) {}

    void* NewClientData(TSceneNode*) override {
        records.push_back(std::make_unique<RecordingClientData>());
        return static_cast<TNodeClientData*>(records.back().get());
    }
    void DeleteClientData(void* record) override {
        auto* data = static_cast<RecordingClientData*>(static_cast<TNodeClientData*>(record));
        std::erase_if(records, [data](const auto& owned) { return owned.get() == data; });
    }
    intptr_t HandleMessage(OSType message, intptr_t data) override {
        messages.push_back({message, data});
        switch (message) {
        case SelectionMessage::kBeginUpdate:
            return ++lastToken;
        case SelectionMessage::kGetRoot:
            return reinterpret_cast<intptr_t>(root);
        case SelectionMessage::kFindShown: {
            auto found = shownRows.find(reinterpret_cast<TSceneNode*>(data));
            return reinterpret_cast<intptr_t>(found == shownRows.end() ? nullptr : found->second);
        }
        case SelectionMessage::kGetWorkingBox:
            return reinterpret_cast<intptr_t>(workingBox);
        default:
            return 0;
        }
    }
    TSelection* GetSelection() override { return selection; }

    /// The module's record on `node` (made when it has none).
    RecordingClientData& RecordOf(TSceneNode* node) {
        return *static_cast<RecordingClientData*>(static_cast<TNodeClientData*>(node->GetClientData(this)));
    }
    int Count(OSType code) const {
        return static_cast<int>(std::count_if(messages.begin(), messages.end(),
                                              [code](const Message& m) { return m.code == code; }));
    }
    /// The data of every message `code`, in order.
    std::vector<intptr_t> DataOf(OSType code) const {
        std::vector<intptr_t> data;
        for (const Message& m : messages)
            if (m.code == code) data.push_back(m.data);
        return data;
    }
    /// Updates begun and ended pair up, each 'dUpd' carrying a token 'gUpd' gave.
    void ExpectBalancedUpdates() const {
        EXPECT_EQ(Count(SelectionMessage::kBeginUpdate), Count(SelectionMessage::kEndUpdate));
        for (intptr_t token : DataOf(SelectionMessage::kEndUpdate))
            EXPECT_TRUE(token >= 1 && token <= lastToken);
    }

    std::vector<std::unique_ptr<RecordingClientData>> records;
    std::vector<Message> messages;
    intptr_t lastToken = 0;
    TSceneNode* root = nullptr;
    std::map<TSceneNode*, TSceneNode*> shownRows;
    TSceneNode* workingBox = nullptr;
    TSelection* selection = nullptr;
};

/// Counts the announcements of selections while it lives.
class AnnouncementCounter {
public:
    AnnouncementCounter() : fPrevious(SetSelectionAnnouncer(Record)) { Announcements().clear(); }
    ~AnnouncementCounter() { SetSelectionAnnouncer(fPrevious); }
    AnnouncementCounter(const AnnouncementCounter&) = delete;
    AnnouncementCounter& operator=(const AnnouncementCounter&) = delete;

    struct Announcement {
        TSelection* selection;
        SelectionNotice notice;
        TSceneNode* node;
    };
    int Count(SelectionNotice notice = SelectionNotice::Windows) const {
        return static_cast<int>(
            std::count_if(Announcements().begin(), Announcements().end(),
                          [notice](const Announcement& a) { return a.notice == notice; }));
    }
    const std::vector<Announcement>& All() const { return Announcements(); }
    void Reset() { Announcements().clear(); }

private:
    static std::vector<Announcement>& Announcements() {
        static std::vector<Announcement> announcements;
        return announcements;
    }
    static void Record(TSelection* selection, SelectionNotice notice, TSceneNode* node) {
        Announcements().push_back({selection, notice, node});
    }

    SelectionAnnouncer fPrevious;
};

/// root (open group)
///   a, b, c (objects)
///   group (open group): inner1, inner2 (objects)
///   closed (closed group): hidden (object)
struct SelectionTree {
    SelectionTree() {
        for (node_test::BoxObject* object : {a, b, c}) TTreeItem::InsertChild(root, object);
        TTreeItem::InsertChild(root, group);
        TTreeItem::InsertChild(group, inner1);
        TTreeItem::InsertChild(group, inner2);
        TTreeItem::InsertChild(root, closed);
        TTreeItem::InsertChild(closed, hidden);
        closed->SetOpenFlag(false);
    }
    ~SelectionTree() { node_test::DisposeTree(root); }
    SelectionTree(const SelectionTree&) = delete;
    SelectionTree& operator=(const SelectionTree&) = delete;

    TGroupNode* root = NewGroupNode();
    node_test::BoxObject* a = new node_test::BoxObject;
    node_test::BoxObject* b = new node_test::BoxObject;
    node_test::BoxObject* c = new node_test::BoxObject;
    TGroupNode* group = NewGroupNode();
    node_test::BoxObject* inner1 = new node_test::BoxObject;
    node_test::BoxObject* inner2 = new node_test::BoxObject;
    TGroupNode* closed = NewGroupNode();
    node_test::BoxObject* hidden = new node_test::BoxObject;
};

/// The selected list as a vector, in order.
inline std::vector<TSceneNode*> Listed(const TSelection& selection) {
    std::vector<TSceneNode*> nodes;
    for (int32_t i = 1; i <= selection.Count(); ++i) nodes.push_back(selection.At(i));
    return nodes;
}

} // namespace selection_test
