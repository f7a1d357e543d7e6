/*
 * Checks that a UV space written as a text element has its keys in a fixed order and reads back
 * equal. Each sample goes through WriteUVSpaceInfo, a key search and ReadUVSpaceElement.
 */
#include "scene/UVSpaceList.h"

#include "foundation/TokenText.h"
#include "foundation/tests/support/TokenStreams.h"

#include <gtest/gtest.h>

#include <string>

namespace UVSpaceListTestFile {

namespace {

TEST(WriteUVSpaceInfo, WritesOneElementThatReadsBackAsTheSpace) {
    // The samples cover negative and fractional bounds, the largest signed 16-bit id and each wrap
    // flag alone. The fractions are exact in binary, so comparing for equality is sound.
    const UVSpaceRecord kSpaces[] = {
        {.id = 0, .minimum = {0, 0}, .maximum = {1, 1}},
        {.id = 7, .minimum = {-0.5f, 0.25f}, .maximum = {2, 3.5f}, .wrapU = 1},
        {.id = 32767, .minimum = {1, 2}, .maximum = {3, 4}, .wrapV = 1},
    };
    for (const UVSpaceRecord& space : kSpaces) {
        const std::string text = Written([&](TStream& out) { WriteUVSpaceInfo(out, space); });
        ASSERT_EQ(0u, text.find("uvif")) << text;
        size_t at = 0;
        for (const char* key : {" id ", " min ", " max ", " wrpu ", " wrpv "}) {
            const size_t next = text.find(key, at);
            ASSERT_NE(std::string::npos, next) << key << " in " << text;
            // Searching on from the last match makes the check fail if the keys change order.
            at = next;
        }
        // The reader gets the text after the four-letter tag.
        Reader reader(text.substr(4));
        EXPECT_EQ(space, ReadUVSpaceElement(*reader, -8)) << text;
    }
}

} // namespace

} // namespace UVSpaceListTestFile
