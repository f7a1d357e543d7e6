// controls/ToolKeys.h - choosing tools from the keyboard (a tool's own key, and the space bar held
// or toggled for a tool named at start-up), the floating tool windows built for 'TBAR'
// resources, and the toolbars of one group taking turns in one dockable window. Main thread.
#pragma once

#include "controls/Toolbars.h"
#include "foundation/KBehavior.h"

#include <cstdint>

/// The 'View' of a tool window: a window holding the toolbar 'tool'.
constexpr int16_t kToolWindowViewId = 10000;
constexpr OSType kToolWindowToolbarId = 'tool';
/// The look flag (UI defaults' first look byte) with which the space bar toggles its tool.
constexpr uint8_t kToolToggleLookFlag = 2;

/// The tool the space bar selects while it is held (0: none).
void SetSpaceTool(int16_t tool);
/// The tool the space bar toggles with the tool-toggle look flag (0: none).
void SetSpaceToggleTool(int16_t tool);
int16_t GetSpaceTool();
int16_t GetSpaceToggleTool();

/// Shows the listed toolbar `id` in the place of the shown toolbar of its group; answers it, or
/// null when no listed toolbar has the id.
TToolbarView* ActivateToolbar(int16_t id);
/// Builds the tool window of 'TBAR' `id` and answers the ids it added. The window is deleted
/// when another toolbar of the group exists (the toolbar stays listed) or when it has no buttons;
/// otherwise it is docked and stays closed. Raises what making the window raises.
KToolIdList MakeToolWindow(int16_t id);

/// The application's keyboard behaviour for tools. Registered as "KToolKeyBehavior".
class KToolKeyBehavior : public KBehavior {
public:
    KToolKeyBehavior() = default;
    ~KToolKeyBehavior() override;
    /// Space held: the held-space tool until the key is released.
    bool DoCommandKey(KEvent& event) override;
    /// A tool's key selects it until released (for good with Shift or the look flag); a command
    /// button's key sends its command; with the look flag the space bar toggles.
    bool DoKeyEvent(KEvent& event) override;
    /// Releasing a key goes back to the tool remembered (without the look flag).
    void DoKeyUp(KEvent& event) override;

    /// The tool to go back to; 0 when none.
    int16_t GetFormerTool() const { return fFormerTool; }

private:
    void SelectTemporarily(int16_t tool, bool lasting);
    int16_t fFormerTool = 0;
};
