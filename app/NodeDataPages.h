// app/NodeDataPages.h - further pages of the properties palette: the web address of an object
// node (`TURLPage`), the distance between two selected nodes (`TDistancePage`) and a node's extra
// data components (`TMiscDataPage`, with its chooser and the add window's list that offer only
// the data components meant for the node's kind). Each page finds its controls by id when it is
// made (-5 when one is missing). Main thread only.
#pragma once

#include "app/TPropPalPage.h"
#include "extension_views/TCompListView.h"
#include "extension_views/TMultipleComponentChooser.h"

#include <cstdint>

class KEditText;
class KGroupView;
class KPopupView;
class TComponentInfo;
class TFixedNumberText;

/// An object node's address: 'URL ' (text) and 'URLK' (radio group of 'LINE', a link, and 'ANCH',
/// an anchor). Registered as "TURLPage".
class TURLPage : public TPropPalPage {
public:
    void DoPostCreate(KContentHandler* document) override;
    /// The address (empty when none) and 'LINE' for a non-zero kind, else 'ANCH'. Nothing for a
    /// node that is no object node.
    void LoadFromObject(TSceneNode* node) override;
    /// The text, and kind 1 unless 'ANCH' is chosen (then 0).
    void ApplyToObject(TSceneNode* node) override;

private:
    KEditText* fURL = nullptr;
    KGroupView* fKind = nullptr;
};

/// The pair page: 'LOCK' names the node that stays (item 1 the first, item 2 the second) and
/// 'DIST' the distance between the two nodes' global positions. Registered as "TDistancePage".
class TDistancePage : public TPropPalPage {
public:
    void DoPostCreate(KContentHandler* document) override;
    /// 'LOCK' lists the two names, on the default item; 'DIST' the distance.
    void LoadFromNodeAndNode(TSceneNode* first, TSceneNode* second) override;
    /// Moves the node that does not stay along the line joining them ((0, 0, 1) when they meet)
    /// to the distance of 'DIST'; a node chosen to stay that is not the default one becomes the
    /// selection's first.
    void ApplyToNodeAndNode(TSceneNode* first, TSceneNode* second) override;
    /// 1 when the current selection holds exactly two nodes and `first` is its first selected
    /// one, or when there is no such selection; else 2.
    static int32_t GetDefaultItem(TSceneNode* first);

private:
    KPopupView* fFixed = nullptr;
    TFixedNumberText* fDistance = nullptr;
};

/// The data components' family, and the kind filter that stands for none.
constexpr OSType kDataComponentFamily = 'data';
constexpr OSType kNoKindFilter = '****';
/// The window in which the extra-data chooser picks a component to add.
constexpr int16_t kAddDataComponentWindow = 8552;

/// The components of a family that accept a node kind: those with a non-empty name whose
/// acceptance block names the filter. Registered as "TDataCompListView".
class TDataCompListView : public TCompListView {
public:
    /// Keeps `filter`, then shows `family` (rebuilt also when only the filter changed).
    void SetFamilyAndFilter(TComponentFamily* family, OSType filter);
    /// As the base's, except that without rows "FILE", "VERS" and "COMT" read one blank each.
    void Rebuild() override;
    /// The accepted components of the family.
    int32_t CountEntries() const override;
    /// The `row`-th accepted component; null outside the rows.
    TComponentInfo* GetComponentAt(int16_t row) const override;
    OSType GetFilter() const { return fFilter; }

private:
    bool Accepts(const TComponentInfo& info) const;

    OSType fFilter = kNoKindFilter;
};

/// A component list chooser whose add window (8552) offers only the components that accept its
/// kind filter. Registered as "TDataComponentChooser".
class TDataComponentChooser : public TMultipleComponentChooser {
public:
    using TMultipleComponentChooser::SetComponents;
    /// Keeps `filter` (a node kind), then the base's `SetComponents`.
    void SetComponents(OSType family, const TPointerList* list, OSType filter);
    /// Window 8552 (-5 when missing) whose 'LIST' (a `TDataCompListView`; -5, the window closed,
    /// when missing) shows the family through the filter. The caller closes it.
    KWindow* MakeAddWindow() override;
    OSType GetFilter() const { return fFilter; }

private:
    OSType fFilter = kNoKindFilter;
};

/// A node's extra data components in 'MCCH' (a `TDataComponentChooser`). Registered as
/// "TMiscDataPage".
class TMiscDataPage : public TPropPalPage {
public:
    void DoPostCreate(KContentHandler* document) override;
    /// The chooser shows the node's data components (none without a list), filtered by the
    /// node's kind (its token key).
    void LoadFromObject(TSceneNode* node) override;
    /// The node's data components become clones of the chooser's, in order.
    void ApplyToObject(TSceneNode* node) override;
    TDataComponentChooser* GetChooser() const { return fChooser; }

private:
    TDataComponentChooser* fChooser = nullptr;
};

/// Registers the URL, distance and extra-data pages and the extra-data chooser's classes.
void RegisterNodeDataPages();
