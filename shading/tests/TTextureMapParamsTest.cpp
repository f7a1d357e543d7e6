// Tests of the texture-mapping record as it stands: its block comes back as it was read.
#include "shading/TTextureMapParams.h"

#include "foundation/tests/support/TokenStreams.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

std::string KeptText(const TTextureMapParams& record) {
    const auto& kept = record.GetKeptTokens();
    return std::string(reinterpret_cast<const char*>(kept.Data()), static_cast<size_t>(kept.Size()));
}

TEST(TTextureMapParams, BlockComesBackAsItWasRead) {
    TTextureMapParams record;
    Reader in("{ tile 1 cnth 3 sub { brit 0.5 } } next");
    record.ReadBlock(*in);
    EXPECT_EQ(" next", in.Rest());
    TTextureMapParams again;
    Reader written(Written([&](TStream& out) { record.WriteBlock(out, 'minf'); }).substr(5));
    again.ReadBlock(*written);
    EXPECT_EQ(KeptText(record), KeptText(again));
    EXPECT_NE(std::string::npos, KeptText(again).find("brit 0.5"));
    std::unique_ptr<TTextureMapParams> copy(record.Clone());
    EXPECT_EQ(KeptText(record), KeptText(*copy));
}

} // namespace
