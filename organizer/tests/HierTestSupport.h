// organizer/tests/HierTestSupport.h - what the hierarchy's tests share: a scene to show (a root
// group with named children), a hierarchy module with a plain tree view 'hier' of its own, and the
// document manager that numbers it.
#pragma once

#include "app/TDocumentManager.h"
#include "app/TSceneDocument.h"
#include "extension_api/tests/SceneBuilders.h"
#include "foundation/KCommand.h"
#include "foundation/TString.h"
#include "framework/KApplication.h"
#include "framework/KPort.h"
#include "framework/KView.h"
#include "organizer/hierarchy/HierModule.h"
#include "organizer/hierarchy/HierNodeData.h"
#include "scene/TGroupNode.h"
#include "scene/TScene.h"
#include "scene/TSceneNode.h"
#include "scene/TSelection.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace hier_test {

/// An application that keeps the numbers of the commands posted to it.
class TRecordingApplication final : public KApplication {
public:
    void PostCommand(KCommand* command) override {
        posted.push_back(command->GetCommandNumber());
        delete command;
    }
    std::vector<int32_t> posted;
};

/// An application that keeps the commands posted to it (deleted with it).
class TCommandKeepingApplication final : public KApplication {
public:
    ~TCommandKeepingApplication() override {
        for (KCommand* command : posted) delete command;
    }
    void PostCommand(KCommand* command) override { posted.push_back(command); }
    std::vector<int32_t> Numbers() const {
        std::vector<int32_t> numbers;
        for (KCommand* command : posted) numbers.push_back(command->GetCommandNumber());
        return numbers;
    }
    template <class T>
    int32_t Count() const {
        int32_t count = 0;
        for (KCommand* command : posted) count += dynamic_cast<T*>(command) != nullptr;
        return count;
    }
    std::vector<KCommand*> posted;
};

/// A scene whose root group is named "Root".
class TTestScene {
public:
    TScene& Scene() { return *fScene; }
    TSceneNode* Root() { return fScene->GetTreeRoot(); }
    /// A new group named `name`, last child of `parent`, open or closed.
    TGroupNode* AddGroup(TSceneNode* parent, const char* name, bool open = true) {
        TGroupNode* group = NewGroupNode();
        group->SetName(TString255(name));
        group->SetOpenFlag(open);
        TTreeItem::InsertChild(parent, group);
        group->SetScene(fScene.get());
        group->SetInScene(true);
        return group;
    }

private:
    std::unique_ptr<TScene> fScene = extension_test::NewSceneWithRoot();
};

/// A hierarchy module (numbered by a document manager of its own) whose window view holds a
/// plain tree view 'hier' at the top left; the module is released with the fixture.
class THierModule {
public:
    /// `make` makes the module (a `HierModule` by default) once the document manager exists.
    explicit THierModule(std::function<HierModule*()> make = [] { return new HierModule; })
        : fModule(make()) {
        fModule->AddRef();
        auto* window = new KView;
        window->SetFrame({0, 0, 600, 800}, false, false);
        fTree = new KView;
        fTree->SetId(kHierarchyModule);
        fTree->SetFrame({0, 0, 600, 800}, false, false);
        window->AddSubView(fTree);
        fModule->AdoptViewTree(window);
    }
    ~THierModule() { fModule->Release(); }
    THierModule(const THierModule&) = delete;
    THierModule& operator=(const THierModule&) = delete;

    HierModule& Module() { return *fModule; }
    KView& Tree() { return *fTree; }
    HierNodeData& Record(TSceneNode* node) { return *fModule->GetNodeData(node); }
    /// Gives the module a new selection (the module lets go of it, which frees it, when it goes).
    TSelection& NewSelection() {
        auto* selection = new TSelection;
        fModule->SetSelection(selection);
        return *selection;
    }

private:
    TDocumentManager fManager;
    HierModule* fModule;
    KView* fTree = nullptr;
};

/// A port that records the rectangles it inverts and frames (with the pen mode they were framed
/// in) and measures every text `width` wide.
class TInvertPort final : public KPort {
public:
    void InvertRect(const Rect16& rect) override { inverted.push_back(rect); }
    void FrameRect(const Rect16& rect) override { framed.push_back({rect, penMode}); }
    void SetPen(int32_t mode, int32_t, int16_t, uint16_t, uint16_t, uint16_t) override { penMode = mode; }
    void SetPenNormal() override { penMode = kPenModeCopy; }
    void SetFont(const KFontSpec&) override {}
    int16_t TextWidth(const TString&) override { return width; }
    struct Frame {
        Rect16 rect;
        int32_t mode;
    };
    std::vector<Rect16> inverted;
    std::vector<Frame> framed;
    int32_t penMode = kPenModeCopy;
    int16_t width = 0;
};

/// A tree view 'hier' that is always focused on the recording port.
class TRecordingTreeView final : public KView {
public:
    TRecordingTreeView() {
        SetId(kHierarchyModule);
        SetFrame({0, 0, 600, 800}, false, false);
    }
    KPort* GetPort() override { return &port; }
    bool Focus(bool, KPort*) override { return true; }
    TInvertPort port;
};

/// Deletes the views' default port when it goes: views outside a window (a tab view measuring
/// its titles) draw into it, and it would outlive the test's screen and give later tests a port
/// to lay out with. Declare it after the screen, so that it goes first.
struct TDefaultViewPortReleased {
    TDefaultViewPortReleased() = default;
    ~TDefaultViewPortReleased() { delete KView().GetPort(); }
    TDefaultViewPortReleased(const TDefaultViewPortReleased&) = delete;
    TDefaultViewPortReleased& operator=(const TDefaultViewPortReleased&) = delete;
};

} // namespace hier_test
