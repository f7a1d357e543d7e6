// organizer/browser/BrowserPages.cpp - the page and cell tables.
#include "organizer/browser/BrowserPages.h"

namespace {

// The file types each page scans. The component pages list the browser's own library files and
// whatever a component document saves from its window: its save dialog offers each of these
// types for any family, so the header's kind, not the file's type, decides the page.
constexpr OSType kSceneFileTypes[] = {'VT3F', 'VT4F', 'VTSF'};
constexpr OSType kLightFileTypes[] = {'VT4F', 'VTSF'};
constexpr OSType kShaderFileTypes[] = {'VTBW'};
constexpr OSType kComponentFileTypes[] = {'VTBW', 'VTDF', 'VTLK', 'VTPF', 'VTBH'};

} // namespace

const TBrowserPageInfo kBrowserPages[8] = {
    {"TObjectBrowserPage", 'OBJP', 0, 'scn ', kSceneFileTypes, 3, 'VTSF', 18100, 18110, 1, 0},
    {"TLightBrowserPage", 'LITP', 5, 'litd', kLightFileTypes, 2, 'VTSF', 18102, 18112, 3, 0},
    {"TCameraBrowserPage", 'CAMP', 6, 'camd', kSceneFileTypes, 3, 'VTSF', 18103, 18113, 4, 0},
    {"TShaderBrowserPage", 'SHDP', 1, 'shdr', kShaderFileTypes, 1, 'VTBW', 18101, 18111, 2,
     kShaderApplyPanel},
    {"TDeformerBrowserPage", 'DEFP', 2, 'defo', kComponentFileTypes, 5, 'VTBW', 18104, 18114, 5,
     kComponentApplyPanel},
    {"TBehaviorBrowserPage", 'BEHP', 3, 'treb', kComponentFileTypes, 5, 'VTBW', 18105, 18115, 6,
     kComponentApplyPanel},
    {"TLinkBrowserPage", 'LNKP', 4, 'link', kComponentFileTypes, 5, 'VTBW', 18106, 18116, 7,
     kComponentApplyPanel},
    {"TRenderFilterBrowserPage", 'RNDP', 7, 'post', kComponentFileTypes, 5, 'VTBW', 18107, 18117, 8, 0},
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
