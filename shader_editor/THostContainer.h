// shader_editor/THostContainer.h - the layout containers of the shader editor's node views: a
// container whose size follows its subviews (size determiner 4), a row of equal cells and a
// column without overlaps. The row and the column lay their subviews out only while the editor
// module relays its views out (`ShaderEditorModule::IsRelayingOut`). Main thread only.
#pragma once

#include "framework/KView.h"

class ShaderEditorModule;

/// The id of `view` (`GetId`).
OSType ViewIdOf(KView& view);
/// The editor module of `view`: the module that owns its window, else the program's shader
/// editor module when one exists (none is opened); null when there is neither.
ShaderEditorModule* GetEditorModuleOf(KView& view);
/// Whether the editor module of `view` is relaying out now.
bool IsEditorRelayingOut(KView& view);

/// A view whose size follows its subviews. Registered as "THostContainer".
class THostContainer : public KView {
public:
    /// The view itself when its id matches, else a direct subview with `id` before any deeper
    /// one (subview order), else the first answer of the subviews' own search.
    KView* FindSubView(OSType id) override;
    /// With horizontal determiner 4 and subviews: at the view's location, the right and bottom
    /// edges of the subviews' enclosing rectangle (from the origin) on the axes whose determiner
    /// is 4, the own length on the others. Otherwise `KView`'s.
    Rect32 GetCurrentFrame() override;
};

/// A row of equal cells. Registered as "THostRowView".
class THostRowView : public THostContainer {
public:
    /// `KView::SetFrame`; while the editor relays out, subview i gets top 4, bottom the own
    /// height, left 4 + i x (cell + 8) with cell = own width / n - 8, and is redrawn.
    void SetFrame(const Rect32& frame, bool invalidate, bool propagate) override;
    /// At the location: n x (largest subview width + 8) wide, largest subview height + 8 high.
    Rect32 GetCurrentFrame() override;
};

/// A column without overlaps. Registered as "TNoOverlapView".
class TNoOverlapView : public THostContainer {
public:
    /// `KView::SetFrame`; while the editor relays out, the subviews are stacked from the top,
    /// each keeping its left, right and height.
    void SetFrame(const Rect32& frame, bool invalidate, bool propagate) override;
    /// At the location: the sum of the subview heights high, the largest subview width wide.
    Rect32 GetCurrentFrame() override;
};

/// Links the registration of the three container classes.
void RegisterHostContainerClasses();
