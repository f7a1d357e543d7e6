// shader_editor/ShEditWindowViews.h - the small classes of the shader editor's window: the apply
// button with its press-and-hold menu and the applying itself, the message shown over the main
// preview while it is paused, and the scroller of the tree editor. Main thread only.
#pragma once

#include "controls/KScrollView.h"
#include "controls/TColorChooser.h"
#include "controls/TNonPlatformButton.h"
#include "framework/KDrawer.h"
#include "shader_editor/TShaderPreview.h"

#include <cstdint>

class KView;
class KWindow;
class ShaderEditorModule;

/// The apply button's menu: item 1 applies, item 2 applies merged into the paint module's
/// primary shader.
constexpr int16_t kApplyMenu = 19000;
constexpr int32_t kApplyCommand = 19001;
constexpr int32_t kApplyMergedCommand = 19002;
/// How the apply button applies: the shader as it is, or merged into the primary shader.
constexpr int32_t kApplyPlain = 1;
constexpr int32_t kApplyMerged = 2;
/// The message over a paused preview ('STR#' 9753 item 1) and its drawer's id.
constexpr int16_t kPauseStrings = 9753;
constexpr OSType kPauseAdornerId = 'shpa';

/// Sends the edited shader of the button's window's module to the active paint module: nothing
/// without one, without its command handler, or when the handler does not allow command 0. The
/// shader is the module's "CUSH"; in `kApplyMerged` mode, when the paint module answers "PRIM"
/// true, it is merged into a clone of the default paint shader, which is sent instead. The paint
/// module receives "ESCh" with (module, shader) and takes its own reference.
void ApplyEditedShader(KView& button, int32_t mode);

/// The apply button: a triangle at its lower right tells that it has a menu. Registered as
/// "TShaderApplyButton".
class TShaderApplyButton : public TNonPlatformButton {
public:
    /// The base button, then the triangle.
    void Draw(KPort& port, const Rect32& area) override;
    /// Posts a `TApplyButtonTracker` with the module's "APLM" mode (1 without a module).
    bool DoMouseDown(Point32 point, KEvent& event, void* data) override;
};

/// Tracks a press on the apply button: held for twice the double-click interval it shows menu
/// 19000 (item 1 mode 1, another item mode 2); on release the button sends its message and
/// applies, unless a menu was shown and nothing chosen over the button.
class TApplyButtonTracker : public KControlTracker {
public:
    TApplyButtonTracker(TShaderApplyButton* button, Point32 start, int32_t mode);

    KCommand* TrackMouse(int32_t phase, Point32& anchor, Point32& previous, Point32& current,
                         bool moved) override;

    int32_t GetMode() const { return fMode; }
    bool ShowedMenu() const { return fMenuShown; }

private:
    TShaderApplyButton* fButton; ///< not owned
    int32_t fMode;
    uint32_t fStart = 0;
    bool fMenuShown = false;
    bool fChosen = false;
};

/// The message over the paused main preview: 'STR#' 9753 item 1, 10 units below the preview's
/// top-left corner. Id "shpa", owned. Registered as "TPauseMessageAdorner".
class TPauseMessageAdorner : public KDrawer {
public:
    TPauseMessageAdorner();
    void Draw(KPort& port, KView& view, const Rect32& area) override;
    OSType GetId() override;
};

/// The window's preview of the shown node, with the history button: a triangle in its lower
/// right corner while the module's history has two or more entries. Each render completed
/// applies automatically (`ShaderEditorModule::AutoApply`). Registered as "TMainShaderPreview".
class TMainShaderPreview : public TShaderPreview {
public:
    /// The base preview (then `AutoApply` when it rendered), then the history triangle.
    void Draw(KPort& port, const Rect32& area) override;
    /// A click in the 25 x 25 corner with a history of two or more entries shows the history's
    /// previews as a palette (36 x 36 items) at the lower-right corner raised by 32; a chosen
    /// entry becomes the history choice and event 9804 goes up. A double click opens the edited
    /// shader in the program's editor and sets the window's "USE " button. Other clicks: the base's.
    bool DoMouseDown(Point32 point, KEvent& event, void* data) override;

    /// The history level chosen last (1-based; 0: none).
    int16_t GetHistoryChoice() const { return fHistoryChoice; }

    /// The palette shown from the history button: answers the chosen item (0: none). The
    /// platform's palette popup at the window point, unless a test sets another.
    using TPalettePopup = int32_t (*)(KMenuView& palette, KWindow* window, Point16 where);
    static void SetPalettePopup(TPalettePopup popup);

private:
    int16_t fHistoryChoice = 0;
};

/// A colour button of the editor's panels. Registered as "TShaderColorButton".
class TShaderColorButton : public TColorButton {
public:
    /// When the window's module answers "CCPr" true, the system colour dialog edits the colour
    /// as 16-bit RGB; a changed colour is stored (as CMYK when the preferred colour model is
    /// CMYK), shown in the colour window, redrawn and reported to the button itself with 1600.
    /// Otherwise the colour button's click.
    bool DoMouseDown(Point32 point, KEvent& event, void* data) override;
};

/// The scroller around the tree editor's main socket. Registered as "THostScroller".
class THostScroller : public KScrollView {
public:
    /// Nothing: the scroller draws no background or frame of its own.
    void Draw(KPort& port, const Rect32& area) override;
    /// The base answer; a point inside none of the subviews marks the editor's drop target as
    /// chosen with nothing selected (`ShaderEditorModule::SelectSocket` with none, not forced:
    /// only while a shader is dragged over the editor).
    KView* FindViewAt(OSType kind, Point32 point, void* data) override;
    /// A `TShaderDropTarget` for the "HOST" view inside with the channel of the owner's "CHNL"
    /// tab strip (0 without one) when it takes one of `flavors`; null otherwise or without
    /// "HOST".
    KObject* MakeDropTarget(Point32 point, const TPointerList& flavors, OSType& out) override;
};

/// Opens the edited shader of `module` (a simplified copy) in the program's shader editor and
/// sets the "USE " button of `window` (module's). Nothing when `module` is the program's editor.
void OpenInProgramEditor(ShaderEditorModule& module, KWindow& window);

/// Registers the classes of the window (idempotent).
void RegisterShEditWindowViewClasses();
