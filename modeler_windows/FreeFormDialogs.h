// modeler_windows/FreeFormDialogs.h - the small dialogs of the free-form modeler's commands: the
// section's flags, the number of sections to insert, the section to go to, a shape's number, the
// choice of the path import, the grid, the modeling box, the helix and the circle.
//
// Each function makes its window from its 'View' resource (failure -5 when it cannot be made),
// fills the fields from the arguments, poses it modally and closes it on every way out. Only the
// dismissal 'ok  ' answers values; any other ending answers none (std::nullopt, or null). The
// functions change nothing themselves: the caller posts the command with the answer. Main thread.
#pragma once

#include <cstdint>
#include <optional>

using OSType = uint32_t;

class KEventHandler;
class TExtrusionObject;
class TExtrusionSection;
class TModelerGrid;

/// The windows.
constexpr int16_t kSectionFlagsView = 9510;
constexpr int16_t kInsertSectionsView = 9511;
constexpr int16_t kGoToSectionView = 9512;
constexpr int16_t kShapeNumberView = 9513;
constexpr int16_t kImportChoiceView = 9516;
constexpr int16_t kModelerGridView = 9377;
constexpr int16_t kBoxSizeView = 9523;
constexpr int16_t kHelixView = 9524;
constexpr int16_t kCircleView = 9525;

/// Their fields: 'fill', 'skin' check boxes and the radio pair 'sksh' (smooth) / 'skpt' (point to
/// point) of 9510; 'nbsc' (integer) of 9511 and 9512; 'shno' (integer) of 9513; the radio pair
/// 'path' / 'envl' of 9516; 'Valu' (number), 'Line' (integer), 'Show', 'Snap' of 9377; 'wdth'
/// (number) and the 'scal' check box of 9523; 'nbtr', 'leng', 'radi', 'cscl', 'sscl' (numbers)
/// of 9524; 'radi' (number) of 9525.
constexpr OSType kFilledItem = 'fill', kNoSkinItem = 'skin', kSkinSmoothItem = 'sksh',
                 kSkinPointItem = 'skpt';
constexpr OSType kSectionCountItem = 'nbsc';
constexpr OSType kShapeNumberItem = 'shno';
constexpr OSType kImportAsPathItem = 'path', kImportAsEnvelopeItem = 'envl';
constexpr OSType kModelerGridStepItem = 'Valu', kModelerGridLinesItem = 'Line', kModelerGridShowItem = 'Show',
                 kModelerGridSnapItem = 'Snap';
constexpr OSType kBoxWidthItem = 'wdth', kBoxScaleItem = 'scal';
constexpr OSType kHelixTurnsItem = 'nbtr', kHelixLengthItem = 'leng', kHelixRadiusItem = 'radi',
                 kHelixStartScaleItem = 'cscl', kHelixEndScaleItem = 'sscl';
constexpr OSType kCircleRadiusItem = 'radi';

/// The largest shape number the shape-number dialog takes.
constexpr int32_t kMaxShapeNumber = 65535;

/// What the section dialog answers: the arguments of the section flags command.
struct TSectionFlagsAnswer {
    bool filled = false;
    bool noSkin = false;
    /// Whether the section's outline matched the next manual section's, so that 'skpt' was offered.
    bool outlineMatchAllowed = false;
    /// 'sksh': skin smooth (always true when matching was not allowed).
    bool skinSmooth = true;
};

/// 'View' 9510 for `section`: 'fill' = its filled flag, 'skin' = not skin-to-next, 'sksh' = skin
/// smooth (on when matching is not allowed); 'skpt' shown, enabled and set to not 'sksh' only when
/// `HasSameOutlineAsNext`, otherwise hidden and disabled. The section is not changed.
std::optional<TSectionFlagsAnswer> AskSectionFlags(TExtrusionSection& section);

/// 'View' 9511: the number of sections to insert, starting at 1 (the field's range is the
/// resource's, at least 1).
std::optional<int32_t> AskInsertSectionsCount();

/// 'View' 9512 on `object`'s manual sections: 'nbsc' with maximum the number of manual sections
/// and value the place of `current` among them (1-based; 1 when it is not one of them). Answers
/// the manual section at the chosen place; null when cancelled or when there is no manual section.
TExtrusionSection* AskGoToSection(const TExtrusionObject& object, const TExtrusionSection* current);

/// The place (1-based) of `section` among `object`'s manual sections; 0 when it is not one.
int32_t GetManualSectionPlace(const TExtrusionObject& object, const TExtrusionSection* section);

/// 'View' 9513: 'shno' with maximum 65535 and value `number`; answers the new number (0..65535).
std::optional<int32_t> AskShapeNumber(int32_t number);

/// 'View' 9516, the path import's choice: 'path' on when `envelopeOn` is false; 'envl' on when it
/// is true, and enabled only then. Answers as-path ('path' on). `target` (may be null) becomes
/// the application's target again in every case, a failure included.
std::optional<bool> AskImportAsPath(bool envelopeOn, KEventHandler* target);

/// What the grid dialog edits: the grid's 'valu', 'incr', 'show' and 'snap'.
struct TModelerGridValues {
    /// Above 0: the dialog refuses a step that is not.
    float step = 1.0f;
    int32_t increment = 1;
    bool show = true;
    bool snap = false;
};

/// 'View' 9377 on `grid`: 'Valu' = 'valu', 'Line' = 'incr', 'Show', 'Snap'. The dialog stays open
/// while 'Valu' is not above 0 (the field's minimum is positive). The grid is not changed.
std::optional<TModelerGridValues> AskModelerGrid(const TModelerGrid& grid);

/// What the modeling-box dialog answers.
struct TBoxSizeAnswer {
    /// The new size: half the width typed.
    float size = 0;
    /// 'scal': scale the object with the box.
    bool scale = false;
};

/// 'View' 9523: 'wdth' = 2 x `size`, 'scal' off. Answers 'wdth' / 2 and 'scal'; the check of the
/// object's extent (alert 9508) is the caller's.
std::optional<TBoxSizeAnswer> AskBoxSize(float size);

/// What the helix dialog answers, in the helix command's order.
struct THelixAnswer {
    float turns = 1;
    float length = 0;
    float radius = 0;
    /// 'cscl' and 'sscl', in percent.
    float startScale = 100;
    float endScale = 100;
};

/// 'View' 9524 for the modeling box `size`: 'nbtr' 1, 'leng' `size`, 'radi' `size` / 2, 'cscl'
/// 100, 'sscl' 100 (the fields' ranges are the resource's: turns within -100..100, length and
/// radius above 0).
std::optional<THelixAnswer> AskHelix(float size);

/// 'View' 9525 for the modeling box `size`: 'radi' = `size` / 2; answers the radius (above 0).
std::optional<float> AskCircleRadius(float size);
