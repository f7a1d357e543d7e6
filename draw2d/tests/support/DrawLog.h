// A drawing sink for tests that logs every call with its arguments as one line of text, so that a
// test compares what a producer emitted. `TLogging<Base>` logs and then hands the call on to
// `Base` (a collector's own behaviour keeps working); `TLogSink` is the plain logging sink.
//
// Numbers are written in their shortest exact form ("0.4477152"), points as "x,y", a transform as
// "[a b c d tx ty]" when set ("[tx ty]" for a translation), colours by `WriteColorText`, paint
// references and definitions by name.
#pragma once

#include "draw2d/TDrawBounds.h"
#include "draw2d/TDrawFillMode.h"
#include "draw2d/TDrawGradient.h"
#include "draw2d/TDrawLayer.h"
#include "draw2d/TDrawPattern.h"
#include "draw2d/TDrawStyle.h"
#include "draw2d/TDrawingSink.h"

#include "foundation/TColor.h"
#include "foundation/TMemoryStream.h"

#include <cctype>
#include <charconv>
#include <sstream>
#include <string>
#include <vector>

namespace drawlog {

// Without a precision, to_chars gives the shortest text that reads back as the same float, so
// equal lines mean equal values. It writes no terminating zero, so the length comes from
// result.ptr.
inline std::string Number(float value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

inline std::string Point(const Vector2& p) {
    return Number(p.x) + "," + Number(p.y);
}

// The stream starts empty and grows as the text is written. Its offset afterwards is the length of
// the text, so no terminating zero is needed.
inline std::string Color(const TColor& color) {
    TMemoryStream out(TMemoryStream::Growing::Yes, 0);
    WriteColorText(out, color);
    return std::string(reinterpret_cast<const char*>(out.GetStart()), static_cast<size_t>(out.Offset()));
}

// The result brings its own leading space and is empty for an unset transform, so callers can
// append it unconditionally. The four matrix numbers appear only when isRo is set: an offset of
// (5, 6) alone gives " [5 6]".
inline std::string Transform(const TDrawTransform& t) {
    if (!t.isTr) return "";
    std::string text = " [";
    if (t.isRo) text += Number(t.a) + " " + Number(t.b) + " " + Number(t.c) + " " + Number(t.d) + " ";
    return text + Number(t.tx) + " " + Number(t.ty) + "]";
}

// Each part starts with a space and appears only when its flag or name is set, in the fixed order
// fill, stroke, gradient, pattern. A style with none of them adds nothing to the line.
inline std::string Style(const TDrawStyle& style) {
    std::string text;
    if (style.hasFill) text += " fill " + Color(style.fillColor);
    if (style.hasStroke) text += " stroke " + Color(style.strokeColor) + " " + Number(style.width);
    if (style.NamesGradient()) text += std::string(" gradient ") + style.gradient.name.GetText();
    if (style.NamesPattern()) text += std::string(" pattern ") + style.pattern.name.GetText();
    return text;
}

// The type is written even when it is 0, the mode only when it is not. A type 3 group moved by (5,
// 6) with a plain style gives " type 3 [5 6]".
inline std::string FillMode(const TDrawFillMode& mode) {
    std::string text = " type " + std::to_string(mode.type);
    if (mode.mode != 0) text += " mode " + std::to_string(mode.mode);
    return text + Transform(mode.transform) + Style(mode.style);
}

/// The numbers of a logged call, in order, up to its first word that is no number
/// ("BeginPath 1,2 fill RGB(...)" gives 1, 2).
inline std::vector<float> NumbersOf(const std::string& line) {
    // The first word is the operation name and is read past before any number is looked for.
    std::istringstream in(line);
    std::string word;
    in >> word;
    std::vector<float> numbers;
    while (in >> word) {
        // Only the first character decides, which is enough for what Number writes for finite
        // values. A word such as "type" or "[5" ends the list, so "BeginGroup type 3" gives no
        // numbers at all.
        if (!std::isdigit(static_cast<unsigned char>(word[0])) && word[0] != '-') break;
        std::istringstream pair(word);
        // A point is one word, so it is split at its comma: "2,-3" gives 2 and then -3. A word
        // without a comma gives a single number.
        for (std::string number; std::getline(pair, number, ',');) numbers.push_back(std::stof(number));
    }
    return numbers;
}

/// The operation name of a logged call.
inline std::string NameOf(const std::string& line) {
    // A line without arguments has no space; find then returns npos and substr yields the whole
    // line, as for "EndPath".
    return line.substr(0, line.find(' '));
}

} // namespace drawlog

// Base must declare each overridden call as virtual. The overrides name Base explicitly when they
// forward, since a plain call would come back to the override and recurse. They log before
// forwarding, so any calls Base makes on this same object follow the line that caused them.
// EndHitTest, DevicePointToUser and UserPointToDevice log afterwards, because their lines hold
// results.
template <class Base>
class TLogging : public Base {
public:
    using Base::Base;

    /// One line per call, in call order.
    std::vector<std::string> log;

    /// The lines that begin with `name` (an operation name, or a longer prefix).
    std::vector<std::string> Lines(const std::string& name) const {
        // This is a plain prefix test, so "BeginText" also picks up "BeginTextRun" lines;
        // "BeginText " with a trailing space picks only the former. A line shorter than the name
        // compares unequal.
        std::vector<std::string> lines;
        for (const std::string& line : log)
            if (line.compare(0, name.size(), name) == 0) lines.push_back(line);
        return lines;
    }

    bool SupportsPaint(int32_t kind) override {
        // Only the question is logged; the answer is Base's and goes to the caller alone.
        log.push_back("SupportsPaint " + std::to_string(kind));
        return Base::SupportsPaint(kind);
    }
    void SetPageBounds(const Vector2& a, const Vector2& b) override {
        log.push_back("SetPageBounds " + drawlog::Point(a) + " " + drawlog::Point(b));
        Base::SetPageBounds(a, b);
    }
    void BeginPicture(const TDrawBounds& bounds) override {
        // The corners are written horizontal first, the minimum before the maximum. The transform
        // follows only when it is set.
        log.push_back("BeginPicture " + drawlog::Number(bounds.minH) + "," + drawlog::Number(bounds.minV) +
                      " " + drawlog::Number(bounds.maxH) + "," + drawlog::Number(bounds.maxV) +
                      drawlog::Transform(bounds.transform));
        Base::BeginPicture(bounds);
    }
    void BeginGroup(const TDrawFillMode& mode) override {
        log.push_back("BeginGroup" + drawlog::FillMode(mode));
        Base::BeginGroup(mode);
    }
    void BeginText(const TDrawFillMode& mode, const TDrawParagraph& paragraph) override {
        // The paragraph is passed on but not logged, so two calls that differ only there give the
        // same line.
        log.push_back("BeginText" + drawlog::FillMode(mode));
        Base::BeginText(mode, paragraph);
    }
    void BeginPath(const Vector2& p, const TDrawStyle& style) override {
        log.push_back("BeginPath " + drawlog::Point(p) + drawlog::Style(style));
        Base::BeginPath(p, style);
    }
    void LineTo(const Vector2& p) override {
        log.push_back("LineTo " + drawlog::Point(p));
        Base::LineTo(p);
    }
    void QuadTo(const Vector2& c, const Vector2& p) override {
        // The control point comes before the end point, as in the arguments; CurveTo likewise puts
        // its end point last.
        log.push_back("QuadTo " + drawlog::Point(c) + " " + drawlog::Point(p));
        Base::QuadTo(c, p);
    }
    void CurveTo(const Vector2& c1, const Vector2& c2, const Vector2& p) override {
        log.push_back("CurveTo " + drawlog::Point(c1) + " " + drawlog::Point(c2) + " " + drawlog::Point(p));
        Base::CurveTo(c1, c2, p);
    }
    void EndPath() override {
        log.push_back("EndPath");
        Base::EndPath();
    }
    void DrawHandle(const Vector2& p, int16_t kind) override {
        log.push_back("DrawHandle " + drawlog::Point(p) + " " + std::to_string(kind));
        Base::DrawHandle(p, kind);
    }
    void DrawFeedbackLine(const Vector2& a, const Vector2& b) override {
        log.push_back("DrawFeedbackLine " + drawlog::Point(a) + " " + drawlog::Point(b));
        Base::DrawFeedbackLine(a, b);
    }
    void DrawTick(const Vector2& p, const Vector2& direction, uint8_t small) override {
        // The uint8_t is promoted to int by to_string, so it appears as digits and not as a
        // character.
        log.push_back("DrawTick " + drawlog::Point(p) + " " + drawlog::Point(direction) + " " +
                      std::to_string(small));
        Base::DrawTick(p, direction, small);
    }
    void BeginTextRun(const TTextStyle& text, const TDrawStyle& style) override {
        // Only the drawing style is logged; the text style is passed on without leaving a trace in
        // the line.
        log.push_back("BeginTextRun" + drawlog::Style(style));
        Base::BeginTextRun(text, style);
    }
    void AddCharacter(const TDrawCharacter& character) override {
        // The line marks the call alone, so a test can count characters but not tell them apart.
        log.push_back("AddCharacter");
        Base::AddCharacter(character);
    }
    void EndCharacter() override {
        log.push_back("EndCharacter");
        Base::EndCharacter();
    }
    void EndTextRun() override {
        log.push_back("EndTextRun");
        Base::EndTextRun();
    }
    void DrawFeedbackCircle(const Vector2& centre, float radius) override {
        log.push_back("DrawFeedbackCircle " + drawlog::Point(centre) + " " + drawlog::Number(radius));
        Base::DrawFeedbackCircle(centre, radius);
    }
    void ReservedA() override {
        log.push_back("ReservedA");
        Base::ReservedA();
    }
    void EndText() override {
        log.push_back("EndText");
        Base::EndText();
    }
    void EndGroup() override {
        log.push_back("EndGroup");
        Base::EndGroup();
    }
    void EndPicture() override {
        log.push_back("EndPicture");
        Base::EndPicture();
    }
    void BeginHitTest(int16_t h, int16_t v) override {
        log.push_back("BeginHitTest " + std::to_string(h) + "," + std::to_string(v));
        Base::BeginHitTest(h, v);
    }
    bool EndHitTest() override {
        // Base has to run first, as the line records its result: "EndHitTest 1" for a hit.
        const bool hit = Base::EndHitTest();
        log.push_back(std::string("EndHitTest ") + (hit ? "1" : "0"));
        return hit;
    }
    void DevicePointToUser(Vector2& user, int16_t h, int16_t v) override {
        // The user point is an output that Base fills in, so it can be logged only after the call.
        // The line gives the device point, then the result.
        Base::DevicePointToUser(user, h, v);
        log.push_back("DevicePointToUser " + std::to_string(h) + "," + std::to_string(v) + " " +
                      drawlog::Point(user));
    }
    void UserPointToDevice(int16_t& h, int16_t& v, const Vector2& user) override {
        // Here h and v are the outputs; the line again puts the input first and the result after
        // it.
        Base::UserPointToDevice(h, v, user);
        log.push_back("UserPointToDevice " + drawlog::Point(user) + " " + std::to_string(h) + "," +
                      std::to_string(v));
    }
    void ReservedB(void* pointer) override {
        // The pointer is left out of the line: an address may differ between runs and would spoil
        // comparisons.
        log.push_back("ReservedB");
        Base::ReservedB(pointer);
    }
    void BeginGradient(const TDrawGradient& gradient) override {
        // Name and type identify the gradient here; its stops follow as lines of their own.
        log.push_back(std::string("BeginGradient ") + gradient.name.GetText() + " type " +
                      std::to_string(gradient.type));
        Base::BeginGradient(gradient);
    }
    void AddGradientStop(const TDrawGradientStop& stop) override {
        // Only the colour of the stop is logged.
        log.push_back("AddGradientStop " + drawlog::Color(stop.color));
        Base::AddGradientStop(stop);
    }
    void EndGradient() override {
        log.push_back("EndGradient");
        Base::EndGradient();
    }
    void BeginPattern(const TDrawPattern& pattern) override {
        // The pattern's bounds follow its name, the min corner before the max corner.
        log.push_back(std::string("BeginPattern ") + pattern.name.GetText() + " " +
                      drawlog::Point(pattern.min) + " " + drawlog::Point(pattern.max));
        Base::BeginPattern(pattern);
    }
    void EndPattern() override {
        log.push_back("EndPattern");
        Base::EndPattern();
    }
    void BeginLayer(const TDrawLayer& layer) override {
        // The layer's name is the only one of its fields in the line.
        log.push_back(std::string("BeginLayer ") + layer.name.GetText());
        Base::BeginLayer(layer);
    }
    void EndLayer() override {
        log.push_back("EndLayer");
        Base::EndLayer();
    }
};

/// A sink that only logs.
using TLogSink = TLogging<TDrawingSink>;
