// shapes2d/TTextShape.h - a text in the 2D shape tree: three levels of groups.
//
// A `TTextShape` (kind 2) holds a paragraph and its runs; a `TTextLineShape` (kind 3) holds the
// characters typed in one text style and one draw style; a `TGlyphShape` (kind 4) holds the closed
// paths of one character's outline, taken from the installed font source (TFontSource.h) at the
// style's size with the character's origin at (0, 0) and then moved to its place. Because glyphs
// are ordinary paths, a text draws, hit-tests and extrudes like any other group.
//
// Texts are built with the drawing-sink text calls in this order: `BeginText`, then per run
// `BeginRun`, `AddCharacter` and `EndCharacter` per character, `EndRun`; and `EndText`. Calls
// that need a run raise 1019 without one.
#pragma once

#include "shapes2d/TShape2D.h"
#include "shapes2d/TTextStyle.h"

#include <cstdint>
#include <memory>

class TString;
class TTextLineShape;

/// The failure of a text call that needs a current run when there is none.
constexpr int16_t kTextNoRunFailure = 1019;

/// Which text attributes a change takes from a given style or paragraph: 0 font, 1 style, 2 size,
/// 3 to 9 the seven spacing values (`TTextStyle::SpacingValue`), 10 alignment, 11 scale,
/// 12 indent.
struct TTextChange {
    static constexpr int kFlagCount = 13;
    uint8_t flags[kFlagCount] = {};
};
static_assert(sizeof(TTextChange) == 13);

/// For each set flag 0 to 9 `target` takes that attribute from `source`: the font
/// (`CopyFontTo`), the style (`SetStyle`), the size, the spacing values.
void ApplyStyleChanges(TTextStyle& target, const TTextStyle& source, const TTextChange& change);

/// One character: its outline paths are the children.
class TGlyphShape : public TShapeGroup {
public:
    /// A glyph of `owner` (not owned; may be null) without an outline yet.
    TGlyphShape(TTextLineShape* owner, const TDrawCharacter& character);

    /// The character, the advance and clones of the outline paths; no owner.
    TShape2D* Clone() const override;
    /// The group's, then the character and the advance.
    void AssignTo(TShape2D& other) const override;
    /// `AddCharacter` (the character) and `EndCharacter`.
    void Draw(TDrawingSink& sink) override;
    int16_t GetKind() const override { return kShapeGlyph; }

    /// Builds the paths from the owner's text style: none for the control codes 1, 3, 4, 5, 8 to
    /// 13, 16, 27 to 31 and 127; otherwise one closed path per contour (reversed when the contour's
    /// flag is 0), and a compound fill mode (type 1) for more than one contour. The advance is
    /// what the font source writes. Failure -1 without an owner.
    void BuildOutline();

    TTextLineShape* GetOwner() const { return fOwner; }
    void SetOwner(TTextLineShape* owner) { fOwner = owner; }
    const TDrawCharacter& GetCharacter() const { return fCharacter; }
    /// Points the pen moves after this character, as the font gave it.
    Vector2 GetAdvance() const { return fAdvance; }

private:
    TTextLineShape* fOwner;
    Vector2 fAdvance;
    TDrawCharacter fCharacter;
};

/// One run: the glyphs in typing order.
class TTextLineShape : public TShapeGroup {
public:
    /// Deletes a glyph not yet placed.
    ~TTextLineShape() override;

    /// Clones of the glyphs (owned by the copy) and the run's fields.
    TShape2D* Clone() const override;
    /// The group's, then pen, line, text style and draw style.
    void AssignTo(TShape2D& other) const override;
    /// `BeginTextRun` (text style, draw style), the glyphs, `EndTextRun`.
    void Draw(TDrawingSink& sink) override;
    int16_t GetKind() const override { return kShapeTextLine; }

    /// Takes copies of both styles; the pen and the line start at the style's run start.
    void Begin(const TTextStyle& textStyle, const TDrawStyle& drawStyle);
    /// Makes the current glyph with its outline.
    void AddCharacter(const TDrawCharacter& character);
    /// Moves the current glyph to the pen (raised by the baseline shift), appends it, moves the
    /// pen by its advance and `Advance`, and gives it the draw style.
    void PlaceCharacter();
    /// The spacing after `code`: a carriage return (13) settles the line just ended (when the run
    /// belongs to a text) and starts the next at the left margin plus indent, lower by leading ×
    /// size + vertical character spacing; any other code widens by both character spacings and
    /// size × kerning, a space or tab also by the word spacings.
    void Advance(int32_t code);

    const TTextStyle& GetTextStyle() const { return fTextStyle; }
    const TDrawStyle& GetDrawStyle() const { return fDrawStyle; }
    Vector2 GetPen() const { return {fPenX, fPenY}; }
    float GetLineY() const { return fLineY; }

private:
    float fPenX = 0;
    float fPenY = 0;
    float fLineY = 0;
    TTextStyle fTextStyle;
    std::unique_ptr<TGlyphShape> fCurrentGlyph;
    TDrawStyle fDrawStyle;
};

/// A text: the runs in order.
class TTextShape : public TShapeGroup {
public:
    /// Clones of the runs, the group's fields and the paragraph.
    TShape2D* Clone() const override;
    /// The group's, then the paragraph.
    void AssignTo(TShape2D& other) const override;
    /// `BeginText` (fill mode, paragraph), the runs, `EndText`.
    void Draw(TDrawingSink& sink) override;
    /// Filter byte 5 collects the text itself; otherwise the group's rule.
    void CollectSelected(bool inside, const TShapeSelectFilter& filter, TPointerList& list) override;
    /// When `descend`, `all` or the text is selected, the whole text is translated
    /// (`ApplyTransform` with flag 0).
    void MoveSelected(Vector2 offset, bool descend, bool all) override;
    /// Maps every glyph path; the fill-mode transform then collects `transform`; with `rebuild`
    /// the glyphs are built afresh at their layout positions through the collected transform.
    void ApplyTransform(const TDrawTransform& transform, bool rebuild) override;
    /// With `reverseNow` every path whose reversed flag is set is reversed; the direction is not
    /// looked at.
    void SetOrientation(uint8_t direction, bool reverseNow) override;
    /// Whether the text has runs.
    bool HasGlyphs() override;
    /// A new text with the first run's vertical character spacing set to `value` (`Rebuild`,
    /// flag 4); null when it already has that value or there is no run.
    TShape2D* RebuildAtSize(float value) override;
    int16_t GetKind() const override { return kShapeText; }

    // Building ----------------------------------------------------------------------------------
    /// Takes the fill mode and the paragraph; the pen goes to (left + indent, top).
    void BeginText(const TDrawFillMode& fillMode, const TDrawParagraph& paragraph);
    /// Appends a run in a copy of `textStyle` that takes the paragraph's left margin, indent and
    /// scale and the text's pen as its start, and makes it current.
    void BeginRun(const TTextStyle& textStyle, const TDrawStyle& drawStyle);
    /// The current run's `AddCharacter`; failure 1019 without one.
    void AddCharacter(const TDrawCharacter& character);
    /// The current run's `PlaceCharacter`; failure 1019 without one.
    void EndCharacter();
    /// The text's pen takes the run's; no current run. Failure 1019 without one.
    void EndRun();
    /// Settles the last line (unless it ended with a carriage return) and bakes a set fill-mode
    /// transform into the glyphs.
    void EndText();
    /// Moves the line that ends with `lastGlyph` of `run` for the paragraph's alignment and scale:
    /// left scales about the line's start, centre centres on the left edge, right ends there;
    /// justify and other values leave it.
    void JustifyLine(TTextLineShape& run, TGlyphShape* lastGlyph, float endX);
    /// Applies `transform` to `lastGlyph` and the glyphs before it back to the previous carriage
    /// return, crossing into earlier runs.
    void MoveLineBack(TTextLineShape& run, TGlyphShape* lastGlyph, const TDrawTransform& transform);

    // Content -----------------------------------------------------------------------------------
    /// Rebuilds the text with `text`'s characters, all in the first run's style.
    void SetString(const TString& text);
    /// The same, for callers that name it so.
    void SetText(const TString& text) { SetString(text); }
    /// Appends the codes of every glyph of every run, in order, to `text` (as far as it holds).
    void GetString(TString& text) const;
    /// The same, for callers that name it so.
    void GetPlainText(TString& text) const { GetString(text); }
    /// The first run's size; 72 without runs.
    float GetFirstSize() const;
    /// The first run's relative leading; 1.2 without runs.
    float GetFirstLeading() const;
    /// Copies the first run's text style into `style`; false without runs.
    bool GetFirstStyle(TTextStyle& style) const;
    /// A new text (owned by the caller) with the attributes `change` selects taken from
    /// `paragraph` and `style`. A failure on the way deletes the new text and passes on.
    TTextShape* Rebuild(const TDrawParagraph& paragraph, const TTextStyle& style, const TTextChange& change) const;
    /// The attributes common to the runs: the paragraph's values with flags 10 to 12; with runs
    /// flags 0 to 9 set where every run agrees with the first, and `style` the font list's entry
    /// of the first run's font number with the first run's size, style and spacing values.
    /// Without runs `style` is the default font's.
    void CommonStyle(TDrawParagraph& paragraph, TTextStyle& style, TTextChange& change) const;

    const TDrawParagraph& GetParagraph() const { return fParagraph; }
    Vector2 GetPen() const { return {fPenX, fPenY}; }
    TTextLineShape* GetRun(int32_t index) const { return static_cast<TTextLineShape*>(GetChild(index)); }

private:
    TTextLineShape& CurrentRun() const;

    TDrawParagraph fParagraph;
    TTextLineShape* fCurrentRun = nullptr;
    float fPenX = 0;
    float fPenY = 0;
};

/// Appends to `paths` the text's cubic copies (`CollectCubicCopies`): a compound glyph as one
/// group of cubic paths, every other glyph path as a cubic path (owned by the caller).
// NOTE: `flag` selects nothing.
void ConvertTextToPaths(TShapeGroup& text, TPointerList& paths, bool flag);
