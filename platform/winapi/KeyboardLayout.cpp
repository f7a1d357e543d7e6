// platform/winapi/KeyboardLayout.cpp: the US layout's tables.
#include "platform/winapi/KeyboardLayout.h"

#include "platform/winapi/WinApi.h"

#include <cstring>

namespace winapi {
namespace {

// Translates between characters, virtual keys and scan codes of the US layout by fixed tables and
// range arithmetic, keeping no state. KeyForCharacter turns a character into a key and a Shift
// flag; ScanCodeOf takes such a key on to its scan code. Both answer runs of neighbouring codes by
// arithmetic or an indexed table and search a list for the rest, so a punctuation key needs its
// row in both kPunctuation and kScanCodes.
struct Punctuation {
    char plain, shifted;
    uint8_t virtualKey;
};
constexpr Punctuation kPunctuation[] = {
    {';', ':', VK_OEM_1},      {'=', '+', VK_OEM_PLUS}, {',', '<', VK_OEM_COMMA}, {'-', '_', VK_OEM_MINUS},
    {'.', '>', VK_OEM_PERIOD}, {'/', '?', VK_OEM_2},    {'`', '~', VK_OEM_3},     {'[', '{', VK_OEM_4},
    {'\\', '|', VK_OEM_5},     {']', '}', VK_OEM_6},    {'\'', '"', VK_OEM_7},
};
// The position is the digit whose key types the character with Shift: '@' stands at 2, so it is
// Shift+'2'.
constexpr char kShiftedDigits[] = ")!@#$%^&*(";

struct Scan {
    uint8_t virtualKey;
    uint16_t scanCode;
};
// Searched from the front by virtual key. The 0xE0 high byte tells extended keys from the numpad
// keys with the same low byte: VK_DOWN is 0xE050, numpad 2 is 0x50.
constexpr Scan kScanCodes[] = {
    {VK_ESCAPE, 0x01},     {VK_BACK, 0x0E},     {VK_TAB, 0x0F},        {VK_RETURN, 0x1C},
    {VK_CONTROL, 0x1D},    {VK_LCONTROL, 0x1D}, {VK_RCONTROL, 0xE01D}, {VK_SHIFT, 0x2A},
    {VK_LSHIFT, 0x2A},     {VK_RSHIFT, 0x36},   {VK_MENU, 0x38},       {VK_LMENU, 0x38},
    {VK_RMENU, 0xE038},    {VK_SPACE, 0x39},    {VK_CAPITAL, 0x3A},    {VK_NUMLOCK, 0x45},
    {VK_SCROLL, 0x46},     {VK_HOME, 0xE047},   {VK_UP, 0xE048},       {VK_PRIOR, 0xE049},
    {VK_LEFT, 0xE04B},     {VK_RIGHT, 0xE04D},  {VK_END, 0xE04F},      {VK_DOWN, 0xE050},
    {VK_NEXT, 0xE051},     {VK_INSERT, 0xE052}, {VK_DELETE, 0xE053},   {VK_OEM_MINUS, 0x0C},
    {VK_OEM_PLUS, 0x0D},   {VK_OEM_4, 0x1A},    {VK_OEM_6, 0x1B},      {VK_OEM_1, 0x27},
    {VK_OEM_7, 0x28},      {VK_OEM_3, 0x29},    {VK_OEM_5, 0x2B},      {VK_OEM_COMMA, 0x33},
    {VK_OEM_PERIOD, 0x34}, {VK_OEM_2, 0x35},    {VK_MULTIPLY, 0x37},   {VK_SUBTRACT, 0x4A},
    {VK_ADD, 0x4E},        {VK_DECIMAL, 0x53},  {VK_DIVIDE, 0xE035},   {VK_SNAPSHOT, 0xE037},
    {VK_PAUSE, 0x45},
};
// Scan codes of the letters A..Z.
constexpr uint8_t kLetterScan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                     0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                     0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
// Indexed by the digit, since the numpad's codes do not run in digit order: 7 to 9 have the lowest
// ones.
constexpr uint8_t kNumpadScan[10] = {0x52, 0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49};

} // namespace

bool KeyForCharacter(char character, KeyStroke& stroke) {
    unsigned char c = static_cast<unsigned char>(character);
    // Cleared first, so a character that no branch knows leaves key 0 and the final test answers
    // false. The test for a nonzero `c` further down matters because strchr also finds the
    // terminator: a zero byte would otherwise pass as index 10.
    stroke = {};
    if (c >= 'a' && c <= 'z')
        stroke = {static_cast<uint8_t>(c - 'a' + 'A'), false};
    else if (c >= 'A' && c <= 'Z')
        stroke = {c, true};
    else if (c >= '0' && c <= '9')
        stroke = {c, false};
    else if (c == ' ')
        stroke = {VK_SPACE, false};
    else if (c == '\t')
        stroke = {VK_TAB, false};
    else if (c == '\r' || c == '\n')
        stroke = {VK_RETURN, false};
    else if (c == '\b')
        stroke = {VK_BACK, false};
    else if (c == 0x1B)
        stroke = {VK_ESCAPE, false};
    else if (c && std::strchr(kShiftedDigits, c))
        stroke = {static_cast<uint8_t>('0' + (std::strchr(kShiftedDigits, c) - kShiftedDigits)), true};
    else {
        for (const Punctuation& p : kPunctuation) {
            if (c == static_cast<unsigned char>(p.plain)) stroke = {p.virtualKey, false};
            if (c == static_cast<unsigned char>(p.shifted)) stroke = {p.virtualKey, true};
        }
    }
    return stroke.virtualKey != 0;
}

uint16_t ScanCodeOf(uint8_t virtualKey) {
    if (virtualKey >= 'A' && virtualKey <= 'Z') return kLetterScan[virtualKey - 'A'];
    // The digit row runs 1 to 9 and then 0: '1' gives 0x02, '9' gives 0x0A, and '0' follows with
    // 0x0B.
    if (virtualKey >= '1' && virtualKey <= '9') return static_cast<uint16_t>(0x02 + virtualKey - '1');
    if (virtualKey == '0') return 0x0B;
    // F1 to F10 are contiguous, 0x3B to 0x44; F11 and F12 lie apart and get their own lines.
    if (virtualKey >= VK_F1 && virtualKey <= VK_F1 + 9)
        return static_cast<uint16_t>(0x3B + virtualKey - VK_F1);
    if (virtualKey == VK_F1 + 10) return 0x57;
    if (virtualKey == VK_F1 + 11) return 0x58;
    if (virtualKey >= VK_NUMPAD0 && virtualKey <= VK_NUMPAD0 + 9) return kNumpadScan[virtualKey - VK_NUMPAD0];
    for (const Scan& s : kScanCodes)
        if (s.virtualKey == virtualKey) return s.scanCode;
    return 0;
}

} // namespace winapi
