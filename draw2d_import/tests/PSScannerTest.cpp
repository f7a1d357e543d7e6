// The PostScript scanner read over texts: objects of each kind, strings and their escapes,
// comments and their codes, words and their limits, arrays on the operand stack, the header
// searches, and the operator table's buckets.
#include "draw2d_import/PSScanner.h"

#include "controls/tests/ProgramResources.h"
#include "foundation/FailureAlert.h"
#include "foundation/TMemoryStream.h"
#include "foundation/tests/support/ExpectFailure.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace PSScannerTestFile {

namespace {

using Log = std::vector<std::string>;

/// Text bytes as they are, others as \xNN.
std::string Visible(const char* text) {
    // Reads up to the first zero byte, so a text with an embedded zero would be shown only up to
    // there.
    std::string shown;
    for (const char* c = text; *c; ++c) {
        // Where char is signed, bytes from 0x80 are negative and fail the first test; where it is
        // unsigned they fail the second. Both ways they end up escaped, as does 127.
        if (*c >= ' ' && *c < 127) {
            shown += *c;
        } else {
            char escaped[8];
            // The cast to an unsigned byte comes first because a negative char would otherwise
            // widen to ffffffff and not fit the buffer. The byte 0xFF gives \xff, 4 characters
            // plus the terminator.
            std::snprintf(escaped, sizeof escaped, "\\x%02x", unsigned(uint8_t(*c)));
            shown += escaped;
        }
    }
    return shown;
}

/// An object as "kind content code".
std::string Describe(const TPSObject& object) {
    // Starts at -1, so a kind that did not set its code would show up as "code -1". Code 0 means
    // no code and adds no suffix.
    int16_t code = -1;
    object.GetCode(code);
    const std::string suffix = code ? " code " + std::to_string(code) : "";
    // The first cast that succeeds decides the description, so the order matters as soon as one of
    // these kinds derives from another.
    if (auto* number = dynamic_cast<const TPSNumber*>(&object)) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", number->GetValue());
        return std::string("number ") + text + suffix;
    }
    if (auto* array = dynamic_cast<const TPSArray*>(&object)) {
        std::string text = "array(";
        // Elements are numbered from 1 to Count. Index 1 is the element that was on top of the
        // stack, so "[1 2 3]" is described as 3, 2, 1. Nested arrays are described by recursion.
        for (int32_t i = 1; i <= array->Count(); ++i) text += (i > 1 ? ", " : "") + Describe(*array->At(i));
        return text + ")" + suffix;
    }
    if (auto* string = dynamic_cast<const TPSString*>(&object)) return "string " + Visible(string->GetText()) + suffix;
    if (auto* name = dynamic_cast<const TPSLiteralName*>(&object)) return "name " + Visible(name->GetText()) + suffix;
    if (auto* word = dynamic_cast<const TPSOperator*>(&object)) return "operator " + Visible(word->GetText()) + suffix;
    if (auto* comment = dynamic_cast<const TPSComment*>(&object)) return "comment " + Visible(comment->GetText()) + suffix;
    if (object.IsMark()) return "mark" + suffix;
    return "object" + suffix;
}

/// Every object of the text: operands go onto a stack, code 2 closes an array there, other
/// objects are described as they come; then the stack from the bottom. A failure ends the log
/// with "failure <number>". A search runs first when given (its answer logged for two texts).
Log Scan(const std::string& text, const char* skipTo = nullptr, const char* orElse = nullptr) {
    std::string copy = text;
    TMemoryStream stream(copy.data(), int32_t(copy.size()), kStreamReadable);
    TPSScanner scanner(stream);
    TPSOperandStack stack;
    Log log;
    // The stack and the log live outside the lambda, so what was read before a failure is still
    // reported.
    const auto raised = CatchRaisedFailure([&] {
        if (skipTo && orElse) log.push_back(scanner.SkipToEither(skipTo, orElse) ? "first" : "second");
        else if (skipTo) scanner.SkipTo(skipTo);
        while (std::unique_ptr<TPSObject> object = scanner.NextObject()) {
            int16_t code = 0;
            object->GetCode(code);
            // Marks count as operands and are pushed like values; they wait on the stack until the
            // matching array end collects what lies above them.
            if (object->IsOperand()) stack.Push(std::move(object));
            else if (code == kPSArrayEndCode) stack.EndArray();
            else log.push_back(Describe(*object));
        }
    });
    // The stack bottom first.
    std::vector<std::unique_ptr<TPSObject>> operands;
    while (auto object = stack.Pop()) operands.push_back(std::move(object));
    // Popping gave the top first, so walking backwards restores the order of the text. These lines
    // come after all operators and comments: for "1 %%BeginSetup" the comment is logged before the
    // number.
    for (auto operand = operands.rbegin(); operand != operands.rend(); ++operand) log.push_back(Describe(**operand));
    if (raised) log.push_back("failure " + std::to_string(raised->Number()));
    return log;
}

TEST(TPSScanner, ReadsEachKindOfObject) {
    struct Case {
        std::string text;
        Log objects;
        const char* skipTo = nullptr;
        const char* orElse = nullptr;
    };
    // Longer than the 255 bytes a text can hold, to go past the limit of words and names. The
    // 255-byte word in the table is the longest that is accepted.
    const std::string longWord(300, 'w');
    const std::string longComment = "%" + std::string(300, 'x') + "\n";
    // A comment of 300 bytes keeps 255, and the other 45 are read as a word, whereas a word that
    // long fails with -7. Octal escapes take at most three digits and keep the low byte: \777 is
    // 511 and gives 0xFF, while \0411 is \041, an exclamation mark, followed by 1. An escaped n
    // becomes a carriage return, and b and f become spaces. For "1 ]" the number is missing from
    // the log because closing the array takes it off the stack before no mark is found. Searches
    // continue right behind the text they found.
    const Case kCases[] = {
        {"[1 2 3]", {"array(number 3, number 2, number 1)"}},
        {"[ ] [[1] 2]", {"array()", "array(number 2, array(number 1))"}},
        {"-1.5 .25 +4", {"number -1.5", "number 0.25", "number 4"}},
        {"(a(b)c)", {"string a(b)c"}},
        {"(\\101)", {"string A"}},
        {"(\\n)(\\r)(\\t)(\\b\\f)", {"string \\x0d", "string \\x0d", "string \\x09", "string   "}},
        {"(\\(\\)\\\\\\q) ()", {"string ()\\q", "string "}},
        {"(\\777) (\\0411)", {"string \\xff", "string !1"}},
        {"/name /a{b}", {"name name", "name a{b}"}},
        {"%%BoundingBox: 0 0 10 10\n", {"comment %BoundingBox: 0 0 10 10"}},
        {"%%Trailer\r\n%AI5_BeginLayer\n%%BeginSetup\n", {"comment %Trailer code 164", "comment AI5_BeginLayer code 159",
                                                         "comment %BeginSetup"}},
        {"%a\rb c\nz", {"comment a\\x0db c", "operator z"}},
        {longComment, {"comment " + std::string(255, 'x'), "operator " + std::string(45, 'x')}},
        {"m/x sp AI5_EndLayer-- jsp", {"operator m/x", "operator sp code 3", "operator AI5_EndLayer-- code 160",
                                       "operator jsp code 4"}},
        {"cf fc ps M", {"operator cf code 16", "operator fc code 55", "operator ps", "operator M code 20"}},
        {std::string(255, 'v'), {"operator " + std::string(255, 'v')}},
        {"1 ]", {"failure -39"}},
        {"]", {"failure -39"}},
        {longWord, {"failure -7"}},
        {"/" + longWord, {"failure -7"}},
        {"(abc", {"failure -39"}},
        {"(a\\", {"failure -39"}},
        {"(\\10", {"failure -39"}},
        {"-x", {"failure 17001"}},
        {"%!PS-Adobe-3.0\n%%BoundingBox:10 20 30 40\n", {"number 10", "number 20", "number 30", "number 40"},
         "%%BoundingBox:"},
        {"%!PS-Adobe-3.0 EPSF\n", {"operator EPSF"}, "%!PS-Adobe"},
        {"x %!PS-Adobe", {}, "%!PS-Adobe"},
        {"%!PS-Adobe-3.0\n%%Creator: x\n", {"failure -30009"}, "%%BoundingBox:"},
        {"%AI3_TileBox: 1 2 3 4\n%%BeginSetup\n", {"first", "comment %BeginSetup", "number 1", "number 2", "number 3", "number 4"},
         "%AI3_TileBox:", "%%BeginSetup"},
        {"%%BeginSetup\n%AI3_TileBox: 1\n", {"second", "comment AI3_TileBox: 1"}, "%AI3_TileBox:", "%%BeginSetup"},
        {"%%Title: x\n", {"failure -30009"}, "%AI3_TileBox:", "%%BeginSetup"},
    };
    for (const Case& c : kCases) EXPECT_EQ(c.objects, Scan(c.text, c.skipTo, c.orElse)) << c.text.substr(0, 40);
}

TEST(TPSScanner, ObjectKindsAnswerTheirOperations) {
    struct Case {
        std::unique_ptr<TPSObject> object;
        int16_t code;
        bool mark, operand, string;
        int16_t type;
    };
    // The operator and the comment get their codes from the text they are constructed with. A
    // comment's text lacks its leading percent sign, so "%Trailer" stands for the line %%Trailer.
    Case cases[8] = {
        {std::make_unique<TPSNumber>(1), 0, false, true, false, kPSNumberType},
        {std::make_unique<TPSArray>(), 0, false, true, false, kPSArrayType},
        {std::make_unique<TPSString>(), 0, false, true, true, kPSStringType},
        {std::make_unique<TPSLiteralName>(), 0, false, true, false, kPSNameType},
        {std::make_unique<TPSMark>(), 0, true, true, false, kPSOtherType},
        {std::make_unique<TPSArrayEnd>(), 2, false, false, false, kPSOtherType},
        {std::make_unique<TPSOperator>("gsave"), 132, false, false, false, kPSOtherType},
        {std::make_unique<TPSComment>("%Trailer"), 164, false, false, false, kPSOtherType},
    };
    for (const Case& c : cases) {
        int16_t code = -1;
        // Starts at a code that no case expects, so an object that left the variable alone would
        // fail the comparison.
        c.object->GetCode(code);
        // Names the failing object by its position in the table, taken from its address. This
        // works because the loop variable is a reference into the array.
        const std::string what = "object " + std::to_string(&c - cases);
        EXPECT_EQ(c.code, code) << what;
        EXPECT_EQ(c.mark, c.object->IsMark()) << what;
        EXPECT_EQ(c.operand, c.object->IsOperand()) << what;
        EXPECT_EQ(c.string, c.object->IsString()) << what;
        EXPECT_EQ(c.type, c.object->GetType()) << what;
    }
}

TEST(TPSScanner, TheTextOfAnEmptyTextObjectFails) {
    TPSString string;
    EXPECT_FAILURE(string.GetText(), -1);
    TPSLiteralName name;
    EXPECT_FAILURE(name.GetText(), -1);
    // Two bytes appended one by one must come back as one terminated text.
    string.AppendByte('a');
    string.AppendByte('b');
    EXPECT_STREQ("ab", string.GetText());
    // Setting an empty text makes the object readable although the text has no characters. This is
    // what lets the scanner deliver "()" as an empty string.
    name.SetText("");
    EXPECT_STREQ("", name.GetText()) << "an empty text is not an empty array";
}

TEST(TPSScanner, ItsFailuresHaveAlertTexts) {
    TProgramResources resources;
    // The cast gives the literal the type of the two constants; a braced list in a range-for must
    // have a single element type.
    for (int16_t number : {kPSEarlyEnd, kPSHeaderNotFound, int16_t(-7)}) {
        for (int16_t list : {128, 129}) {
            // The error ranges and the string list share an id: the range found for a number gives
            // the index of its text in the list of the same id, 128 or 129.
            KResourceRef ranges = GetResource('RERR', list);
            ASSERT_TRUE(ranges) << list;
            const std::optional<int16_t> index =
                FindErrorTextIndex({ranges->GetData(), size_t(ranges->GetSize())}, number);
            ASSERT_TRUE(index.has_value()) << number << " in " << list;
            TString255 text;
            GetIndexedString(text, list, *index);
            EXPECT_NE(0, text.GetByteLength()) << number << " in " << list;
        }
    }
}

TEST(TPSOperandStack, ArraysNestAtMost32Deep) {
    // Arrays `depth` deep, each holding the one inside it; the innermost holds a number.
    auto nested = [](int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i) text += "[ ";
        text += "7 ";
        for (int i = 0; i < depth; ++i) text += "] ";
        return text;
    };
    struct Case {
        int depth;
        const char* last; // the last line logged
    };
    // A crafted file nesting 200000 arrays exhausted the stack when they were freed.
    const Case kCases[] = {
        {1, "array(number 7)"}, {32, "array(array(array("}, {33, "failure -39"}, {200000, "failure -39"}};
    for (const Case& c : kCases) {
        const Log log = Scan(nested(c.depth));
        ASSERT_FALSE(log.empty()) << c.depth;
        // Compares only the start of the line, so that the 32 nested arrays need not be written
        // out; `find` answers 0 only for a match at the beginning.
        EXPECT_EQ(0u, log.back().find(c.last)) << c.depth;
        // When all arrays close, a single operand is left on the stack, so anything beyond one
        // line would be a leftover mark or value.
        if (c.depth <= 32) EXPECT_EQ(1u, log.size()) << c.depth;
    }
}

TEST(TPSOperandStack, PopsTheTopAndAnswersNoneWhenEmpty) {
    TPSOperandStack stack;
    // An empty stack answers null instead of failing, which `Scan` relies on to end its loop of
    // pops.
    EXPECT_EQ(nullptr, stack.Pop());
    EXPECT_EQ(nullptr, stack.Top());
    stack.Push(std::make_unique<TPSNumber>(1));
    stack.Push(std::make_unique<TPSNumber>(2));
    auto top = stack.Pop();
    ASSERT_NE(nullptr, top);
    EXPECT_EQ(2, static_cast<TPSNumber&>(*top).GetValue());
    EXPECT_EQ(1, stack.Count());
}

TEST(LookupAIOperator, TellsApartNamesThatShareABucket) {
    struct Case {
        const char* name;
        int16_t code;
    };
    // "cf" and "fc", "*u", "o0" and "TK", "c" and "AI5_EndGradient" each share a bucket; "ps"
    // shares the bucket of "sp" and is no operator.
    const Case kCases[] = {{"cf", 16},  {"fc", 55},  {"*u", 38},         {"o0", 71}, {"TK", 97}, {"c", 6},
                           {"AI5_EndGradient", 158}, {"sp", 3}, {"ps", 0}, {"", 0},     {"S ", 0},  {"%Trailer", 164}};
    // Confirms that the names really collide. Should the hash change, the lookups below could
    // still pass without testing a shared bucket, and these lines would show it.
    EXPECT_EQ(AIOperatorHash("cf"), AIOperatorHash("fc"));
    EXPECT_EQ(AIOperatorHash("*u"), AIOperatorHash("TK"));
    EXPECT_EQ(AIOperatorHash("c"), AIOperatorHash("AI5_EndGradient"));
    EXPECT_EQ(AIOperatorHash("sp"), AIOperatorHash("ps"));
    // A lookup must compare the whole name after finding the bucket: "ps" lands in the bucket of
    // "sp" and "S " has a trailing space, and both must answer 0, the code for no operator.
    for (const Case& c : kCases) EXPECT_EQ(c.code, LookupAIOperator(c.name)) << c.name;
}

} // namespace
} // namespace PSScannerTestFile
