// extension_views/TSingleCompChooserListView.h - a stack of single component choosers built from a
// 'CLPS' resource, whose header popups can be lined up in one column.
//
// 'CLPS' (big-endian): count (16), then per entry the 'View' id of the entry's tree (16), a title
// (a length byte and the characters, through `ResolveResourceText`) and the state (16: 0
// expanded, 1 collapsed). Each entry's tree is the section itself (a collapsible view, usually a
// `TSingleComponentChooser`); an entry whose tree is missing or is no collapsible view is left
// out. A count below 0 or an entry that runs past the resource's end raises -39, the entries read
// before it staying in the list. Main thread only.
#pragma once

#include "controls/KCollapsibleView.h"

/// Registered as "TSingleCompChooserListView".
class TSingleCompChooserListView : public KCollapsibleListView {
public:
    /// Appends the entries of 'CLPS' `id` (nothing when it is missing) in order, each with its
    /// state (with relayout), made with the list's document; see the file comment.
    void LoadFromResource(int16_t id) override;

    /// Lays out every chooser's header, then gives every chooser's popup one frame: the first
    /// chooser's top and bottom, the largest left edge, and that edge plus the largest popup
    /// width. Then the list lays itself out.
    void AlignHeaders();
};
