/*
 * Checks the interface identities compiled into the program against text copies written out by
 * hand. One table pairs a name and an identity text with the constant it must equal. The first
 * test parses the texts and compares them with the constants, the second compares the constants
 * pairwise for duplicates, and the third holds four further identities against the whole table. A
 * changed constant therefore shows up as a mismatch with its text, under the interface's name.
 */
#include "interfaces/InterfaceIds.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace InterfaceIdsTestFile {

namespace {

/// An identity from its registry form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
GUID Parse(const char* text) {
    // `%x` stores a whole unsigned int, so the narrower GUID fields are read into wide variables
    // first and cast afterwards. Starting from zero keeps the result defined when the text stops
    // matching early.
    unsigned a = 0, b = 0, c = 0, d[8] = {};
    // The widths do the splitting: "{5C9601A8-7CC3-101C-885F-04021C007002}" gives a = 0x5C9601A8,
    // b = 0x7CC3, c = 0x101C and d = 88, 5F, 04, 02, 1C, 00, 70, 02 (hex).
    const int read = std::sscanf(text, "{%8x-%4x-%4x-%2x%2x-%2x%2x%2x%2x%2x%2x}", &a, &b, &c, &d[0], &d[1],
                                 &d[2], &d[3], &d[4], &d[5], &d[6], &d[7]);
    // Eleven is three leading fields plus eight bytes. The check is non-fatal because gtest's
    // ASSERT macros need a void function; a malformed text is reported here and parsing goes on.
    EXPECT_EQ(11, read) << text;
    GUID guid{a, static_cast<uint16_t>(b), static_cast<uint16_t>(c), {}};
    for (int i = 0; i < 8; ++i) guid.Data4[i] = static_cast<uint8_t>(d[i]);
    return guid;
}

// `iid` is a reference, so an entry compares the program's own constant and not a copy. `name`
// serves the failure messages and the test of the shared identity.
struct Entry {
    const char* name;
    const char* identity;
    const IID& iid;
};

// The table of the interfaces the program offers, in its order, with the identities written as
// extension modules know them.
const Entry kInterfaces[] = {
    {"IHostServices", "{987FDA40-3A0D-101C-885F-04021C007002}", IID_IHostServices},
    {"IFactoryServices", "{F3CA8A60-3F55-11D1-A09F-00AA00D37E0B}", IID_IFactoryServices},
    {"IMenuServices", "{5C9601AA-7CC3-101C-885F-04021C007002}", IID_IMenuServices},
    {"ICommandServices", "{5C9601AB-7CC3-101C-885F-04021C007002}", IID_ICommandServices},
    {"IThreadServices", "{900B69F1-701B-11D0-B2B5-00AA004B60E7}", IID_IThreadServices},
    {"ICriticalSection", "{C31C8180-9FCF-11D0-AC28-0060970BC521}", IID_ICriticalSection},
    {"IThreadLocal", "{C31C8181-9FCF-11D0-AC28-0060970BC521}", IID_IThreadLocal},
    {"ISemaphore", "{C31C8182-9FCF-11D0-AC28-0060970BC521}", IID_ISemaphore},
    {"ISharedCounter", "{C31C8183-9FCF-11D0-AC28-0060970BC521}", IID_ISharedCounter},
    {"IViewServices", "{4926F780-BA0F-11CF-9909-00400522BFCC}", IID_IViewServices},
    {"IDrawPort", "{5C9601A9-7CC3-101C-885F-04021C007002}", IID_IDrawPort},
    {"IFileStream", "{5C9601A8-7CC3-101C-885F-04021C007002}", IID_IFileStream},
    {"ITokenStream", "{5C9601A8-7CC3-101C-885F-04021C007002}", IID_ITokenStream},
    {"IImageData", "{3B30CDC0-3A05-101C-885F-04021C007002}", IID_IImageData},
    {"IImage", "{38ACE200-3A05-101C-885F-04021C007002}", IID_IImage},
    {"ITileEnumerator", "{36E7B260-3A05-101C-885F-04021C007002}", IID_ITileEnumerator},
    {"IPixelAccessor", "{A0DAF130-90E7-11D0-AC10-0060970BC521}", IID_IPixelAccessor},
    {"IScene", "{D4E4AC00-3A02-101C-885F-04021C007002}", IID_IScene},
    {"ISceneFile", "{2FCCB700-A6D3-11D0-94E4-0000C0E44587}", IID_ISceneFile},
    {"IMaster", "{BDEA68A0-3A02-101C-885F-04021C007002}", IID_IMaster},
    {"IComponentInfo", "{E9F9B4A1-3A02-101C-885F-04021C007002}", IID_IComponentInfo},
    {"IAmbient", "{8108EB84-40C3-11D1-A0A0-00AA00D307EB}", IID_IAmbient},
    {"IAtmosphere", "{8108EB85-40C3-11D1-A0A0-00AA00D307EB}", IID_IAtmosphere},
    {"IBackground", "{8108EB86-40C3-11D1-A0A0-00AA00D307EB}", IID_IBackground},
    {"IBackdrop", "{8108EB87-40C3-11D1-A0A0-00AA00D307EB}", IID_IBackdrop},
    {"IPostFilter", "{8108EB88-40C3-11D1-A0A0-00AA00D307EB}", IID_IPostFilter},
    {"IGel", "{77F15F60-4029-11D1-A0A0-00AA0D037E0B}", IID_IGel},
    {"IShadowFeature", "{77F15F61-4029-11D1-A0A0-00AA00D307EB}", IID_IShadowFeature},
    {"IReflectionFeature", "{77F15F62-4029-11D1-A0A0-00AA00D307EB}", IID_IReflectionFeature},
    {"IRefractionFeature", "{77F15F63-4029-11D1-A0A0-00AA00D307EB}", IID_IRefractionFeature},
    {"IDataComponent", "{8108EB81-40C3-11D1-A0A0-00AA00D307EB}", IID_IDataComponent},
    {"ILink", "{7B481580-3F31-11D1-A09F-00AA0D037E0B}", IID_ILink},
    {"IBehavior", "{76794BC0-761E-11D0-BF64-00A0C90A7C0B}", IID_IBehavior},
    {"IDeformer", "{D690E4D0-805A-11D0-BF6A-00A0C90A7C0B}", IID_IDeformer},
    {"ISelection", "{C52322C0-C254-11D0-94E5-0000C0E44587}", IID_ISelection},
    {"ISceneNode", "{D68FEB00-3A02-101C-885F-04021C007002}", IID_ISceneNode},
    {"IGroupNode", "{D8B0A820-3A02-101C-885F-04021C007002}", IID_IGroupNode},
    {"IObjectNode", "{DAF2F700-3A02-101C-885F-04021C007002}", IID_IObjectNode},
    {"ILightNode", "{E9F9B4A0-3A02-101C-885F-04021C007002}", IID_ILightNode},
    {"ICameraNode", "{E76CA120-3A02-101C-885F-04021C007002}", IID_ICameraNode},
    {"IPrimitive", "{5C9601A7-7CC3-101C-885F-04021C007002}", IID_IPrimitive},
    {"IMeshPrimitive", "{BFBEDA80-3A02-101C-885F-04021C007002}", IID_IMeshPrimitive},
    {"IPolySurface", "{C1840A20-3A02-101C-885F-04021C007002}", IID_IPolySurface},
    {"IPabSurface", "{BFBEDA81-3A02-101C-885F-04021C007002}", IID_IPabSurface},
    {"IPatchSurface", "{C361A3C0-3A02-101C-885F-04021C007002}", IID_IPatchSurface},
    {"IOutline", "{C546DE80-3A02-101C-885F-04021C007002}", IID_IOutline},
    {"IIndexedMesh", "{B0323F81-C56B-11D0-94E5-0000C0E44587}", IID_IIndexedMesh},
    {"IFacetIterator", "{B0323F80-C56B-11D0-94E5-0000C0E44587}", IID_IFacetIterator},
};

// The count is asserted first, so a row dropped from the table fails the test instead of quietly
// shrinking what the loop covers.
TEST(InterfaceIds, TheFortyEightInterfacesHaveTheirPublishedIdentities) {
    ASSERT_EQ(48u, std::size(kInterfaces));
    for (const Entry& entry : kInterfaces) EXPECT_EQ(Parse(entry.identity), entry.iid) << entry.name;
}

// An object asked for a shared identity cannot tell which of the two interfaces the caller means,
// so a new duplicate must not slip in. Each unordered pair is compared once, since `j` starts
// after `i`.
TEST(InterfaceIds, OnlyTheTwoStreamInterfacesShareAnIdentity) {
    int shared = 0;
    for (size_t i = 0; i < std::size(kInterfaces); ++i)
        for (size_t j = i + 1; j < std::size(kInterfaces); ++j)
            if (kInterfaces[i].iid == kInterfaces[j].iid) {
                ++shared;
                // Relies on IFileStream standing before ITokenStream in the table (indices 11 and
                // 12). Wrapping the expected name in std::string compares characters, where two
                // plain char pointers would be compared by address.
                EXPECT_EQ(std::string("IFileStream"), kInterfaces[i].name);
                EXPECT_EQ(std::string("ITokenStream"), kInterfaces[j].name);
            }
    // Counts pairs, not interfaces: a third interface with the same identity would make it 3. With
    // one pair, 48 rows leave 47 different values.
    EXPECT_EQ(1, shared) << "47 identities";
}

// Close values make a mix-up easy: IID_HostStream begins 5C9601AE and IID_IFileStream 5C9601A8,
// with the remaining fields equal.
TEST(InterfaceIds, SpecialIdentitiesAreDistinctFromTheInterfaces) {
    struct Special {
        const char* identity;
        const IID& iid;
    };
    const Special specials[] = {
        {"{00000000-0000-0000-C000-000000000046}", IID_IUnknown},
        {"{A4CECAE0-3A0D-101C-885F-04021C007002}", IID_NativeObject},
        {"{930CE070-9F0B-11D0-8531-00A0C90C1BF1}", IID_AnimatableComponent},
        {"{5C9601AE-7CC3-101C-885F-04021C007002}", IID_HostStream},
    };
    for (const Special& special : specials) {
        EXPECT_EQ(Parse(special.identity), special.iid) << special.identity;
        for (const Entry& entry : kInterfaces) EXPECT_FALSE(entry.iid == special.iid) << entry.name;
    }
}

} // namespace

}  // namespace InterfaceIdsTestFile
