// controls/TabsResource.cpp - the reader of 'TABS' tab lists.
#include "controls/TabsResource.h"

#include "foundation/Failure.h"
#include "foundation/ResourceFile.h"

#include <memory>

bool ReadTabsResource(int16_t id, std::vector<TTabsResourceEntry>& entries) {
    entries.clear();
    KResourceRef resource = GetResource('TABS', id);
    if (!resource) return false;
    // The stream is freed on every exit, a failure while reading included.
    std::unique_ptr<KResourceStream> stream(FailIfNull(NewResourceStream(std::move(resource))));
    int16_t count = 0;
    ReadShort(*stream, count);
    if (count < 0) Failure(kResourceFileDamaged, 0);
    for (int16_t i = 0; i < count; ++i) {
        TTabsResourceEntry entry;
        ReadShort(*stream, entry.pageViewId);
        ReadPString(*stream, entry.title);
        ResolveResourceText(entry.title);
        ReadShort(*stream, entry.iconId);
        entries.push_back(entry);
    }
    return true;
}
