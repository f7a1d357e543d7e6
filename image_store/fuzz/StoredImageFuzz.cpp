// libFuzzer target: the stored-image reader over arbitrary bytes. Each input is read as one
// image block into a new stored image, as a scene stream does; a failure is the expected answer
// to malformed input, and anything else (a crash, a sanitizer report, a hang, a leak) is a fault.
//
// Build (clang) with TESSERA_FUZZ and TESSERA_SANITIZE on, target stored_image_fuzz; run it with
// a scratch folder first (new inputs go there) and the seeds of corpus/ second:
//   build-fuzz/fuzz/stored_image_fuzz -max_total_time=60 -max_len=8192 -timeout=10
//       build-fuzz/corpus/stored_image_fuzz image_store/fuzz/corpus
#include "foundation/TokenText.h"
#include "foundation/tests/FuzzInput.h"
#include "image_store/RenderTileStores.h"
#include "image_store/TStoredImage.h"
#include "imaging/TTileStore.h"

#include <cstddef>
#include <cstdint>

namespace {

int32_t GreyTables(int16_t id, RGBColor* colors, int32_t capacity) {
    const int32_t count = id >= 1 && id <= 8 ? 1 << id : 0;
    if (count == 0 || count > capacity) return 0;
    for (int32_t i = 0; i < count; ++i) {
        const auto level = static_cast<uint16_t>(i * 0xFFFF / (count - 1));
        colors[i] = {level, level, level};
    }
    return count;
}

/// The stores stored images are laid out on, made once (as start-up does).
void MakeStores() {
    static TTileStore* mainStore = nullptr;
    if (mainStore) return;
    SetSystemColorTableReader(GreyTables);
    mainStore = new TTileStore(nullptr, TString255(), 4, 256, 64 * 64 * 4);
    CreateRenderTileStores(nullptr, TString255(), mainStore);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > (1u << 20)) return 0;
    MakeStores();
    ResetTokenFormat(true);
    TStoredImage image;
    ReadFuzzInput(data, size, 1u << 20, [&](TStream& stream) { image.ReadKeyAndBlock(stream); });
    return 0;
}
