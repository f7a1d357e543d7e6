// controls/TabsResource.h - the reader of 'TABS' tab lists, shared by the tab views.
//
// 'TABS' (big-endian): count (16), then per entry the page's 'View' id (16), the title (a length
// byte and the characters) and a third field (16): an icon id for `KTabsView`, unused by the
// button tab view. Titles go through `ResolveResourceText`. Main thread only.
#pragma once

#include "foundation/TString.h"

#include <cstdint>
#include <vector>

/// One entry of a 'TABS' resource: the page's 'View' id, its title (through ResolveResourceText) and the third field (an icon id for KTabsView; unused by TTabsView).
struct TTabsResourceEntry { int16_t pageViewId = 0; TString255 title; int16_t iconId = 0; };

/// Reads 'TABS' `id` into `entries` (cleared first); false when the resource does not exist. A damaged resource raises (the stream is freed) as the other resource readers do.
bool ReadTabsResource(int16_t id, std::vector<TTabsResourceEntry>& entries);
