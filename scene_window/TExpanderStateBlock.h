// scene_window/TExpanderStateBlock.h - the workspace block 'AInf' of the tool windows with an
// expander (alignment, camera): the expander's state under 'IsEx' (1 expanded, 0 not).
#pragma once

#include "foundation/TTokenObject.h"

/// The block 'AInf'; unknown keys inside it are skipped.
class TExpanderStateBlock final : public TTokenObject {
public:
    static constexpr OSType kBlockKey = 'AInf', kExpandedKey = 'IsEx';

    explicit TExpanderStateBlock(bool expanded) : fExpanded(expanded ? 1 : 0) {}
    bool ReadToken(OSType key, TStream& stream) override {
        if (key != kExpandedKey) return TTokenObject::ReadToken(key, stream);
        fExpanded = ReadIntToken(stream);
        return true;
    }
    void WriteTokens(TStream& stream) override { WriteIntToken(stream, kExpandedKey, fExpanded); }
    OSType GetTokenKey() override { return kBlockKey; }
    /// Whether the block read says expanded.
    bool IsExpanded() const { return fExpanded != 0; }

private:
    int32_t fExpanded;
};
