// shader_editor/TCompositeShView.h - the view of a complex shader with its eight channel tabs
// (the tree editor's top view: the socket "HOST" in the scroller "SCRL" shows the current
// channel's node, the bump panel "SPEC" above it while the bump channel is shown), the tab strip
// and its drop targets, the undoable channel change, and the view of the global mixer.
// Main thread only.
#pragma once

#include "controls/KDragTracker.h"
#include "controls/KTabsView.h"
#include "controls/TStateButton.h"
#include "foundation/KCommand.h"
#include "shader_editor/TComplexShView.h"

class ShaderEditorModule;
class TComplexShader;

/// The channel change and the event of a chosen tab.
constexpr int32_t kChannelCommand = 9741;
constexpr int32_t kTabChosenEvent = 45;
/// Subviews of the complex shader's view and its bump panel.
constexpr OSType kScrollerId = 'SCRL';
constexpr OSType kBumpPanelId = 'SPEC';
constexpr int16_t kBumpPanelViewId = 9926;
/// Alerts: a whole shader's channel node offered for the channel, a whole shader whose channel is
/// empty.
constexpr int16_t kChannelNodeAlert = 9705;
constexpr int16_t kEmptyChannelAlert = 9708;
/// The bump channel's bit.
constexpr uint32_t kBumpChannelBit = 8;
/// The view ids of the global mixer while a socket is filled: the mixer itself, the mixer
/// around a node that is not a whole shader, and its own.
constexpr int32_t kMixerItselfViewId = 9925;
constexpr int32_t kMixerAroundNodeViewId = 9907;

/// The tab strip of the channels: tabs 1..8 are the channel indices. Registered as
/// "TChannelsView".
class TChannelsView : public KTabsView {
public:
    /// The bit of the selected tab (1 for any tab outside 1..8).
    uint32_t GetChannel();
    /// Selects the tab of the channel's index.
    void SelectChannel(uint32_t channel);
    /// A `TChannelDropTarget` for the tab under the point, when it takes one of the flavours.
    KObject* MakeDropTarget(Point32 point, const TPointerList& flavors, OSType& out) override;
};

/// A channel tab's button (a 9805 it receives comes from itself). Registered as
/// "TChannelButton".
class TChannelButton : public TStateButton {
public:
    /// The tab look.
    TChannelButton() : TStateButton(TabLook::Yes, FlatLook::No) {}
};

/// A channel tab taking a dropped shader ("shdr").
class TChannelDropTarget : public KDropTarget {
public:
    TChannelDropTarget(TChannelsView* strip, int32_t tab);
    bool ChooseFlavor(const TPointerList& offered, OSType& flavor) override;
    /// The tab under the drag highlighted (an inverted frame).
    void DrawFeedback(KPort& port, bool show) override;
    /// The same strip and tab.
    bool IsEqual(KDropTarget* other) override;
    /// Selects the tab's channel, changes the enclosing complex shader's view to it (undoable),
    /// then sends the strip event 9805 with the node.
    void Drop(KDragSource* source, OSType& flavor, void* data, int32_t action, Point32 point) override;

private:
    int32_t fTab;
};

/// The view of a complex shader. Registered as "TCompositeShView".
class TCompositeShView : public TComplexShView {
public:
    /// The base, then the editor module and the tab strip "CHNL".
    void DoPostCreate(KContentHandler* document) override;
    /// Opens the shader on the channel last shown, else on its first filled channel, else on bit
    /// 1; the tabs of empty channels are marked.
    void SetNode(TShaderNode* node) override;
    /// Event 45 from the strip: a channel command. Event 9805 from the strip goes to "HOST";
    /// others to the base. After 9805 the current tab is marked by whether "HOST" holds a node.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;
    /// Ctrl+Tab and Shift+Ctrl+Tab step through the channels (one command each); a key arriving
    /// while one is handled is taken and ignored.
    bool DoKeyEvent(KEvent& event) override;
    /// The base, then the amplitude of the bump panel's slider on the bump channel.
    void CommitNode() override;
    /// Subviews only; true.
    bool HandleMouseDown(Point32 point, KEvent& event, void* data) override;
    /// The base; during a shader drag the view found becomes the drop target unless a socket
    /// inside it offered itself first.
    KView* FindViewAt(OSType kind, Point32 point, void* data) override;
    /// The base, then the separator line above "SCRL".
    void HandleDraw(KPort* port, const Rect32& area) override;
    /// The socket's limits with room for the tabs and the bump panel.
    void GetSizeLimits(ShaderViewSizeLimits& limits) override;
    /// A whole shader offers its channel's node (alert 9705); an empty channel refuses (9708).
    bool CanAcceptNode(OSType socketId, TShaderNode*& node) override;
    /// The base's, releasing a channel node that `CanAcceptNode` copied.
    bool AcceptNode(KView* socket, TShaderNode* node) override;

    /// The node in "HOST" under "SCRL", with the bump panel "SPEC" made above it on the bump
    /// channel and gone on any other. -5 without "SCRL" or "HOST".
    void SetSubNode(OSType socketId, TShaderNode* node, ForceFullView force) override;
    /// The node into the current channel's slot and into "HOST"; then event 1600.
    void SetChannelNode(TShaderNode* node) override;
    TShaderNode* GetHostedNode() override;
    /// "HOST" takes its current frame; "SCRL" is redrawn.
    void Relayout() override;
    uint32_t GetChannel() override;

    /// Makes `channel` the shader's current one; with `show` "HOST" shows its node (and becomes
    /// the selected node view), else only selected. With `backToTop` the editor returns to its
    /// first level first. -5 without "HOST".
    void ShowChannel(uint32_t channel, bool show, bool backToTop);

    TChannelsView* GetTabs() const { return fTabs; }
    TComplexShader* GetShader() const;

private:
    void MarkCurrentTab();

    TChannelsView* fTabs = nullptr;
    ShaderEditorModule* fModule = nullptr;
    uint8_t fKeyIdle = 1;
};

/// The undoable change of the shown channel of a complex shader's view. Undo and redo find the
/// view of the shader again in the window and do nothing without one.
class TChannelCommand : public KCommand {
public:
    /// -5 when the view shows no shader.
    TChannelCommand(TCompositeShView& view, uint32_t channel);
    void DoIt() override;
    void UndoIt() override;
    void RedoIt() override;

private:
    void ShowIn(uint32_t channel);

    uint16_t fOldChannel;
    uint16_t fNewChannel;
    TCompositeShView* fView;
    KWindow* fWindow;
    TShaderNode* fShader;
};

/// The view of the global mixer. Registered as "TGlobalMixerShView".
class TGlobalMixerShView : public TComplexShView {
public:
    /// The base; "HOST" cannot be selected.
    void DoPostCreate(KContentHandler* document) override;
    /// The mixer itself in "HOST", in full.
    void SetNode(TShaderNode* node) override;
    /// A node that is not a whole shader, dropped into a socket wanting one, arrives wrapped.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;
    /// Subviews only; true.
    bool HandleMouseDown(Point32 point, KEvent& event, void* data) override;
    /// The base answer; a selected "HOST" is unselected.
    KView* FindViewAt(OSType kind, Point32 point, void* data) override;
    /// The limits of the view in "HOST" with 40 more height and 20 more width.
    void GetSizeLimits(ShaderViewSizeLimits& limits) override;
    /// Shows the mixer (view 9925) or, around a node that is not a whole shader, the mixer
    /// (9907) with the node in its "shst"; a whole shader directly.
    void SetSubNode(OSType socketId, TShaderNode* node, ForceFullView force) override;
    void Relayout() override;
};

/// Links the registration of the classes.
void RegisterCompositeShViewClasses();
