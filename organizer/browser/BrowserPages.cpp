// organizer/browser/BrowserPages.cpp - the page and cell tables.
#include "organizer/browser/BrowserPages.h"

const TBrowserPageInfo kBrowserPages[8] = {
    {"TObjectBrowserPage", 'OBJP', 0, 'scn ', {'VT3F', 'VT4F', 'VTSF'}, 3, 'VTSF', 18100, 18110, 1, 0},
    {"TLightBrowserPage", 'LITP', 5, 'litd', {'VT4F', 'VTSF'}, 2, 'VTSF', 18102, 18112, 3, 0},
    {"TCameraBrowserPage", 'CAMP', 6, 'camd', {'VT3F', 'VT4F', 'VTSF'}, 3, 'VTSF', 18103, 18113, 4, 0},
    {"TShaderBrowserPage", 'SHDP', 1, 'shdr', {'VTBW'}, 1, 'VTBW', 18101, 18111, 2, kShaderApplyPanel},
    {"TDeformerBrowserPage", 'DEFP', 2, 'defo', {'VTBW'}, 1, 'VTBW', 18104, 18114, 5, kComponentApplyPanel},
    {"TBehaviorBrowserPage", 'BEHP', 3, 'treb', {'VTBW'}, 1, 'VTBW', 18105, 18115, 6, kComponentApplyPanel},
    {"TLinkBrowserPage", 'LNKP', 4, 'link', {'VTBW'}, 1, 'VTBW', 18106, 18116, 7, kComponentApplyPanel},
    {"TRenderFilterBrowserPage", 'RNDP', 7, 'post', {'VTBW'}, 1, 'VTBW', 18107, 18117, 8, 0},
};

const TBrowserPageInfo* FindBrowserPageInfo(OSType viewId) {
    for (const TBrowserPageInfo& info : kBrowserPages)
        if (info.viewId == viewId) return &info;
    return nullptr;
}

int16_t PageListIndex(OSType viewId) {
    const TBrowserPageInfo* info = FindBrowserPageInfo(viewId);
    return info ? info->listIndex : -1;
}

int16_t SceneLibraryKindNumber(OSType kind) {
    switch (kind) {
    case 'scn ':
        return 1;
    case 'obj ':
        return 2;
    case 'litd':
        return 3;
    case 'camd':
        return 4;
    default:
        return 0;
    }
}

const TBrowserCellInfo& BrowserCellInfo(int16_t viewMode) {
    static const TBrowserCellInfo kCells[3] = {{94, 19, false, 0}, {56, 51, true, 32}, {70, 83, true, 64}};
    return kCells[viewMode >= 0 && viewMode <= 2 ? viewMode : 1];
}
