// Tests of the image and movie maps as they stand: shared by users, copied by kind, and made for
// the map parameters of parameter blocks.
#include "shading/TImageMap.h"

#include "components/TParamBlock.h"
#include "foundation/tests/support/TokenStreams.h"
#include "shading/TTextureMapParams.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

std::string KeptText(const TImageMap& map) {
    const auto& kept = map.GetKeptTokens();
    return std::string(reinterpret_cast<const char*>(kept.Data()), static_cast<size_t>(kept.Size()));
}

TEST(TImageMap, CopyForAUserKeepsKindAndContent) {
    TMovieMap* map = new TMovieMap;
    Reader in("{ name \"clip.avi\" stor 0 }");
    map->ReadBlock(*in);
    int a = 0, b = 0;
    map->AddUser(&a);
    map->AddUser(&b);
    auto* copy = static_cast<TImageMap*>(map->GetExclusive());
    ASSERT_NE(copy, map);
    EXPECT_NE(nullptr, dynamic_cast<TMovieMap*>(copy));
    EXPECT_EQ(KeptText(*map), KeptText(*copy));
    copy->ReleaseUser(&a); // its last user deletes it
    map->ReleaseUser(&a);
    map->ReleaseUser(&b);
}

TEST(TImageMap, MakerAnswersTheObjectOfEachMapType) {
    std::unique_ptr<TTokenObject> record(NewParamObject('minf'));
    std::unique_ptr<TTokenObject> image(NewParamObject('mptr'));
    std::unique_ptr<TTokenObject> movie(NewParamObject('mvtr'));
    EXPECT_NE(nullptr, dynamic_cast<TTextureMapParams*>(record.get()));
    EXPECT_EQ('IMAP', image->GetTokenKey());
    EXPECT_NE(nullptr, dynamic_cast<TMovieMap*>(movie.get()));
    EXPECT_EQ(nullptr, NewParamObject('long'));
    InstallParamObjectMaker();
    EXPECT_EQ(&NewParamObject, GetParamObjectMaker());
    SetParamObjectMaker(nullptr);
}

} // namespace
