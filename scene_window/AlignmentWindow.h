// scene_window/AlignmentWindow.h - the alignment window: the floating window ('AlWi') that lines
// the selected objects up along the axes of the working box, its axis panels and its undoable
// command. The document manager holds it. Main thread only.
#pragma once

#include "controls/TWindowMenu.h"
#include "foundation/KCommand.h"
#include "framework/KIncludeView.h"
#include "scene/TTransform.h"

#include <cstdint>
#include <memory>
#include <vector>

class PersModule;
class TSceneNode;
class TSelection;

/// The command number of an Apply.
constexpr int32_t kAlignCommand = 9432;

/// Reference codes, by axis.
enum class EAlignReference : int32_t { kMin = 0, kMax = 1, kCenter = 2, kSide = 3, kHotPoint = 4 };
/// Modes, by axis.
enum class EAlignMode : int32_t { kNone = 0, kAlign = 1, kDistribute = 2, kContiguous = 3, kSpacing = 4 };

/// One selected node during an Apply: its values in the reference frame and which reference it is.
struct TAlignItem {
    TSceneNode* node = nullptr;
    float value[3] = {0, 0, 0};
    float second[3] = {0, 0, 0};
    /// 1 the first selected node, 2 the second, 0 any other.
    int16_t reference = 0;
};

/// One axis's settings.
struct TAlignAxisSettings {
    EAlignMode mode = EAlignMode::kNone;
    EAlignReference reference = EAlignReference::kCenter;
    float spacing = 0;
};

/// The moves of one axis: for each item of `items`, how far it moves along `axis` (same order),
/// under `settings`. Items are sorted stably by value inside; `items` keeps its order.
std::vector<float> ComputeAlignMoves(const std::vector<TAlignItem>& items, int32_t axis,
                                     const TAlignAxisSettings& settings);

/// One node's placement around an Apply.
struct TAlignUndoEntry {
    TSceneNode* node = nullptr;
    TTransform after, before;
};

/// 9432: an Apply, its moves made already; undo and redo put the recorded placements back.
class TAlignCommand final : public KCommand {
public:
    /// Posted to the module's command handler; records the selection's first and second nodes.
    TAlignCommand(std::unique_ptr<std::vector<TAlignUndoEntry>> undo, TSelection* selection,
                  PersModule& module, KWindow* window, uint32_t axisMask);
    ~TAlignCommand() override;

    /// The scene runs its behaviours and message 73 goes out.
    void DoIt() override;
    /// Every node back at its before placement, selected again with the recorded references.
    void UndoIt() override;
    /// Every node at its after placement, selected again with the recorded references.
    void RedoIt() override;
    /// Same axis mask, the selected nodes agree with the undo list as far as the shorter goes,
    /// and the references are the recorded ones.
    bool CanMerge(const TSelection& selection, uint32_t axisMask) const;

    int32_t CountEntries() const { return static_cast<int32_t>(fUndo->size()); }

private:
    void Restore(bool undo);

    std::unique_ptr<std::vector<TAlignUndoEntry>> fUndo;
    KWindow* fWindow;
    PersModule& fModule;
    TSelection* fSelection;
    uint32_t fAxisMask;
    TSceneNode* fFirst;
    TSceneNode* fSecond;
};

/// One axis panel: an axis popup 'Axis', axis icons, the mode choice 'Mode', the reference choice
/// 'Ref ' and the spacing 'X   '.
class TAlignIncludeView : public KIncludeView {
public:
    TAlignIncludeView() = default;
    /// Event 12 from a mode button enables the reference buttons and the spacing for that mode and
    /// sets the reference; the selection's references are marked again. Then the view's handling.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;
    /// The enabling and reference of mode `mode` ('None', 'Algn', 'Dist', 'Cont', 'Spce').
    void ApplyModeTable(OSType mode);
};

/// Registers "AlignmentWindow" and "TAlignIncludeView" (each refused when registered already).
int32_t RegisterAlignmentWindowClasses();

/// The alignment window: one axis panel with an axis popup (collapsed) or one per axis (expanded).
class AlignmentWindow : public ToggleFloatWindow {
public:
    AlignmentWindow() = default;
    /// The document manager forgets the window first.
    ~AlignmentWindow() override;

    /// True when a shown panel's mode is 'Dist' (the three panels when expanded, the first when
    /// collapsed).
    bool IsDistributing() const;

    /// Busy modules allow no command.
    bool AllowsCommand(int32_t command) override;
    /// The window's creation, then the expander handles its own event once, as if clicked, which
    /// lays the panels out; -5 without 'Expd'.
    void DoPostCreate(KContentHandler* document) override;
    /// When shown, a refresh first; then the window's (the size fitted to the panels shown), then
    /// notice 0x80000017 goes out.
    void SetShown(bool shown, bool redraw) override;
    /// Enter and Return apply, Tab moves a reference, Escape refreshes.
    bool DoKeyEvent(KEvent& event) override;
    /// The expander, Apply, reference and refresh events; then the window's.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;

    /// 'AlWi', the kind under which workspaces keep the window and the application opens it again
    /// (not the number of its template).
    OSType GetWindowID() override;
    /// A saved state's place; the size stays fitted to the panels shown.
    void SetWindowState(const KWindowAttributes& state) override;
    /// The window's part of a workspace: the token block 'AInf' with the expander's state 'IsEx'
    /// (1 expanded, 0 not).
    void WriteWindowData(TStream& stream) override;
    /// Reads the block 'AInf' (its key skipped, unknown keys too); a state other than the
    /// expander's makes the expander handle its own event once.
    void ReadWindowData(TStream& stream) override;

    /// The three panels for x, y and z when expanded, else the first alone without an axis; the
    /// group, Apply and the window then fit the shown panels.
    void LayoutPanels();
    /// `panel` back to None and Ctr for `axis` (-1 none), its icons and popup by `expanded`.
    void ResetPanel(KView* panel, bool expanded, int32_t axis);
    /// The settings and axis mask from the panels.
    void ReadSettings();
    /// Validates the views, reads the settings and applies them to the current selection.
    void Apply();
    /// The expander's state.
    bool IsExpanded() const;

    /// Axis `axis` (0 x, 1 y, 2 z) takes `settings`.
    void SetAxisSettings(int32_t axis, const TAlignAxisSettings& settings);
    const TAlignAxisSettings& GetAxisSettings(int32_t axis) const { return fAxes[axis]; }
    /// The axes the last settings cover: bit 0 x, bit 1 y, bit 2 z.
    void SetAxisMask(uint32_t mask) { fAxisMask = mask; }
    uint32_t GetAxisMask() const { return fAxisMask; }

    /// Steps 4 to 9 of an Apply with the present settings on `selection` of `module`: an earlier
    /// matching Apply is undone first, the nodes are moved per axis of the mask and a
    /// `TAlignCommand` is posted to the module's command handler.
    void ApplySettings(TSelection& selection, PersModule& module);

protected:
    /// The group ends below the last shown panel, Apply below the group and the window below it.
    void FitToPanels();

    TAlignAxisSettings fAxes[3];
    uint32_t fAxisMask = 1;
};
