// organizer/browser/TShaderListReader.cpp
#include "organizer/browser/TShaderListReader.h"

#include "components/TExternalComponent.h"
#include "foundation/Failure.h"
#include "foundation/TokenText.h"
#include "scene/TSharedObjectRegistry.h"
#include "shading/TShaderNode.h"

#include <utility>

namespace {

constexpr int16_t kIndexOutOfRange = -8;
/// The stray closing brace, as a top-level key.
constexpr OSType kStrayCloseBrace = '}   ';

/// One 'shvr' block: its name and the first shader of its 'shdr' list.
class TShaderEntryReader : public TTokenObject {
public:
    explicit TShaderEntryReader(TShaderListEntry& entry) : fEntry(entry) {}
    bool ReadToken(OSType key, TStream& stream) override {
        switch (key) {
        case 'name': {
            TString255 name;
            ReadTokenIntoString(stream, name);
            // A longer name is cut to the entry's 31 bytes.
            fEntry.name.SetText("");
            fEntry.name.Append(name);
            return true;
        }
        case 'shdr': {
            TShaderNode* shader = AsShaderNode(ReadFirstComponent(stream, 'shdr'));
            if (fEntry.shader) fEntry.shader->Release();
            fEntry.shader = shader;
            return true;
        }
        default:
            return TTokenObject::ReadToken(key, stream);
        }
    }

private:
    TShaderListEntry& fEntry;
};

/// The 'shls' block: every 'shvr' entry appended to the list.
class TShaderEntriesReader : public TTokenObject {
public:
    explicit TShaderEntriesReader(std::vector<TShaderListEntry>& entries) : fEntries(entries) {}
    bool ReadToken(OSType key, TStream& stream) override {
        if (key != 'shvr') return TTokenObject::ReadToken(key, stream);
        // The entry joins the list first, so that the reader releases its shader whatever
        // happens after.
        fEntries.emplace_back();
        TShaderEntryReader entry(fEntries.back());
        entry.ReadBlock(stream);
        return true;
    }

private:
    std::vector<TShaderListEntry>& fEntries;
};

} // namespace

TShaderListReader::~TShaderListReader() {
    for (TShaderListEntry& entry : fEntries)
        if (entry.shader) entry.shader->Release();
}

bool TShaderListReader::ReadToken(OSType key, TStream& stream) {
    switch (key) {
    case 'TABL':
        GetSharedObjectRegistry().ReadBlock(stream);
        return true;
    case 'shls': {
        TShaderEntriesReader entries(fEntries);
        entries.ReadBlock(stream);
        return true;
    }
    case kStrayCloseBrace:
        return true;
    default:
        return TTokenObject::ReadToken(key, stream);
    }
}

const TShaderListEntry& TShaderListReader::GetEntry(int32_t index) const {
    if (index < 1 || index > CountEntries()) Failure(kIndexOutOfRange, 0);
    return fEntries[static_cast<size_t>(index - 1)];
}

TShaderNode* TShaderListReader::TakeShader(int32_t index) {
    if (index < 1 || index > CountEntries()) Failure(kIndexOutOfRange, 0);
    return std::exchange(fEntries[static_cast<size_t>(index - 1)].shader, nullptr);
}
