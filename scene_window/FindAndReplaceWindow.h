// scene_window/FindAndReplaceWindow.h - the find window: the floating window ('FiWi') that finds
// a scene node by its name and shows it in the hierarchy window. Main thread only.
#pragma once

#include "controls/TWindowMenu.h"

#include <cstdint>

class TSceneNode;
class TString;

/// Match modes: the selected id of 'MODE'.
constexpr OSType kFindContains = 'CONT', kFindStartsWith = 'STRT', kFindEndsWith = 'END ', kFindIs = 'IS  ';

/// Registers "FindAndReplaceWindow" (refused when registered already); answers its position.
int32_t RegisterFindWindowClass();

/// The find window: a text ('NAME'), a match mode ('MODE') and a Find button ('FIND').
class FindAndReplaceWindow : public ToggleFloatWindow {
public:
    FindAndReplaceWindow() = default;
    /// The document manager forgets the window first.
    ~FindAndReplaceWindow() override;

    /// The window's fields; unlike the other tool windows it is never kept in workspaces.
    void ReadFields(TStream& stream) override;
    /// Event 3 finds and goes no further; 4000 and 4001 are ignored; others are the window's.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;
    /// Enter and Return press 'FIND' when it is enabled and are always taken.
    bool DoKeyEvent(KEvent& event) override;

    /// `node` when its upper-cased `name` matches the upper-cased `text` under `mode`, else null.
    static TSceneNode* Matches(TSceneNode* node, const TString& name, const TString& text, OSType mode);
    /// The first match below `root` (the root excluded) after `start` in tree order, wrapping
    /// round once to the matches before it; `start` itself never matches. Null when none.
    static TSceneNode* FindNode(TSceneNode* root, TSceneNode* start, const TString& text, OSType mode);
    /// The search from the current selection with 'NAME' and 'MODE': the node found is sent to the
    /// selection's hierarchy module as 'JmpT'. Nothing without a selection, hierarchy or scene.
    void Find();
    /// `Find` with the given upper-cased text and mode.
    static void Find(const TString& text, OSType mode);
};
