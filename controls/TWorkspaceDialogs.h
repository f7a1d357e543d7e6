// controls/TWorkspaceDialogs.h - the parts of the workspace dialogs: the save dialog ('View'
// 10005) keeps its name field 'NAME' from being confirmed empty, the manage dialog ('View' 10006)
// lists the saved workspaces in 'LIST'. `KWorkspaceManager::RunSaveDialog` and `RunManageDialog`
// run them. Main thread only.
#pragma once

#include "controls/KTextListView.h"
#include "controls/KWorkspace.h"
#include "foundation/KBehavior.h"

/// The save dialog's behaviour, before its dialog behaviour: event 34 from 'ok  ' goes no further
/// while 'NAME' is empty. Registered as "TWSSaveDlgBehavior" ('View' fields: the behaviour's).
class TWSSaveDlgBehavior : public KBehavior {
public:
    TWSSaveDlgBehavior() : KBehavior('wssv') {}
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;
};

/// The manage dialog's list: one row per saved workspace of the program's manager, its name.
/// Registered as "TWSListView" ('View' fields: those of the text list).
class TWSListView : public KTextListView {
public:
    void GetRowText(int16_t row, TString& text) override;
};
