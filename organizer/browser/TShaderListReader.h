// organizer/browser/TShaderListReader.h - the reader of a shader list file, a file that holds many
// named shaders, which the browser's shaders page splits into shader files.
//
// Top-level keys: 'TABL' (the shared-object table, read by the shared-object registry: the
// caller runs the read inside a shared-object read pass), and 'shls', a block of entries
//   shls { shvr { name "<name>" shdr { <id> { <parameters> } ... } } ... }
// of which each keeps its name (cut to 31 bytes) and the first component of its 'shdr' list. A
// stray '}' at the top level is ignored; unknown keys are skipped. Token failures (-36 for a
// malformed block, -1 for a file that ends inside one) go to the caller. Main thread.
#pragma once

#include "foundation/TString.h"
#include "foundation/TTokenObject.h"

#include <cstdint>
#include <vector>

class TShaderNode;

/// One entry of a shader list file.
struct TShaderListEntry {
    TString31 name;
    TShaderNode* shader = nullptr; ///< one reference (the reader's); null when none was read
};

/// Reads a shader list file's entries. Owns the shaders it read until they are taken.
class TShaderListReader : public TTokenObject {
public:
    TShaderListReader() = default;
    /// Releases the shaders not taken.
    ~TShaderListReader() override;
    TShaderListReader(const TShaderListReader&) = delete;
    TShaderListReader& operator=(const TShaderListReader&) = delete;

    /// 'TABL', 'shls' and the stray '}'; other keys to the base (skipped).
    bool ReadToken(OSType key, TStream& stream) override;

    /// The number of entries read.
    int32_t CountEntries() const { return static_cast<int32_t>(fEntries.size()); }
    /// Entry `index` (1-based, in file order; -8 outside).
    const TShaderListEntry& GetEntry(int32_t index) const;
    /// Hands over the shader of entry `index` (1-based; -8 outside) with its reference; the
    /// entry keeps its name and no shader.
    TShaderNode* TakeShader(int32_t index);

private:
    void ReadEntries(TStream& stream);

    std::vector<TShaderListEntry> fEntries;
};
