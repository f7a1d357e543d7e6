// The icon families the modelers' objects hand to the program's icon cache when they are made.
#include "modelers/freeform/IconFamilies.h"

#include "modelers/freeform/TExtrusionObject.h"
#include "modelers/freeform/TTextObject3D.h"
#include "modelers/freeform/TWizardExtrusionObject.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace IconFamiliesTestFile {

namespace {

std::vector<std::pair<int16_t, int16_t>> gLoaded;

void RecordLoad(int16_t family, int16_t variants) {
    gLoaded.emplace_back(family, variants);
}

/// Installs the recording loader for its life.
class RecordingLoader {
public:
    RecordingLoader() : fPrevious(SetIconFamilyLoader(&RecordLoad)) { gLoaded.clear(); }
    ~RecordingLoader() { SetIconFamilyLoader(fPrevious); }
    RecordingLoader(const RecordingLoader&) = delete;
    RecordingLoader& operator=(const RecordingLoader&) = delete;

private:
    TIconFamilyLoader fPrevious;
};

} // namespace

// Made new or as a copy, an extrusion loads 5005, 3D text and the wizard object 5005 (as an
// extrusion) and then 5016 and 5018, each with the plain and the pressed look.
TEST(IconFamilies, ObjectsHandTheirFamiliesToTheInstalledLoaderWhenMade) {
    using Loads = std::vector<std::pair<int16_t, int16_t>>;
    struct Case {
        const char* name;
        std::function<TMaster*()> make;
        Loads loads;
    };
    const Case kCases[] = {
        {"extrusion", [] { return new TExtrusionObject; }, {{5005, 3}}},
        {"3D text", [] { return new TTextObject3D; }, {{5005, 3}, {5016, 3}}},
        {"wizard object", [] { return new TWizardExtrusionObject; }, {{5005, 3}, {5018, 3}}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        RecordingLoader loader;
        TMaster* object = c.make();
        EXPECT_EQ(c.loads, gLoaded);
        gLoaded.clear();
        TMaster* copy = object->Clone(0);
        EXPECT_EQ(c.loads, gLoaded) << "a copy is made as well";
        if (copy) copy->Release();
        object->Release();
    }
}

TEST(IconFamilies, WithoutALoaderObjectsAreMadeAndNothingIsLoaded) {
    const TIconFamilyLoader previous = SetIconFamilyLoader(nullptr);
    gLoaded.clear();
    TMaster* object = new TTextObject3D;
    EXPECT_TRUE(gLoaded.empty());
    EXPECT_EQ(5016, object->GetIconId());
    object->Release();
    EXPECT_EQ(nullptr, SetIconFamilyLoader(previous));
}

} // namespace IconFamiliesTestFile
