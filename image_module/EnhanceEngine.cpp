// image_module/EnhanceEngine.cpp
#include "image_module/EnhanceEngine.h"

#include "image_module/TTessikApplication.h"
#include "imaging/TPaletteImage.h"
#include "imaging/TPixelAccessor.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr RGBColor kWhite{0xFFFF, 0xFFFF, 0xFFFF};
constexpr int32_t kBandRows = 16; // result rows written per transfer

// Samples and pixels ------------------------------------------------------------------------------

uint8_t ClampToByte(float value) {
    return value <= 0.0f ? 0 : value >= 255.0f ? 255 : static_cast<uint8_t>(value + 0.5f);
}

int32_t ClampSample(int32_t value) {
    return value < 0 ? 0 : value > 255 ? 255 : value;
}

/// Rec. 601 luminance in 8.8 fixed point; exact for greys (the weights add up to 256).
int32_t Luminance(int32_t red, int32_t green, int32_t blue) {
    return (77 * red + 150 * green + 29 * blue + 128) >> 8;
}

uint8_t WidenFive(uint32_t field) {
    return static_cast<uint8_t>(field << 3 | field >> 2);
}

uint32_t NarrowToFive(int32_t sample) {
    return static_cast<uint32_t>((sample * 31 + 127) / 255);
}

bool IsSupportedDepth(int16_t depth) {
    return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16 || depth == 24 || depth == 32;
}

bool IsGreyTable(const uint32_t* table, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t entry = table[i];
        if ((entry >> 16 & 0xFF) != (entry & 0xFF) || (entry >> 8 & 0xFF) != (entry & 0xFF)) return false;
    }
    return true;
}

/// Indexed images without a table, and with a table of greys only, are worked in one sample.
bool IsGreyImage(const TPaletteImage& image) {
    if (image.GetDepth() > 8) return false;
    const uint32_t* table = image.GetColorTable();
    return !table || IsGreyTable(table, image.GetColorCount());
}

/// The store of a new image of the module (a private one without the application).
void AllocateResult(TPaletteImage& result, int32_t width, int32_t height, int16_t depth) {
    result.Allocate(GetImageTileStore(width, height, 0, depth, 1), width, height, kWhite, depth);
}

// Reading and writing rows ------------------------------------------------------------------------

/// Reads rows of an image as 8-bit samples: RGB triples, or one grey (luminance) sample.
class TRowReader {
public:
    TRowReader(TPaletteImage& image, int32_t channels)
        : fImage(image), fChannels(channels), fWidth(image.GetWidth()),
          fWords(static_cast<size_t>(std::max(fWidth, 1))) {}

    int32_t GetWidth() const { return fWidth; }

    /// Row `y` (0 <= y < height) into `out`: width x channels samples.
    void Read(int32_t y, uint8_t* out) {
        const int16_t depth = fImage.GetDepth();
        const bool indexed = depth <= 8;
        const bool hasTable = fImage.GetColorTable() != nullptr;
        TPixelBufferDesc desc;
        desc.data = reinterpret_cast<uint8_t*>(fWords.data());
        desc.components = 1;
        // Indexed pixels come out as table words (0x00RRGGBB), or as raw values without a
        // table; 5-5-5 pixels as 16-bit words; deeper ones as their 32-bit words.
        desc.bitsPerComponent = indexed && !hasTable ? 8 : depth == 16 ? 16 : 32;
        desc.rowBytes = fWidth * desc.bitsPerComponent / 8;
        fImage.ReadRect(Rect32{y, 0, y + 1, fWidth}, desc, ChannelRange{0, 0, 1});

        if (indexed && !hasTable) {
            const auto* raw = reinterpret_cast<const uint8_t*>(fWords.data());
            const int32_t top = (1 << depth) - 1;
            for (int32_t x = 0; x < fWidth; ++x) Put(out, x, raw[x] * 255 / top);
        } else if (depth == 16) {
            const auto* words = reinterpret_cast<const uint16_t*>(fWords.data());
            for (int32_t x = 0; x < fWidth; ++x) {
                const uint32_t word = words[x];
                Put(out, x, WidenFive(word >> 10 & 31), WidenFive(word >> 5 & 31), WidenFive(word & 31));
            }
        } else {
            for (int32_t x = 0; x < fWidth; ++x) {
                const uint32_t word = fWords[static_cast<size_t>(x)];
                Put(out, x, word >> 16 & 0xFF, word >> 8 & 0xFF, word & 0xFF);
            }
        }
    }

private:
    void Put(uint8_t* out, int32_t x, int32_t grey) const {
        if (fChannels == 1) {
            out[x] = static_cast<uint8_t>(grey);
        } else {
            out[3 * x] = out[3 * x + 1] = out[3 * x + 2] = static_cast<uint8_t>(grey);
        }
    }
    void Put(uint8_t* out, int32_t x, uint32_t red, uint32_t green, uint32_t blue) const {
        if (fChannels == 1) {
            out[x] = static_cast<uint8_t>(Luminance(int32_t(red), int32_t(green), int32_t(blue)));
        } else {
            out[3 * x] = static_cast<uint8_t>(red);
            out[3 * x + 1] = static_cast<uint8_t>(green);
            out[3 * x + 2] = static_cast<uint8_t>(blue);
        }
    }

    TPaletteImage& fImage;
    int32_t fChannels;
    int32_t fWidth;
    std::vector<uint32_t> fWords;
};

/// Collects result pixels (1 byte for indexed depths, 2 for 16 bits, else 4) in bands of rows
/// and writes each band at once.
class TBandWriter {
public:
    explicit TBandWriter(TPaletteImage& image)
        : fImage(image), fWidth(image.GetWidth()), fHeight(image.GetHeight()),
          fPixelBytes(image.GetDepth() <= 8    ? 1
                      : image.GetDepth() == 16 ? 2
                                               : 4),
          fBand(static_cast<size_t>(fWidth) * static_cast<size_t>(fPixelBytes) * kBandRows) {}

    int32_t GetPixelBytes() const { return fPixelBytes; }

    /// The buffer of result row `y`; rows come in order, each once.
    uint8_t* Row(int32_t y) {
        if (y - fTop >= kBandRows) Flush(y);
        return fBand.data() + static_cast<size_t>(y - fTop) * static_cast<size_t>(fWidth * fPixelBytes);
    }
    /// Writes the rows of the last band.
    void Finish() { Flush(fHeight); }

private:
    void Flush(int32_t next) {
        const int32_t bottom = std::min(next, std::min(fTop + kBandRows, fHeight));
        if (bottom > fTop) {
            TPixelBufferDesc desc;
            desc.data = fBand.data();
            desc.bitsPerComponent = static_cast<int16_t>(8 * fPixelBytes);
            desc.components = 1;
            desc.rowBytes = fWidth * fPixelBytes;
            fImage.WriteRect(Rect32{fTop, 0, bottom, fWidth}, desc, ChannelRange{0, 0, 1});
        }
        fTop = next;
    }

    TPaletteImage& fImage;
    int32_t fWidth, fHeight, fPixelBytes;
    std::vector<uint8_t> fBand;
    int32_t fTop = 0;
};

/// The last rows of a stream of rows made in order on demand: asking for row y makes every row up
/// to y; a row stays available until `capacity` newer rows have been made.
template <class T>
class TRowRing {
public:
    using Producer = std::function<void(int32_t y, T* row)>;
    TRowRing(size_t rowSize, int32_t capacity, Producer produce)
        : fRowSize(rowSize), fCapacity(capacity), fRows(rowSize * static_cast<size_t>(capacity)),
          fProduce(std::move(produce)) {}

    const T* Row(int32_t y) {
        for (; fNext <= y; ++fNext) fProduce(fNext, Slot(fNext));
        assert(y > fNext - 1 - fCapacity && "the ring is too short for its readers");
        return Slot(y);
    }

private:
    T* Slot(int32_t y) { return fRows.data() + static_cast<size_t>(y % fCapacity) * fRowSize; }

    size_t fRowSize;
    int32_t fCapacity;
    std::vector<T> fRows;
    Producer fProduce;
    int32_t fNext = 0;
};

/// Mirrors an index into 0..count-1 about the edge pixels (-1 -> 1, count -> count - 2).
int32_t Reflect(int32_t i, int32_t count) {
    if (i < 0) i = -i;
    if (i >= count) i = 2 * count - 2 - i;
    return std::clamp(i, 0, count - 1);
}

// Resampling weights ------------------------------------------------------------------------------

/// The taps of every result index along one axis: source indices (clamped to the source) and
/// their weights, which add up to 1.
struct TAxisWeights {
    std::vector<int32_t> start; // result index i uses taps start[i] .. start[i + 1] - 1
    std::vector<int32_t> index;
    std::vector<float> weight;
    int32_t span = 1; // most source indices one result index reaches (last - first + 1)

    void Add(int32_t i, float w, int32_t sourceCount) {
        if (w == 0.0f) return;
        index.push_back(std::clamp(i, 0, sourceCount - 1));
        weight.push_back(w);
    }
};

/// Catmull-Rom when the axis grows, area averaging when it shrinks, a copy when it stays.
TAxisWeights MakeAxisWeights(int32_t sourceCount, int32_t resultCount) {
    TAxisWeights axis;
    axis.start.reserve(static_cast<size_t>(resultCount) + 1);
    const double scale = double(sourceCount) / double(resultCount);
    for (int32_t i = 0; i < resultCount; ++i) {
        axis.start.push_back(static_cast<int32_t>(axis.index.size()));
        if (resultCount == sourceCount) {
            axis.Add(i, 1.0f, sourceCount);
        } else if (resultCount > sourceCount) {
            // The result pixel's centre in source coordinates, between source centres x0, x0 + 1.
            const double x = (i + 0.5) * scale - 0.5;
            const double x0 = std::floor(x);
            const auto t = static_cast<float>(x - x0);
            const float t2 = t * t, t3 = t2 * t;
            const auto first = static_cast<int32_t>(x0);
            axis.Add(first - 1, 0.5f * (-t3 + 2.0f * t2 - t), sourceCount);
            axis.Add(first, 0.5f * (3.0f * t3 - 5.0f * t2 + 2.0f), sourceCount);
            axis.Add(first + 1, 0.5f * (-3.0f * t3 + 4.0f * t2 + t), sourceCount);
            axis.Add(first + 2, 0.5f * (t3 - t2), sourceCount);
        } else {
            // Each source pixel by the share of it that the result pixel covers.
            const double left = i * scale, right = (i + 1) * scale;
            for (auto j = static_cast<int32_t>(std::floor(left)); j < right; ++j) {
                const double covered = std::min(right, j + 1.0) - std::max(left, double(j));
                axis.Add(j, static_cast<float>(covered / scale), sourceCount);
            }
        }
    }
    axis.start.push_back(static_cast<int32_t>(axis.index.size()));
    for (int32_t i = 0; i < resultCount; ++i) {
        const auto first = axis.index.begin() + axis.start[size_t(i)];
        const auto last = axis.index.begin() + axis.start[size_t(i) + 1];
        if (first == last) continue;
        const auto [low, high] = std::minmax_element(first, last);
        axis.span = std::max(axis.span, *high - *low + 1);
    }
    return axis;
}

// Nearest colours ---------------------------------------------------------------------------------

/// Finds the nearest entry of a colour table (squared RGB distance, the earlier entry on ties).
/// Greys go through a table of all 256 levels; colours through the candidates of their cell of
/// the RGB cube (the entries that can be nearest to some colour of the cell), made on first use.
class TColorMatcher {
public:
    /// Without a table every colour matches entry 0.
    TColorMatcher(const uint32_t* table, int32_t count) {
        if (table && count > 0)
            fTable.assign(table, table + std::min(count, 256));
        else
            fTable.assign(1, 0);
        for (int32_t level = 0; level < 256; ++level) fGrey[size_t(level)] = Scan(level, level, level);
    }

    uint8_t MatchGrey(int32_t level) const { return fGrey[size_t(level)]; }

    uint8_t Match(int32_t red, int32_t green, int32_t blue) {
        const size_t cell = size_t(red >> kCellShift) << (2 * kCellBits) |
                            size_t(green >> kCellShift) << kCellBits | size_t(blue >> kCellShift);
        if (fCellStart.empty()) fCellStart.assign(kCells, kNoCell);
        if (fCellStart[cell] == kNoCell) MakeCell(cell);
        const uint32_t first = fCellStart[cell];
        const uint32_t last = first + fCellCount[cell];
        uint8_t best = fCandidates[first];
        int32_t bestDistance = INT32_MAX;
        for (uint32_t k = first; k < last; ++k) {
            const int32_t d = Distance(fTable[fCandidates[k]], red, green, blue);
            if (d < bestDistance) bestDistance = d, best = fCandidates[k];
        }
        return best;
    }

    uint32_t Entry(int32_t index) const { return fTable[size_t(index)]; }

private:
    static constexpr uint32_t kNoCell = UINT32_MAX;
    // Cells of 6 bits a channel: few candidates each, made only where colours fall.
    static constexpr int32_t kCellBits = 6, kCellShift = 8 - kCellBits;
    static constexpr size_t kCells = size_t(1) << (3 * kCellBits);

    static int32_t Distance(uint32_t entry, int32_t red, int32_t green, int32_t blue) {
        const int32_t dr = int32_t(entry >> 16 & 0xFF) - red, dg = int32_t(entry >> 8 & 0xFF) - green,
                      db = int32_t(entry & 0xFF) - blue;
        return dr * dr + dg * dg + db * db;
    }

    uint8_t Scan(int32_t red, int32_t green, int32_t blue) const {
        uint8_t best = 0;
        int32_t bestDistance = INT32_MAX;
        for (size_t i = 0; i < fTable.size(); ++i) {
            const int32_t d = Distance(fTable[i], red, green, blue);
            if (d < bestDistance) bestDistance = d, best = static_cast<uint8_t>(i);
        }
        return best;
    }

    void MakeCell(size_t cell) {
        constexpr size_t kMask = (1u << kCellBits) - 1;
        const int32_t low[3] = {int32_t(cell >> (2 * kCellBits) & kMask) << kCellShift,
                                int32_t(cell >> kCellBits & kMask) << kCellShift,
                                int32_t(cell & kMask) << kCellShift};
        // The nearest an entry can be to the cell's box, and the farthest.
        std::array<int32_t, 256> nearest{};
        int32_t bound = INT32_MAX;
        for (size_t i = 0; i < fTable.size(); ++i) {
            const int32_t sample[3] = {int32_t(fTable[i] >> 16 & 0xFF), int32_t(fTable[i] >> 8 & 0xFF),
                                       int32_t(fTable[i] & 0xFF)};
            int32_t nearDistance = 0, farDistance = 0;
            for (int c = 0; c < 3; ++c) {
                const int32_t high = low[c] + (1 << kCellShift) - 1;
                const int32_t inside = sample[c] < low[c] ? low[c] - sample[c]
                                       : sample[c] > high ? sample[c] - high
                                                          : 0;
                const int32_t outside = std::max(std::abs(sample[c] - low[c]), std::abs(sample[c] - high));
                nearDistance += inside * inside;
                farDistance += outside * outside;
            }
            nearest[i] = nearDistance;
            bound = std::min(bound, farDistance);
        }
        fCellStart[cell] = static_cast<uint32_t>(fCandidates.size());
        if (fCellCount.empty()) fCellCount.assign(kCells, 0);
        for (size_t i = 0; i < fTable.size(); ++i)
            if (nearest[i] <= bound) {
                fCandidates.push_back(static_cast<uint8_t>(i));
                ++fCellCount[cell];
            }
    }

    std::vector<uint32_t> fTable;
    std::array<uint8_t, 256> fGrey{};
    std::vector<uint32_t> fCellStart;
    std::vector<uint16_t> fCellCount;
    std::vector<uint8_t> fCandidates;
};

/// Turns samples (1 grey or 3 RGB, 0 to 255) into pixels of the result's depth, answering the
/// samples the pixel shows (for error diffusion).
class TPixelQuantizer {
public:
    TPixelQuantizer(const TPaletteImage& result, int32_t channels, int32_t tableCount)
        : fChannels(channels), fDepth(result.GetDepth()) {
        if (fDepth <= 8) fMatcher = std::make_unique<TColorMatcher>(result.GetColorTable(), tableCount);
    }

    uint32_t Quantize(const int32_t* samples, int32_t* shown) {
        const int32_t red = samples[0];
        const int32_t green = fChannels == 1 ? red : samples[1];
        const int32_t blue = fChannels == 1 ? red : samples[2];
        if (fDepth <= 8) {
            const uint8_t index =
                fChannels == 1 ? fMatcher->MatchGrey(red) : fMatcher->Match(red, green, blue);
            const uint32_t entry = fMatcher->Entry(index);
            if (fChannels == 1) {
                shown[0] =
                    Luminance(int32_t(entry >> 16 & 0xFF), int32_t(entry >> 8 & 0xFF), int32_t(entry & 0xFF));
            } else {
                shown[0] = int32_t(entry >> 16 & 0xFF), shown[1] = int32_t(entry >> 8 & 0xFF),
                shown[2] = int32_t(entry & 0xFF);
            }
            return index;
        }
        if (fDepth == 16) {
            const uint32_t r = NarrowToFive(red), g = NarrowToFive(green), b = NarrowToFive(blue);
            shown[0] = WidenFive(r);
            if (fChannels == 3) shown[1] = WidenFive(g), shown[2] = WidenFive(b);
            return r << 10 | g << 5 | b;
        }
        for (int32_t c = 0; c < fChannels; ++c) shown[c] = samples[c];
        return uint32_t(red) << 16 | uint32_t(green) << 8 | uint32_t(blue);
    }

    static void Store(uint8_t* row, int32_t x, int32_t pixelBytes, uint32_t pixel) {
        if (pixelBytes == 1) {
            row[x] = static_cast<uint8_t>(pixel);
        } else if (pixelBytes == 2) {
            const auto word = static_cast<uint16_t>(pixel);
            std::memcpy(row + 2 * x, &word, 2);
        } else {
            std::memcpy(row + 4 * x, &pixel, 4);
        }
    }

private:
    int32_t fChannels;
    int16_t fDepth;
    std::unique_ptr<TColorMatcher> fMatcher;
};

/// Turns one row of samples into result pixels, the nearest colour for every pixel.
void StoreRow(const uint8_t* samples, int32_t width, int32_t channels, TPixelQuantizer& quantizer,
              uint8_t* out, int32_t pixelBytes) {
    int32_t values[3], shown[3];
    for (int32_t x = 0; x < width; ++x) {
        for (int32_t c = 0; c < channels; ++c) values[c] = samples[x * channels + c];
        TPixelQuantizer::Store(out, x, pixelBytes, quantizer.Quantize(values, shown));
    }
}

// Pattern removal, chroma limit -------------------------------------------------------------------

/// Source rows prepared for resampling: as read, or with patterns removed.
class TPatternFilter {
public:
    TPatternFilter(TPaletteImage& source, int32_t channels, bool removePatterns, int16_t threshold)
        : fReader(source, channels), fChannels(channels), fWidth(source.GetWidth()),
          fHeight(source.GetHeight()), fRemove(removePatterns), fThreshold(threshold),
          fRaw(RowSize(), 4, [this](int32_t y, uint8_t* row) { fReader.Read(y, row); }),
          // Smoothed rows hold the low-passed samples, then their luminance.
          fSmooth(RowSize() + size_t(fWidth), 4, [this](int32_t y, uint8_t* row) { Smooth(y, row); }) {}

    size_t RowSize() const { return size_t(fWidth) * size_t(fChannels); }

    /// Source row `y` as the resampler takes it; rows are asked in order.
    void Prepare(int32_t y, uint8_t* out) {
        const uint8_t* raw = fRaw.Row(y);
        if (!fRemove) {
            std::memcpy(out, raw, RowSize());
            return;
        }
        const uint8_t* rows[3] = {fSmooth.Row(Reflect(y - 1, fHeight)), fSmooth.Row(y),
                                  fSmooth.Row(Reflect(y + 1, fHeight))};
        const size_t lumaAt = RowSize();
        for (int32_t x = 0; x < fWidth; ++x) {
            // The largest step of the low-passed luminance to a neighbour.
            const int32_t centre = rows[1][lumaAt + size_t(x)];
            int32_t step = 0;
            for (const uint8_t* row : rows)
                for (int32_t dx = -1; dx <= 1; ++dx)
                    step = std::max(step, std::abs(row[lumaAt + size_t(Reflect(x + dx, fWidth))] - centre));
            const uint8_t* from = step < fThreshold ? rows[1] : raw;
            for (int32_t c = 0; c < fChannels; ++c) out[x * fChannels + c] = from[x * fChannels + c];
        }
    }

private:
    /// The 3 x 3 binomial low-pass (1 2 1 by 1 2 1, over 16) of row `y`, edges mirrored: any
    /// pattern of period 2 becomes flat.
    void Smooth(int32_t y, uint8_t* out) {
        const uint8_t* rows[3] = {fRaw.Row(Reflect(y - 1, fHeight)), fRaw.Row(y),
                                  fRaw.Row(Reflect(y + 1, fHeight))};
        const int32_t n = fChannels;
        for (int32_t x = 0; x < fWidth; ++x) {
            const int32_t left = Reflect(x - 1, fWidth) * n, here = x * n, right = Reflect(x + 1, fWidth) * n;
            int32_t smoothed[3] = {0, 0, 0};
            for (int32_t c = 0; c < n; ++c) {
                int32_t sum = 0;
                for (int32_t r = 0; r < 3; ++r) {
                    const int32_t line = rows[r][left + c] + 2 * rows[r][here + c] + rows[r][right + c];
                    sum += r == 1 ? 2 * line : line;
                }
                smoothed[c] = (sum + 8) >> 4;
                out[here + c] = static_cast<uint8_t>(smoothed[c]);
            }
            out[RowSize() + size_t(x)] =
                static_cast<uint8_t>(n == 1 ? smoothed[0] : Luminance(smoothed[0], smoothed[1], smoothed[2]));
        }
    }

    TRowReader fReader;
    int32_t fChannels, fWidth, fHeight;
    bool fRemove;
    int32_t fThreshold;
    TRowRing<uint8_t> fRaw;
    TRowRing<uint8_t> fSmooth;
};

/// Scales each pixel's chroma (the I, Q of YIQ) down, luminance kept, so that Y + C <= 1.1 and
/// Y - C >= -0.1. Going straight towards the pixel's grey keeps it inside the RGB cube.
void LimitChroma(uint8_t* rgb, int32_t count) {
    for (int32_t x = 0; x < count; ++x, rgb += 3) {
        const float r = rgb[0] / 255.0f, g = rgb[1] / 255.0f, b = rgb[2] / 255.0f;
        const float y = 0.299f * r + 0.587f * g + 0.114f * b;
        const float i = 0.596f * r - 0.274f * g - 0.322f * b;
        const float q = 0.211f * r - 0.523f * g + 0.312f * b;
        const float chroma = std::sqrt(i * i + q * q);
        if (chroma <= 0.0f) continue;
        const float k = std::min({1.0f, (1.1f - y) / chroma, (y + 0.1f) / chroma});
        if (k >= 1.0f) continue;
        rgb[0] = ClampToByte(255.0f * (y + k * (r - y)));
        rgb[1] = ClampToByte(255.0f * (y + k * (g - y)));
        rgb[2] = ClampToByte(255.0f * (y + k * (b - y)));
    }
}

// Median cut --------------------------------------------------------------------------------------

/// A box of the 5-5-5 colour histogram.
struct TColorBox {
    int32_t low[3], high[3];
    uint64_t count = 0;
};

/// A table of at most `size` colours for the image by median cut: the 5-5-5 histogram is split
/// box by box (the box with the most pixels times its longest side, along that side, at the
/// pixel median) and each box gives the mean of its pixels' colours. Answers the entry count.
int32_t MakeMedianCutTable(TPaletteImage& image, int32_t channels, int32_t size, uint32_t* table) {
    const int32_t width = image.GetWidth(), height = image.GetHeight();
    std::vector<uint32_t> counts(32768);
    std::vector<uint64_t> sums(3 * 32768);
    {
        TRowReader reader(image, channels);
        std::vector<uint8_t> row(size_t(width) * size_t(channels));
        for (int32_t y = 0; y < height; ++y) {
            reader.Read(y, row.data());
            for (int32_t x = 0; x < width; ++x) {
                const uint8_t* s = &row[size_t(x * channels)];
                const uint32_t r = s[0], g = channels == 1 ? r : s[1], b = channels == 1 ? r : s[2];
                const size_t bin = size_t(r >> 3) << 10 | size_t(g >> 3) << 5 | size_t(b >> 3);
                ++counts[bin];
                sums[3 * bin] += r, sums[3 * bin + 1] += g, sums[3 * bin + 2] += b;
            }
        }
    }
    auto bin = [](int32_t r, int32_t g, int32_t b) { return size_t(r) << 10 | size_t(g) << 5 | size_t(b); };
    // Shrinks a box to its occupied bins and counts its pixels.
    auto shrink = [&](TColorBox& box) {
        int32_t low[3] = {31, 31, 31}, high[3] = {0, 0, 0};
        box.count = 0;
        for (int32_t r = box.low[0]; r <= box.high[0]; ++r)
            for (int32_t g = box.low[1]; g <= box.high[1]; ++g)
                for (int32_t b = box.low[2]; b <= box.high[2]; ++b)
                    if (const uint32_t n = counts[bin(r, g, b)]) {
                        box.count += n;
                        const int32_t at[3] = {r, g, b};
                        for (int c = 0; c < 3; ++c)
                            low[c] = std::min(low[c], at[c]), high[c] = std::max(high[c], at[c]);
                    }
        if (box.count == 0) return;
        std::copy(low, low + 3, box.low);
        std::copy(high, high + 3, box.high);
    };
    std::vector<TColorBox> boxes(1, TColorBox{{0, 0, 0}, {31, 31, 31}});
    shrink(boxes[0]);
    if (boxes[0].count == 0) return 0;
    while (int32_t(boxes.size()) < size) {
        // The box to split, and its longest side.
        size_t chosen = SIZE_MAX;
        int axis = 0;
        uint64_t bestPriority = 0;
        for (size_t k = 0; k < boxes.size(); ++k) {
            int longest = 0;
            for (int c = 1; c < 3; ++c)
                if (boxes[k].high[c] - boxes[k].low[c] > boxes[k].high[longest] - boxes[k].low[longest])
                    longest = c;
            const auto side = uint64_t(boxes[k].high[longest] - boxes[k].low[longest]);
            if (side > 0 && boxes[k].count * side > bestPriority)
                bestPriority = boxes[k].count * side, chosen = k, axis = longest;
        }
        if (chosen == SIZE_MAX) break; // every box is a single bin
        TColorBox& box = boxes[chosen];
        // The slice at which half the box's pixels lie on the low side.
        std::array<uint64_t, 32> slices{};
        for (int32_t r = box.low[0]; r <= box.high[0]; ++r)
            for (int32_t g = box.low[1]; g <= box.high[1]; ++g)
                for (int32_t b = box.low[2]; b <= box.high[2]; ++b) {
                    const int32_t at[3] = {r, g, b};
                    slices[size_t(at[axis])] += counts[bin(r, g, b)];
                }
        int32_t cut = box.low[axis];
        for (uint64_t below = slices[size_t(cut)]; 2 * below < box.count && cut + 1 < box.high[axis];)
            below += slices[size_t(++cut)];
        TColorBox upper = box;
        box.high[axis] = cut;
        upper.low[axis] = cut + 1;
        shrink(box);
        shrink(upper);
        boxes.push_back(upper);
    }
    int32_t entries = 0;
    for (const TColorBox& box : boxes) {
        uint64_t total[3] = {0, 0, 0};
        for (int32_t r = box.low[0]; r <= box.high[0]; ++r)
            for (int32_t g = box.low[1]; g <= box.high[1]; ++g)
                for (int32_t b = box.low[2]; b <= box.high[2]; ++b)
                    for (int c = 0; c < 3; ++c) total[c] += sums[3 * bin(r, g, b) + size_t(c)];
        uint32_t entry = 0;
        for (int c = 0; c < 3; ++c) entry = entry << 8 | uint32_t((total[c] + box.count / 2) / box.count);
        table[entries++] = entry;
    }
    return entries;
}

} // namespace

// Resampling --------------------------------------------------------------------------------------

TPaletteImage* ResampleImage(TPaletteImage* image, const Rect16& bounds, TPaletteImage* mask, int16_t width,
                             int16_t height, int16_t depth, float horizontalResolution,
                             float verticalResolution, bool removePatterns, bool limitChroma,
                             int16_t threshold, bool) {
    if (!image || width <= 0 || height <= 0 || !IsSupportedDepth(depth)) return nullptr;
    const int32_t sourceWidth = image->GetWidth(), sourceHeight = image->GetHeight();
    if (sourceWidth <= 0 || sourceHeight <= 0) return nullptr;
    const bool grey = IsGreyImage(*image);
    const int32_t channels = grey ? 1 : 3;

    // 1. The result and its colour table.
    auto result = std::make_unique<TPaletteImage>();
    AllocateResult(*result, width, height, depth);
    result->SetDPI(horizontalResolution, verticalResolution);
    if (depth <= 8) {
        if (depth == image->GetDepth() && image->GetColorTable()) {
            result->SetColorTable(image->GetColorTable(), image->GetColorCount());
        } else if (grey) {
            const int32_t count = 1 << depth;
            std::vector<uint32_t> ramp(size_t(count), 0);
            for (int32_t i = 0; i < count; ++i) ramp[size_t(i)] = uint32_t(i * 255 / (count - 1)) * 0x010101u;
            result->SetColorTable(ramp.data(), int16_t(count));
        }
        result->SetFillValue(kWhite);
    }
    TPixelQuantizer quantizer(*result, channels, result->GetColorCount());
    TBandWriter writer(*result);

    // 2. Source rows (patterns removed) resampled along the rows, then down the columns.
    TPatternFilter filter(*image, channels, removePatterns, threshold);
    const TAxisWeights across = MakeAxisWeights(sourceWidth, width);
    const TAxisWeights down = MakeAxisWeights(sourceHeight, height);
    const size_t resultRow = size_t(width) * size_t(channels);
    std::vector<uint8_t> prepared(filter.RowSize());
    TRowRing<float> rows(resultRow, down.span + 1, [&](int32_t y, float* out) {
        filter.Prepare(y, prepared.data());
        for (int32_t x = 0; x < width; ++x) {
            float sum[3] = {0, 0, 0};
            for (int32_t k = across.start[size_t(x)]; k < across.start[size_t(x) + 1]; ++k) {
                const uint8_t* sample = &prepared[size_t(across.index[size_t(k)] * channels)];
                const float w = across.weight[size_t(k)];
                for (int32_t c = 0; c < channels; ++c) sum[c] += w * sample[c];
            }
            // Clamped between the passes: the lobes of the two passes do not add up to ringing.
            for (int32_t c = 0; c < channels; ++c)
                out[size_t(x * channels + c)] = std::clamp(sum[c], 0.0f, 255.0f);
        }
    });

    // 3. Same size: what lies outside the selection keeps the source's colour.
    const bool sameSize = width == sourceWidth && height == sourceHeight;
    Rect16 selected = bounds;
    if (selected.bottom <= selected.top || selected.right <= selected.left) selected = {0, 0, height, width};
    std::unique_ptr<TRowReader> original, maskReader;
    std::vector<uint8_t> originalRow, maskRow;
    if (sameSize) {
        original = std::make_unique<TRowReader>(*image, channels);
        originalRow.resize(resultRow);
        if (mask) {
            maskReader = std::make_unique<TRowReader>(*mask, 1);
            maskRow.resize(size_t(std::max(mask->GetWidth(), 1)));
        }
    }

    std::vector<float> sum(resultRow);
    std::vector<uint8_t> samples(resultRow);
    for (int32_t y = 0; y < height; ++y) {
        std::fill(sum.begin(), sum.end(), 0.0f);
        for (int32_t k = down.start[size_t(y)]; k < down.start[size_t(y) + 1]; ++k) {
            const float* row = rows.Row(down.index[size_t(k)]);
            const float w = down.weight[size_t(k)];
            for (size_t j = 0; j < resultRow; ++j) sum[j] += w * row[j];
        }
        for (size_t j = 0; j < resultRow; ++j) samples[j] = ClampToByte(sum[j]);
        if (limitChroma && channels == 3) LimitChroma(samples.data(), width);
        if (sameSize) {
            original->Read(y, originalRow.data());
            const bool maskRowRead = maskReader && y < mask->GetHeight();
            if (maskRowRead) maskReader->Read(y, maskRow.data());
            const bool rowInside = y >= selected.top && y < selected.bottom;
            for (int32_t x = 0; x < width; ++x) {
                bool inside = rowInside && x >= selected.left && x < selected.right;
                if (inside && mask) inside = maskRowRead && x < mask->GetWidth() && maskRow[size_t(x)] < 128;
                if (inside) continue;
                for (int32_t c = 0; c < channels; ++c)
                    samples[size_t(x * channels + c)] = originalRow[size_t(x * channels + c)];
            }
        }
        StoreRow(samples.data(), width, channels, quantizer, writer.Row(y), writer.GetPixelBytes());
    }
    writer.Finish();
    return result.release();
}

// Colour reduction --------------------------------------------------------------------------------

TPaletteImage* ReduceImageColors(TPaletteImage* image, int16_t depth, bool systemPalette, bool dither) {
    if (!image || !IsSupportedDepth(depth)) return nullptr;
    const int32_t width = image->GetWidth(), height = image->GetHeight();
    if (width <= 0 || height <= 0) return nullptr;
    const bool greySource = IsGreyImage(*image);

    // 1. The result and its table: the system's (always at 1 bit), or one made for the image.
    auto result = std::make_unique<TPaletteImage>();
    AllocateResult(*result, width, height, depth);
    float horizontal = 0, vertical = 0;
    image->GetDPI(horizontal, vertical);
    result->SetDPI(horizontal, vertical);
    int32_t tableCount = result->GetColorCount();
    if (depth <= 8 && depth > 1 && !systemPalette) {
        std::vector<uint32_t> table(size_t(1) << depth, 0);
        tableCount = MakeMedianCutTable(*image, greySource ? 1 : 3, int32_t(table.size()), table.data());
        result->SetColorTable(table.data(), int16_t(table.size()));
        result->SetFillValue(kWhite);
    }
    // A grey source keeps one sample where the result can show every grey it picks.
    const bool greyResult = depth > 8 || IsGreyTable(result->GetColorTable(), tableCount);
    const int32_t channels = greySource && greyResult ? 1 : 3;

    // 2. Every pixel to the nearest colour, its error carried forward when dithering: 7/16 to the
    // next pixel, 3/16, 5/16 and 1/16 to the row below, each row in the other direction.
    TPixelQuantizer quantizer(*result, channels, tableCount);
    TBandWriter writer(*result);
    TRowReader reader(*image, channels);
    const size_t row = size_t(width) * size_t(channels);
    std::vector<uint8_t> samples(row);
    // Errors in sixteenths, one pixel of margin on each side.
    std::vector<int32_t> errors(row + 2 * size_t(channels)), below(row + 2 * size_t(channels));
    for (int32_t y = 0; y < height; ++y) {
        reader.Read(y, samples.data());
        uint8_t* out = writer.Row(y);
        if (!dither) {
            StoreRow(samples.data(), width, channels, quantizer, out, writer.GetPixelBytes());
            continue;
        }
        std::fill(below.begin(), below.end(), 0);
        const bool forward = y % 2 == 0;
        const int32_t step = forward ? 1 : -1;
        int32_t values[3], shown[3];
        for (int32_t k = 0; k < width; ++k) {
            const int32_t x = forward ? k : width - 1 - k;
            const size_t at = size_t(x + 1) * size_t(channels); // with the margin
            for (int32_t c = 0; c < channels; ++c)
                values[c] =
                    ClampSample(samples[size_t(x * channels + c)] + ((errors[at + size_t(c)] + 8) >> 4));
            TPixelQuantizer::Store(out, x, writer.GetPixelBytes(), quantizer.Quantize(values, shown));
            const size_t ahead = size_t(x + 1 + step) * size_t(channels),
                         behind = size_t(x + 1 - step) * size_t(channels);
            for (int32_t c = 0; c < channels; ++c) {
                const int32_t error = values[c] - shown[c];
                errors[ahead + size_t(c)] += 7 * error;
                below[behind + size_t(c)] += 3 * error;
                below[at + size_t(c)] += 5 * error;
                below[ahead + size_t(c)] += error;
            }
        }
        std::swap(errors, below);
    }
    writer.Finish();
    return result.release();
}
