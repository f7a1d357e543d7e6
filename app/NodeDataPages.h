// app/NodeDataPages.h - further pages of the properties palette: the web address of an object
// node (`TURLPage`) and the distance between two selected nodes (`TDistancePage`). Each page finds
// its controls by id when it is made (-5 when one is missing). Also the acceptance rule of the
// data components: which node kinds a data component is meant for. Main thread only.
#pragma once

#include "app/TPropPalPage.h"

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

/// Whether a data component's acceptance block (`data`, `size` bytes: a big-endian 32-bit count,
/// then that many big-endian node kinds) names `kind`. Only the kinds the block holds are read,
/// whatever the count claims; no block accepts nothing.
bool AcceptsNodeKind(const void* data, uint32_t size, OSType kind);
/// The same for the private data of the component `info` describes; false for null.
bool AcceptsNodeKind(const TComponentInfo* info, OSType kind);

/// Registers the URL and distance pages.
void RegisterNodeDataPages();
