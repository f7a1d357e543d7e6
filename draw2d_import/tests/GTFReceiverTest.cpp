// Token streams replayed through the exported token functions into a receiver: nodes opened and
// closed, header objects, documents, failures, references, pieces and the sizes of delivered
// data; every node is freed with the receiver (ASan).
#include "draw2d_import/TFilterRegistry.h"

#include "draw2d_import/tests/support/GTFStreamSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GTFReceiverTestFile {

namespace {

using TReceiver = gtf_test::TStreamReceiver<>;

// The log of a finished document with nothing to draw: the picture's frame alone. An empty log is
// a different outcome and means that no document was drawn at all.
const std::vector<std::string> kPicture = {"BeginPicture 0,0 0,0", "EndPicture"};

// Each case replays its script into a fresh receiver, then compares the document, the current
// node, the open count and the log. A header object takes up an end token of its own: after a
// document, a pen and a header are begun and one end follows, two nodes are still open and the pen
// is current again. Drawing waits for the finish line, so scripts without it expect an empty log.
TEST(GTFReceiver, BuildsTheTreeFromAStreamAsItsObjectsOpenAndClose) {
    struct Case {
        const char* what;
        const char* script;
        int16_t failure;          // 1: none
        const char* document;     // the document's name; null: none
        const char* current;      // the current node's name; null: none
        // Nodes still open after the last line of the script. A header object is not counted once
        // its end has come, which is why the pen case expects 2 and not 1 or 3.
        size_t open;
        std::vector<std::string> drawn;
    };
    // A document counts as the document wherever it closes: inside a group it is still found, and
    // a second one takes the place of the first. Data before any node is dropped without a
    // failure, so "lost" appears nowhere and the later document has an empty name. The shape in
    // the group case has no geometry, so the group's own pair of lines is all that appears between
    // the picture's. An unlisted class and an end with nothing open both fail with -1.
    const Case kCases[] = {
        {"a header object at the top",
         "begin 0x10001 0x47544631\nend\nbegin 0x01000000 1\ntext 263 doc\nend\nfinish\n", 1, "doc", nullptr, 0, kPicture},
        {"a header object inside an open pen",
         "begin 0x01000000 1\ntext 263 doc\nbegin 0x04000000 2\ntext 263 pen\nbegin 0x10001 0\nend\ntext 264 still\nend\nend\n",
         1, "doc", nullptr, 0, {}},
        {"a header object inside an open group",
         "begin 0x01000000 1\nbegin 0x08040100 2\nbegin 0x08040000 3\ntext 263 group\nbegin 0x10000 0\nend\n"
         "begin 0x08000000 4\nend\nend\nend\nend\nfinish\n",
         1, "", nullptr, 0,
         {"BeginPicture 0,0 0,0", "BeginGroup type 0 stroke RGB(0,0,0) 0", "EndGroup", "EndPicture"}},
        {"the header's end inside an open pen leaves the pen current",
         "begin 0x01000000 1\nbegin 0x04000000 2\ntext 263 pen\nbegin 0x10001 0\nend\n", 1, "", "pen", 2, {}},
        {"a document closed inside a group stays the document",
         "begin 0x08040000 1\nbegin 0x01000000 2\ntext 263 inner\nend\nend\nfinish\n", 1, "inner", nullptr, 0, kPicture},
        {"a second document becomes the document",
         "begin 0x01000000 1\ntext 263 first\nend\nbegin 0x01000000 2\ntext 263 second\nend\nfinish\n", 1, "second",
         nullptr, 0, kPicture},
        {"a finish with no document draws nothing", "begin 0x04000000 1\nend\nfinish\n", 1, nullptr, nullptr, 0, {}},
        {"a pen closed inside a shape is deleted",
         "begin 0x01000000 1\nbegin 0x08000000 2\nbegin 0x04000000 3\nend\nend\nend\n", 1, "", nullptr, 0, {}},
        {"a class between the header's and the nodes'", "begin 0x20000 1\n", -1, nullptr, nullptr, 0, {}},
        {"a class the table does not list", "begin 0x09000000 1\n", -1, nullptr, nullptr, 0, {}},
        {"an end with nothing open", "end\n", -1, nullptr, nullptr, 0, {}},
        {"a text of 300 bytes", nullptr, -7, nullptr, nullptr, 0, {}},
        {"data before any node", "text 263 lost\nword 273 5\nbegin 0x01000000 1\nend\n", 1, "", nullptr, 0, {}},
    };
    for (const Case& c : kCases) {
        TReceiver receiver;
        // A null script stands for a text of 300 bytes, built here. That is more than a TString255
        // can hold, and the replay ends with -7 instead of cutting the name short.
        std::string script = c.script ? c.script : "begin 0x01000000 1\ntext 263 " + std::string(300, 't') + "\n";
        EXPECT_EQ(c.failure, receiver.Replay(script)) << c.what;
        // A failed replay stops partway through its script, so the tree and the log are compared
        // only for cases that ran to the end.
        if (c.failure != 1) continue;
        const TGTFNode* document = receiver.filter.GetDocument();
        // Name answers "(none)" for a null node and an empty string for a node without a name.
        // Null and "" in the table are therefore different expectations: no document, or one that
        // was never named.
        EXPECT_EQ(c.document ? c.document : "(none)", receiver.Name(document)) << c.what;
        EXPECT_EQ(c.current ? c.current : "(none)", receiver.Name(receiver.filter.GetCurrent())) << c.what;
        EXPECT_EQ(c.open, receiver.filter.GetOpenCount()) << c.what;
        EXPECT_EQ(c.drawn, receiver.sink.log) << c.what;
    }
}

// The limit counts open nodes of all kinds, not groups alone. With 254 groups the document and the
// container bring the count to 256, which passes; one group more makes 257 and the replay fails
// with -1. The case of 30000 must fail in the same way, without deep recursion first exhausting
// the stack.
TEST(GTFReceiver, ObjectsNestOnlyToABoundedDepth) {
    // A document, a container and `groups` groups one inside the other, closed and drawn.
    auto nested = [](int groups) {
        std::string script = "begin 0x01000000 1\nbegin 0x08040100 2\n";
        for (int i = 0; i < groups; ++i) script += "begin 0x08040000 3\n";
        // The two extra ends close the container and the document, which were opened before the
        // groups.
        for (int i = 0; i < groups + 2; ++i) script += "end\n";
        return script + "finish\n";
    };
    struct Case {
        const char* what;
        int groups;
        int16_t failure; // 1: none
    };
    const Case kCases[] = {
        {"256 objects open", 254, 1},
        {"257 objects open", 255, -1},
        {"a hostile depth", 30000, -1},
    };
    for (const Case& c : kCases) {
        TReceiver receiver;
        EXPECT_EQ(c.failure, receiver.Replay(nested(c.groups))) << c.what;
        if (c.failure != 1) continue;
        // Each group logs a begin and an end, and the picture adds its own pair; the container
        // logs nothing. For 254 groups that is 2 * 254 + 2 = 510 lines.
        EXPECT_EQ(size_t(2 * c.groups + 2), receiver.sink.log.size()) << c.what;
    }
}

// The script closes a header object, a pen and a shape inside one group, and the group must keep
// just the shape. The header's end is the risky step: it closes an object while the group is still
// the current node, so a receiver that added the current node to its parent there would make the
// group its own child.
TEST(GTFReceiver, AGroupNeverHoldsItselfAndTakesOnlyDrawables) {
    TReceiver receiver;
    ASSERT_EQ(1, receiver.Replay("begin 0x01000000 1\nbegin 0x08040100 2\nbegin 0x08040000 3\nbegin 0x10001 0\nend\n"
                                 "begin 0x04000000 4\nend\nbegin 0x08000000 5\nend\nend\nend\nend\n"));
    // The static casts down the tree rely on the classes in the script: 0x01000000 makes the
    // document, 0x08040100 the container and 0x08040000 the group. The sizes are asserted before
    // an element is read, since indexing an empty vector is undefined.
    const auto& document = *static_cast<const TGTFDocument*>(receiver.filter.GetDocument());
    ASSERT_EQ(1u, document.GetTopLevel().size());
    const auto& container = static_cast<const TGTFGroup&>(*document.GetTopLevel()[0]);
    ASSERT_EQ(1u, container.GetChildren().size());
    const auto& group = static_cast<const TGTFGroup&>(*container.GetChildren()[0]);
    ASSERT_EQ(1u, group.GetChildren().size()) << "the shape only: not the pen, not the group itself";
    EXPECT_EQ(0x08000000u, group.GetChildren()[0]->GetClassId());
    // A pen closed inside a group does not become a resource of the document either; it belongs to
    // nobody once it is closed.
    EXPECT_TRUE(document.GetResources().empty());
}

// Resources are kept in the order they close, and duplicate tags are allowed: the pen and the font
// both have tag 7. A lookup answers the first match, so 7 finds the pen. The gradient with tag 0
// is stored too, but a lookup of 0 answers null, because 0 means untagged.
TEST(GTFReceiver, TheDocumentKeepsResourcesAndReferencesFindTheFirstOfATag) {
    TReceiver receiver;
    ASSERT_EQ(1, receiver.Replay("begin 0x01000000 1\n"
                                 "begin 0x04000000 7\ntext 263 first pen\nend\n"
                                 "begin 0x06000000 7\ntext 263 font\nend\n"
                                 "begin 0x05000000 9\nend\n"
                                 "begin 0x05020000 0\nend\n"
                                 "begin 0x05020000 12\nend\n"
                                 "end\n"));
    const auto& document = *static_cast<const TGTFDocument*>(receiver.filter.GetDocument());
    // This must be an assertion that stops the test, because elements 0 and 3 are read below.
    ASSERT_EQ(5u, document.GetResources().size());
    for (const auto& resource : document.GetResources()) EXPECT_TRUE(resource->IsOwnedByDocument());
    EXPECT_EQ("first pen", receiver.Name(document.FindResource(7)));
    EXPECT_EQ(nullptr, document.FindResource(0));
    EXPECT_EQ(nullptr, document.FindResource(-7));
    EXPECT_EQ(nullptr, document.FindResource(8));
    EXPECT_EQ("9", receiver.Name(document.FindResource(9))) << "a fill's tag names it";
    EXPECT_EQ("12", receiver.Name(document.FindResource(12))) << "a gradient's tag replaces its counter name";
    // Index 3 is the fourth resource closed, the gradient begun with tag 0. Its name has to be a
    // number, or stoi throws and the test fails.
    const std::string counted = receiver.Name(document.GetResources()[3].get());
    EXPECT_GE(std::stoi(counted), 1000) << "an untagged gradient is named by the counter";
    // Widths are 16.16 fixed point, so -65536 is -1.0. A new resource pen has this negative width
    // until a width token arrives.
    EXPECT_EQ(-65536, static_cast<const TGTFPen&>(*document.GetResources()[0]).GetWidth()) << "no stroke";
}

// The low digits of the class ids show which bits select a node: 0x0501ABCD still makes a pattern
// fill, whereas for texts and groups the third byte matters too, as in 0x080101FF against
// 0x080102FF. The typeid checks ask for the exact class, so a derived node in place of its base
// fails; dynamic_cast would accept it.
TEST(GTFReceiver, ClassesMakeTheirNodes) {
    struct Case {
        uint32_t classId;
        bool (*is)(const TGTFNode&);
    };
    const Case kCases[] = {
        {0x01000000, [](const TGTFNode& n) { return dynamic_cast<const TGTFDocument*>(&n) != nullptr; }},
        {0x02000000, [](const TGTFNode& n) { return dynamic_cast<const TGTFRecordList*>(&n) != nullptr; }},
        {0x03000000, [](const TGTFNode& n) { return dynamic_cast<const TGTFDualRecordList*>(&n) != nullptr; }},
        {0x04000000, [](const TGTFNode& n) { return dynamic_cast<const TGTFPen*>(&n) != nullptr; }},
        {0x0500ABCD, [](const TGTFNode& n) { return typeid(n) == typeid(TGTFFill); }},
        {0x0501ABCD, [](const TGTFNode& n) { return typeid(n) == typeid(TGTFPatternFill); }},
        {0x0502ABCD, [](const TGTFNode& n) { return typeid(n) == typeid(TGTFGradientFill); }},
        {0x06000000, [](const TGTFNode& n) { return typeid(n) == typeid(TGTFFont); }},
        {0x07001234, [](const TGTFNode& n) { return typeid(n) == typeid(TGTFCharStyle); }},
        {0x07011234, [](const TGTFNode& n) { return typeid(n) == typeid(TGTFCharStyleEx); }},
        {0x080012FF, [](const TGTFNode& n) { return typeid(n) == typeid(TGTFShape); }},
        {0x080100FF, [](const TGTFNode& n) { return typeid(n) == typeid(TGTFText); }},
        {0x080101FF, [](const TGTFNode& n) { return typeid(n) == typeid(TGTFTextEx); }},
        {0x080102FF, [](const TGTFNode& n) { return typeid(n) == typeid(TGTFText); }},
        {0x0802FFFF, [](const TGTFNode& n) { return typeid(n) == typeid(TGTFShapeWithRecord); }},
        {0x0803FFFF, [](const TGTFNode& n) { return typeid(n) == typeid(TGTFShapeWithData); }},
        {0x080400FF, [](const TGTFNode& n) { return typeid(n) == typeid(TGTFGroup); }},
        {0x080401FF, [](const TGTFNode& n) { return typeid(n) == typeid(TGTFContainer); }},
        {0x080402FF, [](const TGTFNode& n) { return typeid(n) == typeid(TGTFLayer); }},
        {0x080403FF, [](const TGTFNode& n) { return typeid(n) == typeid(TGTFGroup); }},
    };
    for (const Case& c : kCases) {
        // Tag and flags have different values, so exchanging the two arguments would show in the
        // checks below.
        std::unique_ptr<TGTFNode> node = NewGTFNode(c.classId, 5, 0x0102);
        ASSERT_NE(nullptr, node) << std::hex << c.classId;
        EXPECT_TRUE(c.is(*node)) << std::hex << c.classId;
        // The node keeps the whole id it was made with, including the low bits that played no part
        // in choosing its class.
        EXPECT_EQ(c.classId, node->GetClassId());
        EXPECT_EQ(5, node->GetTag());
        EXPECT_EQ(0x0102, node->GetFlags());
    }
    // These ids step just past listed ones, such as 0x08010300 after 0x080102FF and 0x08040400
    // after 0x080403FF. They must fail with -1 instead of falling back to a neighbouring class.
    for (uint32_t unlisted : {0x00000000u, 0x05030000u, 0x07020000u, 0x08010300u, 0x08040400u, 0x08050000u, 0x09000000u}) {
        SCOPED_TRACE(unlisted);
        EXPECT_FAILURE(NewGTFNode(unlisted, 1, 0), -1);
    }
}

// Delivery -----------------------------------------------------------------------------------------

TEST(GTFReceiver, DeliversEachTokenWithItsCountAndTheBytesTheHostKnows) {
    // A case runs its tokens with a pen open and reads back two strings: token 263 sets the first,
    // the name, and token 264 the second. An empty expectation means that nothing was delivered to
    // that string.
    struct Case {
        const char* what;
        const char* tokens;   // after a document and a pen are opened
        const char* name;     // the pen's name afterwards
        const char* second;   // its second string
    };
    // Counts and values are little-endian. In 0200414243 the count is 2, so A and B are taken and
    // C is ignored. In 040041420043 the count is 4, but the third of those bytes is zero and the
    // text ends as AB. The word 0x4241 lies in memory as 41 42 and counts as one element, hence
    // "A". For pieces the numbers are token, buffer size and count: 4 and 6 claim more than the
    // buffer holds, so nothing is delivered, yet the replay does not fail.
    const Case kCases[] = {
        {"a length-prefixed text uses its own count", "text 263 abc", "abc", ""},
        {"the count ends the text before the record's end", "bytes 263 0200414243", "AB", ""},
        {"a text in pieces", "pieces 263 0 5 hello world", "hello", ""},
        {"a text in pieces of its own size", "pieces 264 8 8 abcdefgh", "", "abcdefgh"},
        {"a count beyond the piece buffer is refused", "pieces 263 4 6 abcdef", "", ""},
        {"a text ends at its first NUL", "bytes 263 040041420043", "AB", ""},
        {"a word and a double word deliver one element", "word 263 0x4241\ndword 264 0x44434241", "A", "A"},
        {"ending pieces never begun delivers nothing", "endonly 3\ntext 264 kept", "", "kept"},
        {"dropped pieces deliver nothing", "abort\nendonly 2", "", ""},
    };
    for (const Case& c : kCases) {
        TReceiver receiver;
        // Both nodes are left open, so the pen is still the current node when it is read below.
        ASSERT_EQ(1, receiver.Replay(std::string("begin 0x01000000 1\nbegin 0x04000000 2\n") + c.tokens + "\n"))
            << c.what;
        const TGTFNode* pen = receiver.filter.GetCurrent();
        ASSERT_NE(nullptr, pen) << c.what;
        EXPECT_EQ(c.name, receiver.Name(pen)) << c.what;
        TString255 second;
        pen->GetSecondString(second);
        EXPECT_STREQ(c.second, second.GetText()) << c.what;
    }
}

// No node is opened here: tokens 258 to 261 fill header words 0 to 3 and 262 the stream name, all
// held by the receiver itself. The value 0x1FFFF loses its high bits and reads back as 0xFFFF, not
// -1, so the words are unsigned. The last line, a 258 without data, leaves the 11 in place.
TEST(GTFReceiver, TheHeaderWordsAndTheStreamNameGoToTheReceiver) {
    TReceiver receiver;
    ASSERT_EQ(1, receiver.Replay("word 258 11\nword 259 12\ndword 260 13\nword 261 0x1FFFF\ntext 262 stream\n"
                                 "nodata 258\n"));
    EXPECT_EQ(11, receiver.filter.GetHeaderWord(0));
    EXPECT_EQ(12, receiver.filter.GetHeaderWord(1));
    EXPECT_EQ(13, receiver.filter.GetHeaderWord(2));
    EXPECT_EQ(0xFFFF, receiver.filter.GetHeaderWord(3));
    EXPECT_STREQ("stream", receiver.filter.GetStreamName().GetText());
    // The boundary of the name: 255 bytes fit, and one more fails with -7.
    EXPECT_EQ(1, receiver.Replay("text 262 " + std::string(255, 'n')));
    EXPECT_EQ(-7, receiver.Replay("text 262 " + std::string(256, 'n')));
}

TEST(GTFReceiver, ThePieceBufferHasTheAskedSizeOrTheDefaultAndEndsWithItsToken) {
    TReceiver receiver;
    uint16_t size = 0;
    // The token asked about makes no difference: 77 here and 0 at the end both answer 1024.
    EXPECT_EQ(0, GTFGetBufSize(&receiver.filter, 77, &size));
    EXPECT_EQ(1024, size);
    void* buffer = nullptr;
    // A size of 0 asks for the default, so the buffer has 1024 bytes and its last index is 1023.
    EXPECT_EQ(0, GTFBeginReceiveToken(&receiver.filter, 263, 0, &buffer));
    ASSERT_NE(nullptr, buffer);
    EXPECT_EQ(1024u, receiver.filter.GetPieceSize());
    EXPECT_EQ(263, receiver.filter.GetPieceToken());
    static_cast<char*>(buffer)[1023] = 'x'; // all of it is the filter's to fill (ASan)
    // A second begin without an end in between replaces the first: the token is now 264 and the
    // size 40.
    EXPECT_EQ(0, GTFBeginReceiveToken(&receiver.filter, 264, 40, &buffer));
    EXPECT_EQ(40u, receiver.filter.GetPieceSize());
    EXPECT_EQ(0, GTFEndReceiveToken(&receiver.filter, 0, 0));
    // Token 4 marks that no piece is in progress. Together with size 0 it is the state after an
    // end.
    EXPECT_EQ(4, receiver.filter.GetPieceToken());
    EXPECT_EQ(0u, receiver.filter.GetPieceSize());
    EXPECT_EQ(0, GTFFlushBuffer(&receiver.filter));
    EXPECT_EQ(0, GTFGetBufSize(&receiver.filter, 0, &size));
    EXPECT_EQ(1024, size) << "whatever the receiver holds";
}

// A refused token answers false and changes nothing: the open count stays 2 after a begin record
// that is too short, and the pen still takes a text afterwards. Token 4 is refused because it is
// the marker for no piece, and 300 because the open pen has no use for it.
TEST(GTFReceiver, TokenFourAndTokensNoNodeTakesAreRefused) {
    TReceiver receiver;
    ASSERT_EQ(1, receiver.Replay("begin 0x01000000 1\nbegin 0x04000000 2\n"));
    EXPECT_FALSE(ReceiveGTFToken(receiver.filter, 4, 0, nullptr, 0));
    const uint32_t value = 7;
    EXPECT_FALSE(ReceiveGTFToken(receiver.filter, 300, 1, &value, sizeof value));
    EXPECT_FALSE(ReceiveGTFToken(receiver.filter, 256, 1, &value, sizeof value)) << "a begin record of 4 bytes";
    EXPECT_EQ(2u, receiver.filter.GetOpenCount());
    EXPECT_TRUE(ReceiveGTFToken(receiver.filter, 263, 1, "x", 1));
}

} // namespace
} // namespace GTFReceiverTestFile
