// scene_window/TCPTextListView.h - the list of a scene's saved camera positions in the camera
// window's delete dialog: row n shows the name of saved position n. Main thread only.
#pragma once

#include "controls/KTextListView.h"

class TScene;

/// Registered as "TCPTextListView" ('View' fields: those of the text list).
class TCPTextListView final : public KTextListView {
public:
    TCPTextListView();
    ~TCPTextListView() override;

    /// The scene whose positions are listed (not owned; null: none).
    void SetScene(TScene* scene) { fScene = scene; }
    TScene* GetScene() const { return fScene; }
    /// The name of saved position `row`; empty without a scene or such a position.
    void GetRowText(int16_t row, TString& text) override;

private:
    TScene* fScene = nullptr;
};

/// Links "TCPTextListView" into the program (registered already: the registry refuses it).
int32_t RegisterCPTextListViewClass();
