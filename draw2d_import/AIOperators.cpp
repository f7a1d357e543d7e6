// draw2d_import/AIOperators.cpp - the operator table of the Illustrator/EPS reader: 162 names and
// their codes in 256 buckets chosen by the byte sum of a name.
#include "draw2d_import/PSScanner.h"

#include <array>
#include <cstring>
#include <vector>

namespace {

// The name points to a string literal, which lives for the whole run, so copying an entry into a
// bucket copies only the pointer and the code.
struct AIOperatorEntry {
    const char* name;
    int16_t code;
};

// Codes 3 to 164 in order; the array end (code 2) is the scanner's own object.
constexpr AIOperatorEntry kAIOperators[] = {
    {"sp", 3}, {"jsp", 4}, {"pl", 5}, {"c", 6}, {"C", 7}, {"v", 8}, {"V", 9}, {"y", 10}, {"Y", 11},
    {"l", 12}, {"L", 13}, {"m", 14},
    {"d", 15}, {"cf", 16}, {"i", 17}, {"j", 18}, {"J", 19}, {"M", 20}, {"w", 21}, {"H", 22},
    {"h", 23}, {"N", 24}, {"n", 25}, {"F", 26}, {"f", 27}, {"S", 28}, {"s", 29}, {"B", 30},
    {"b", 31}, {"W", 32}, {"*", 33},
    {"u", 34}, {"U", 35}, {"q", 36}, {"Q", 37}, {"*u", 38}, {"*U", 39}, {"D", 40}, {"*w", 41},
    {"*W", 42}, {"`", 43}, {"~", 44}, {"O", 45}, {"R", 46}, {"g", 47}, {"G", 48}, {"k", 49},
    {"K", 50}, {"x", 51}, {"X", 52}, {"dp", 53}, {"E", 54}, {"fc", 55}, {"p", 56}, {"sc", 57},
    {"P", 58}, {"A", 59},
    {"modifyEncoding", 60}, {"TE", 61}, {"TZ", 62}, {"tr", 63}, {"trj", 64}, {"a0", 65}, {"a1", 66},
    {"e0", 67}, {"e1", 68}, {"i0", 69}, {"i1", 70}, {"o0", 71}, {"r0", 72}, {"r1", 73},
    {"To", 74}, {"TO", 75}, {"Tp", 76}, {"TP", 77}, {"Tr", 78}, {"iTm", 79}, {"Tm", 80}, {"Td", 81},
    {"Te", 82}, {"Ta", 83}, {"Tf", 84}, {"Tl", 85}, {"Tt", 86}, {"TW", 87}, {"Tw", 88}, {"TC", 89},
    {"Tc", 90}, {"Ts", 91}, {"Ti", 92}, {"Tz", 93}, {"TA", 94}, {"Tq", 95}, {"TX", 96}, {"TK", 97},
    {"T*", 98}, {"T*-", 99}, {"T-", 100}, {"T+", 101}, {"TR", 102}, {"TS", 103}, {"Tx", 104},
    {"Tj", 105}, {"Tk", 106},
    {"patternencoding", 107}, {"patterncachesize", 108}, {"patterncachelimit", 109},
    {"patternpath", 110}, {"patternclip", 111}, {"patternstrokepath", 112}, {"patternmatrix", 113},
    {"patternfill", 114}, {"patternstroke", 115}, {"patternashow", 116}, {"patternawidthshow", 117},
    {"patternashowstroke", 118}, {"patternawidthshowstroke", 119}, {"packedarray", 120},
    {"setpacking", 121}, {"currentpacking", 122}, {"cshow", 123}, {"setcmykcolor", 124},
    {"currentcmykcolor", 125}, {"findcmykcustomcolor", 126}, {"setcustomcolor", 127},
    {"setoverprint", 128}, {"closepath", 129}, {"clip", 130}, {"newpath", 131}, {"gsave", 132},
    {"grestore", 133},
    {"Bn", 134}, {"Bd", 135}, {"BD", 136}, {"Bb", 137}, {"BB", 138}, {"Bg", 139}, {"Bm", 140},
    {"Bc", 141}, {"Bh", 142}, {"Mb", 143}, {"Md", 144}, {"MB", 145}, {"Pb", 146}, {"PB", 147},
    {"Pc", 148}, {"Pn", 149}, {"Ap", 150}, {"Ar", 151},
    {"AI3_BeginPattern", 152}, {"AI3_EndPattern", 153}, {"@", 154}, {"&", 155}, {"AI3_Tile", 156},
    {"AI5_BeginGradient", 157}, {"AI5_EndGradient", 158}, {"AI5_BeginLayer", 159},
    {"AI5_EndLayer--", 160}, {"Lb", 161}, {"Ln", 162}, {"LB", 163}, {"%Trailer", 164},
};
// Codes 3 to 164 make 164 - 3 + 1 = 162 entries. The check catches a dropped or added row, but not
// a wrong or repeated code.
static_assert(std::size(kAIOperators) == 162);

using AIOperatorTable = std::array<std::vector<AIOperatorEntry>, 256>;

// The reference stays valid for the run, because the table is a function-local static. Its
// initialisation runs once, even when several threads make the first call.
const AIOperatorTable& GetAIOperatorTable() {
    // Built on first use, kept for the run.
    static const AIOperatorTable table = [] {
        AIOperatorTable buckets;
        // Entries that share a bucket keep the order of the list above. "cf" and "fc" have the
        // same bytes, 99 + 102 = 201, so both land in bucket 201, "cf" first.
        for (const AIOperatorEntry& entry : kAIOperators) buckets[AIOperatorHash(entry.name)].push_back(entry);
        return buckets;
    }();
    return table;
}

} // namespace

// The sum is cut to its low eight bits, so the result always indexes one of the 256 buckets. "jsp"
// gives 106 + 115 + 112 = 333, which becomes 77, the same bucket as "M". The table and the lookup
// must both use this function, or names would be sought in the wrong bucket.
uint8_t AIOperatorHash(const char* name) {
    uint32_t sum = 0;
    for (const char* c = name; *c; ++c) sum += static_cast<uint8_t>(*c);
    return static_cast<uint8_t>(sum);
}

// Sharing a bucket proves nothing, so the full name is compared, with case: "c" gives 6 and "C"
// gives 7. The name must be a zero-terminated string.
int16_t LookupAIOperator(const char* name) {
    for (const AIOperatorEntry& entry : GetAIOperatorTable()[AIOperatorHash(name)])
        if (std::strcmp(entry.name, name) == 0) return entry.code;
    // Zero means the name is not an operator; it cannot be mistaken for a code, as the table's
    // codes start at 3.
    return 0;
}
