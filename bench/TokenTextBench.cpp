// bench/TokenTextBench.cpp: writing and reading a token text of about 4 MB (nested blocks of
// integers, reals, strings, hex data and binary blocks), through a memory stream: writing it,
// reading every entry back through token objects, skipping it whole as unknown keys, and
// copying it as an unknown block.
#include "foundation/NumberText.h"
#include "foundation/TFileStream.h"
#include "foundation/TMemoryStream.h"
#include "foundation/TString.h"
#include "foundation/TTokenObject.h"
#include "foundation/TokenText.h"
#include "foundation/Vector.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kItems = 12000;

// One item of the file: a block of entries of every kind with a nested block.
struct TItem {
    int32_t id = 0;
    TString255 name;
    Vector3 position;
    float weights[6] = {};
    uint8_t data[96] = {};
    uint8_t raw[32] = {};
};

// The seed is fixed, so every call returns the same items. The benchmarks rely on this when they
// take the size of Text() as the size of what they write themselves.
std::vector<TItem> MakeItems() {
    std::vector<TItem> items(kItems);
    uint32_t seed = 20261214;
    auto next = [&] { return seed = seed * 1664525 + 1013904223; };
    for (int i = 0; i < kItems; ++i) {
        TItem& item = items[i];
        item.id = i;
        // The name holds quote marks of its own, so the string token has to carry them through
        // writing and reading.
        item.name.SetText(("item number " + std::to_string(i) + " \"quoted\"").c_str());
        // The first coordinate lies between 0 and 19999 / 7, about 2857. Dividing by 7 and 3 gives
        // mostly fractions without a short decimal form, such as 1 / 3.
        item.position = {static_cast<float>(next() % 20000) / 7, -1.5f, static_cast<float>(i) / 3};
        // Values run from 0 to 99999 / 65536, about 1.53, and are exact in a float because the
        // divisor is a power of two.
        for (float& w : item.weights) w = static_cast<float>(next() % 100000) / 65536;
        // Takes the top byte, since the low bits of such a generator repeat after short periods.
        for (uint8_t& b : item.data) b = static_cast<uint8_t>(next() >> 24);
        for (uint8_t& b : item.raw) b = static_cast<uint8_t>(next() >> 24);
    }
    return items;
}

void WriteItems(TStream& stream, const std::vector<TItem>& items) {
    ResetTokenFormat(true);
    for (const TItem& item : items) {
        // The keys are four characters, padded with spaces where shorter. They must match the
        // cases in TItemReader::ReadToken, or the entries end up in its default branch.
        BeginTokenBlock(stream, 'item');
        WriteIntToken(stream, 'id  ', item.id);
        WriteStringToken(stream, 'name', item.name);
        WriteVector3Token(stream, 'pos ', item.position);
        WriteFloatArrayToken(stream, 'wgts', 6, item.weights);
        BeginTokenBlock(stream, 'more');
        WriteHexDataToken(stream, 'data', sizeof item.data, item.data);
        // The length is given before the bytes, so it must equal the count passed to WriteBytes.
        BeginBinaryBlock(stream, 'raw ', sizeof item.raw);
        WriteBytes(stream, sizeof item.raw, item.raw, ByteForm::Raw);
        EndBinaryBlock(stream);
        // Closes 'more'; the next call closes 'item'.
        EndTokenBlock(stream);
        EndTokenBlock(stream);
    }
}

// Reads every entry of an item.
class TItemReader : public TTokenObject {
public:
    // One item is reused for the whole text, each block overwriting the values of the one before.
    TItem item;
    int64_t sum = 0;
    // One switch serves every nesting level: ReadBlock leads back here for the keys inside 'item'
    // and 'more'. Each case must consume its whole value, so that the stream stands at the next
    // key when it returns.
    bool ReadToken(OSType key, TStream& stream) override {
        switch (key) {
        case 'item':
            ReadBlock(stream);
            // Added after ReadBlock, because the id is only known once the block's entries are
            // read. Over a full text the sum is 0 + 1 + ... + 11999 = 71994000.
            sum += item.id;
            return true;
        case 'id  ':
            item.id = ReadIntToken(stream);
            return true;
        case 'name':
            item.name = ReadStringToken(stream);
            return true;
        case 'pos ':
            ReadVector3Value(stream, item.position);
            return true;
        case 'wgts':
            ReadFloatArray(stream, 6, item.weights);
            return true;
        case 'more':
            ReadBlock(stream);
            return true;
        case 'data':
            ReadHexDataToken(stream, sizeof item.data, item.data);
            return true;
        case 'raw ': {
            const int32_t length = ReadBinaryBlockLength(stream);
            ReadBytes(stream, length, item.raw, ByteForm::Raw);
            // Moves on past the end of the binary block, so that reading continues with the entry
            // after it.
            SkipToBinaryEnd(stream);
            return true;
        }
        default:
            return TTokenObject::ReadToken(key, stream);
        }
    }
};

const std::string& Text() {
    // Built on the first call and then shared by the benchmarks. The stream starts with 8 MB,
    // about twice what the text needs.
    static const std::string text = [] {
        TMemoryStream out(TMemoryStream::Growing::Yes, 8 << 20);
        WriteItems(out, MakeItems());
        // Offset() is the write position, so the string gets the bytes written and not the whole
        // capacity. It is a copy, as the stream ends with the lambda.
        return std::string(reinterpret_cast<const char*>(out.GetStart()), static_cast<size_t>(out.Offset()));
    }();
    return text;
}

void BM_WriteTokens(benchmark::State& state) {
    const std::vector<TItem> items = MakeItems();
    // Calling Text() here keeps its one-time build out of the timed loop.
    const size_t bytes = Text().size();
    for (auto _ : state) {
        // Starts with 4096 bytes more than the text needs, so the buffer need not grow while it is
        // written. Making the stream is part of each timed pass.
        TMemoryStream out(TMemoryStream::Growing::Yes, static_cast<int32_t>(bytes + 4096));
        WriteItems(out, items);
        benchmark::DoNotOptimize(out.Offset());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_WriteTokens)->Unit(benchmark::kMillisecond);

void BM_ReadTokens(benchmark::State& state) {
    // A copy, because Text() returns a const string and data() on that would give a pointer to
    // const.
    std::string text = Text();
    for (auto _ : state) {
        // A new stream for each pass starts again at the beginning of the text.
        TMemoryStream in(text.data(), static_cast<int32_t>(text.size()), kStreamReadable);
        TItemReader reader;
        reader.ReadFromStream(in);
        benchmark::DoNotOptimize(reader.sum);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadTokens)->Unit(benchmark::kMillisecond);

void BM_SkipTokens(benchmark::State& state) {
    std::string text = Text();
    for (auto _ : state) {
        TMemoryStream in(text.data(), static_cast<int32_t>(text.size()), kStreamReadable);
        TTokenObject root; // knows no key: every item is skipped
        root.ReadFromStream(in);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_SkipTokens)->Unit(benchmark::kMillisecond);

void BM_CopyTokenBlock(benchmark::State& state) {
    // CopyBlockToStream copies one block, while Text() is a row of separate items, so braces wrap
    // them into a single block. They add 4 bytes.
    std::string text = "{ " + Text() + " }";
    for (auto _ : state) {
        TMemoryStream in(text.data(), static_cast<int32_t>(text.size()), kStreamReadable);
        TMemoryStream out(TMemoryStream::Growing::Yes, static_cast<int32_t>(text.size() + 4096));
        benchmark::DoNotOptimize(CopyBlockToStream(in, out));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_CopyTokenBlock)->Unit(benchmark::kMillisecond);

// The same through a file with the documents' 16 KB buffer.
constexpr int32_t kFileBuffer = 16 * 1024;

// Both file benchmarks use this same path, so they must not run at the same time.
std::string FilePath() {
    return (std::filesystem::temp_directory_path() / "TokenTextBench.txt").string();
}

void BM_WriteTokenFile(benchmark::State& state) {
    const std::vector<TItem> items = MakeItems();
    const std::string path = FilePath();
    for (auto _ : state) {
        TFileStream out(path.c_str(), kStreamWritable, kFileBuffer);
        WriteItems(out, items);
        // Closing is inside the loop, so its cost counts as part of the write.
        out.Close();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Text().size()));
}
BENCHMARK(BM_WriteTokenFile)->Unit(benchmark::kMillisecond);

void BM_ReadTokenFile(benchmark::State& state) {
    const std::string path = FilePath();
    {
        // Writes its own file, so this benchmark also works when run alone. The inner scope ends
        // the writing stream before the file is opened for reading.
        TFileStream out(path.c_str(), kStreamWritable, kFileBuffer);
        WriteItems(out, MakeItems());
        out.Close();
    }
    for (auto _ : state) {
        TFileStream in(path.c_str(), kStreamReadable, kFileBuffer);
        TItemReader reader;
        reader.ReadFromStream(in);
        benchmark::DoNotOptimize(reader.sum);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Text().size()));
    std::filesystem::remove(path);
}
BENCHMARK(BM_ReadTokenFile)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
