// A program resource file for the component host's tests: an application context whose current
// chain is a resource file holding what the host reads from the program's resources.
#pragma once

#include <algorithm>

#include "foundation/AppContext.h"
#include "foundation/tests/ResourceFileBuilder.h"

#include <string>
#include <vector>

namespace component_test {

using resource_test::Bytes;
using resource_test::Resource;

inline Bytes Longs(std::initializer_list<uint32_t> values) {
    Bytes bytes;
    for (uint32_t v : values) resource_test::Put32(bytes, v);
    return bytes;
}

/// 'vers': version number, region, short version text.
inline Bytes VersionRecord(const std::string& text) {
    Bytes bytes = Longs({0x01008000});
    resource_test::Put16(bytes, 0);
    bytes.push_back(uint8_t(text.size()));
    bytes.insert(bytes.end(), text.begin(), text.end());
    return bytes;
}

/// Host version "1.0", API version 5, family 'lite' from level 2, empty required and
/// replacement lists, extension folder "Ext", built-in texts.
inline std::vector<Resource> DefaultProgramResources() {
    return {{'vers', 1, VersionRecord("1.0")},
            {'APIV', 1000, Longs({5})},
            {'APIL', 1000, Longs({1, 'lite', 2})},
            {'reqX', 1000, {}},
            {'repX', 1000, {}},
            {'STR#', 9950, resource_test::StringList({"Ext"})},
            {'STR#', 5422, resource_test::StringList({"Built in", "Built into the test"})}};
}

/// `DefaultProgramResources` with `replaced` put in place of the defaults of the same type and
/// id (or added), and without the resources of the types in `removed`.
inline std::vector<Resource> ProgramResourcesWith(const std::vector<Resource>& replaced,
                                                  const std::vector<OSType>& removed = {}) {
    std::vector<Resource> resources = DefaultProgramResources();
    std::erase_if(resources, [&](const Resource& r) {
        return std::find(removed.begin(), removed.end(), r.type) != removed.end();
    });
    for (const Resource& r : replaced) {
        auto same = [&](const Resource& d) { return d.type == r.type && d.id == r.id; };
        auto it = std::find_if(resources.begin(), resources.end(), same);
        if (it != resources.end())
            *it = r;
        else
            resources.push_back(r);
    }
    return resources;
}

/// Makes the context with the file as its current chain; frees the context (and every file of
/// its chain) at the end.
class TProgramResources {
public:
    explicit TProgramResources(const std::vector<Resource>& resources = DefaultProgramResources()) {
        InitAppContext(new KAppContext);
        static int serial = 0;
        fPath = resource_test::WriteTempFile(resource_test::BuildResourceFile(resources),
                                             "program" + std::to_string(++serial) + ".DTA");
        GetAppContext()->SetCurrentChain(OpenResourceFile(fPath.c_str()));
    }
    /// With an existing resource file (left in place).
    explicit TProgramResources(const char* existingFile) {
        InitAppContext(new KAppContext);
        GetAppContext()->SetCurrentChain(OpenResourceFile(existingFile));
    }
    ~TProgramResources() {
        FreeAppContext();
        if (!fPath.empty()) std::remove(fPath.c_str());
    }
    TProgramResources(const TProgramResources&) = delete;
    TProgramResources& operator=(const TProgramResources&) = delete;

    /// The program's file (the chain's last file).
    KResourceFile* File() const {
        KResourceFile* file = GetAppContext()->GetCurrentChain();
        while (file && file->GetNextFile()) file = file->GetNextFile();
        return file;
    }

private:
    std::string fPath;
};

} // namespace component_test
