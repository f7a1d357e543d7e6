/*
 * Exercises the registry that writes an object used in several places once, in a 'TABL' block, and
 * leaves numbered references elsewhere. A pass ties registry entries to one stream:
 * WriteReferenceName or BeginRead opens it, EndWrite or EndRead closes it, and the keep flag
 * decides whether the entries outlive it. The fixture writes or reads a whole stream in one such
 * pass and deletes the objects that reading made. Further tests drive the calls by hand for
 * streams open side by side, pass numbers that come round again, failures, identities, factories
 * and objects with a user list.
 */
#include "scene/TSharedObjectRegistry.h"

#include "foundation/AppContext.h"
#include "foundation/ResourceFile.h"
#include "foundation/TFileStream.h"
#include "foundation/TSharedObjectUsers.h"
#include "foundation/TokenText.h"
#include "foundation/tests/ResourceFileBuilder.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "foundation/tests/support/TempFolder.h"
#include "foundation/tests/support/TokenStreams.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace TSharedObjectRegistryTestFile {

namespace {

// The fixture registers a factory for kMapType but none for kOtherType, which is used for writing
// alone; creating an object of that type would need one.
constexpr OSType kMapType = 'TSTM';
constexpr OSType kOtherType = 'TSTO';

/// A shared object holding one number ('VALU').
class SharedValue : public TTokenObject {
public:
    // The default of 0 is what a factory-made object holds until its 'VALU' token is read, so a
    // test value other than 0 proves that the data really arrived.
    explicit SharedValue(int32_t value = 0) : fValue(value) {}
    void WriteTokens(TStream& stream) override { WriteIntToken(stream, 'VALU', fValue); }
    // Keys other than 'VALU' go to the base class, so its handling of unknown keys also applies to
    // the malformed tables further down.
    bool ReadToken(OSType key, TStream& stream) override {
        if (key != 'VALU') return TTokenObject::ReadToken(key, stream);
        fValue = ReadIntToken(stream);
        return true;
    }
    int32_t fValue;
};

// The registry calls this when it meets a reference it has no object for. The object lives on the
// heap and the registry leaves it to the test to delete.
TTokenObject* NewSharedValue() {
    return new SharedValue;
}

/// A registry of its own with a factory for `kMapType`; deletes the objects its reads made.
class SharedRegistry : public testing::Test {
protected:
    SharedRegistry() { registry.RegisterFactory(kMapType, NewSharedValue); }
    // `made` is a set, so an object answered for several references is deleted once. The objects
    // go before the registry does, because members are destroyed after this body has run.
    ~SharedRegistry() override {
        for (TTokenObject* object : made) delete object;
    }

    /// Writes references under 'MDTA' (in the order given) and then the table, in one pass.
    std::string WriteScene(const std::vector<SharedValue*>& references, const char* name = "scene",
                           bool keep = false) {
        // The order matters: the name opens the pass, the references register their objects, and
        // the table then writes what has been registered. Writing an item before the name fails
        // with -1, as a later test checks.
        return Written([&](TStream& out) {
            registry.WriteReferenceName(out, name);
            for (SharedValue* object : references) registry.WriteItem(out, 'MDTA', object, kMapType);
            registry.WriteToStream(out);
            registry.EndWrite(out, keep);
        });
    }

    /// Reads a stream of top-level entries in one pass: 'MDTA' references through the registry,
    /// 'TABL' as the table. Answers the objects of the references in order; the objects the
    /// registry made are the test's to delete, also when the read fails.
    std::vector<SharedValue*> ReadScene(TStream& in, const char* name = "scene", bool keep = false,
                                        const std::set<SharedValue*>& notMade = {}) {
        // When a read fails, the exception leaves before EndRead below is reached, so a test that
        // expects a failure has to call EndRead itself to release the pass.
        std::vector<SharedValue*> objects;
        registry.BeginRead(in, name);
        char token[256];
        while (ReadNextToken(in, token, TokenKeep::No) == 0) {
            const OSType key = TextToOSType(token);
            if (key == 'MDTA') {
                auto* object = static_cast<SharedValue*>(registry.ReadItem(in, kMapType));
                // Objects in `notMade` belong to the caller, for example a local variable matched
                // through a kept pass; putting one into `made` would delete an object that is not
                // on the heap. Inserting right after each reference keeps earlier objects on
                // record if a later token fails.
                if (!notMade.count(object)) made.insert(object);
                objects.push_back(object);
            } else if (key == 'TABL') {
                registry.ReadBlock(in);
            } else {
                // The value of an unknown key has to be consumed too, or the next round of the
                // loop would take part of it for a key.
                SkipTokenValue(in);
            }
        }
        registry.EndRead(in, keep);
        return objects;
    }

    /// The stamp of the entry of `object` in the pass of kMapType (written with keep).
    std::string StampOf(SharedValue* object) {
        TSharedPass* pass = registry.FindPass(kMapType);
        // Entries are numbered from 1 to CountEntries(). Without a pass for the type, or without
        // an entry for the object, the answer is an empty string, which callers can test for.
        for (int32_t i = 1; pass && i <= pass->CountEntries(); ++i)
            if (pass->GetEntry(i)->object == object) return pass->GetEntry(i)->identity->fStamp.GetText();
        return {};
    }

    TSharedObjectRegistry registry;
    std::set<TTokenObject*> made;
};

// Moves on by one character after a hit, so overlapping matches would count as well; the words
// searched for here cannot overlap themselves.
int Occurrences(const std::string& text, const std::string& word) {
    int n = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
    return n;
}

/// The text of the reference block to `refn` with `stamp`, as written at depth 0.
std::string Reference(int refn, const std::string& stamp) {
    return "MDTA {\r\n REFN " + std::to_string(refn) + "\r\n TIME \"" + stamp + "\"\r\n }\r\n";
}

// ------------------------------------------------------------------------------------------------
// Writing
// ------------------------------------------------------------------------------------------------

TEST_F(SharedRegistry, ObjectUsedTwiceIsWrittenOnceWithTwoEqualReferences) {
    SharedValue a(7), b(9);
    // The pass is kept because StampOf looks the entries up after writing has ended; with keep
    // false they would be gone and the stamps empty.
    const std::string text = WriteScene({&a, &b, &a}, "scene", true);
    // Stamps contain the time and a tick count, so the expected text takes them from the entries
    // instead of spelling them out.
    const std::string sa = StampOf(&a), sb = StampOf(&b);
    ASSERT_FALSE(sa.empty());
    // Each level is indented by one more space, and a closing brace stands one space deeper than
    // the key that opened its block: 'TABL' starts at column 0 and its brace follows one space.
    const std::string table = "TABL {\r\n"
                              " SUBT {\r\n"
                              "  TSTM {\r\n"
                              "   ROBJ {\r\n"
                              "    IDEN {\r\n"
                              "     REFN 0\r\n"
                              "     TIME \"" +
                              sa +
                              "\"\r\n"
                              "     }\r\n"
                              "    DATA {\r\n"
                              "     VALU 7\r\n"
                              "     }\r\n"
                              "    }\r\n"
                              "   ROBJ {\r\n"
                              "    IDEN {\r\n"
                              "     REFN 1\r\n"
                              "     TIME \"" +
                              sb +
                              "\"\r\n"
                              "     }\r\n"
                              "    DATA {\r\n"
                              "     VALU 9\r\n"
                              "     }\r\n"
                              "    }\r\n"
                              "   }\r\n"
                              "  }\r\n"
                              " }\r\n";
    // The uses a, b, a give the numbers 0, 1, 0: the second use of `a` finds its entry and repeats
    // number and stamp. The table then holds two 'ROBJ' blocks, not three.
    EXPECT_EQ(text, Reference(0, sa) + Reference(1, sb) + Reference(0, sa) + table);
}

TEST_F(SharedRegistry, EachStreamNumbersItsReferencesFromZeroInItsOwnPass) {
    SharedValue a(1), b(2);
    // Both streams stay open together, so one registry has to keep two passes apart at the same
    // time.
    TMemoryStream first(TMemoryStream::Growing::Yes, 0), second(TMemoryStream::Growing::Yes, 0);
    registry.WriteReferenceName(first, "one");
    registry.WriteReferenceName(second, "two");
    registry.WriteItem(first, 'MDTA', &a, kMapType);
    registry.WriteItem(first, 'MDTA', &b, kMapType);
    // `b` is the second object in the first stream but the first one in the second, so it has two
    // entries, numbered 1 and 0. FindObject therefore needs the pass number as well as the object.
    registry.WriteItem(second, 'MDTA', &b, kMapType);

    const uint16_t passOne = TSharedObjectRegistry::GetPassRecord(first)->passNumber;
    const uint16_t passTwo = TSharedObjectRegistry::GetPassRecord(second)->passNumber;
    EXPECT_NE(passOne, passTwo);
    TSharedPass* pass = registry.FindPass(kMapType);
    ASSERT_NE(pass, nullptr);
    EXPECT_EQ(pass->FindObject(&b, passOne)->identity->fReferenceNumber, 1);
    EXPECT_EQ(pass->FindObject(&b, passTwo)->identity->fReferenceNumber, 0);
    EXPECT_STREQ(pass->FindObject(&b, passTwo)->identity->fName.GetText(), "two");

    // Ending one pass releases its entries only.
    registry.EndWrite(first, false);
    EXPECT_EQ(pass->FindObject(&a, passOne), nullptr);
    EXPECT_NE(pass->FindObject(&b, passTwo), nullptr);
    registry.EndWrite(second, false);
    // The record for the type remains after its last entry is released, which is why `pass` can
    // still be asked for its count.
    EXPECT_EQ(pass->CountEntries(), 0);
}

TEST_F(SharedRegistry, TableHoldsEveryTypeInFirstUseOrderAndOnlyTheStreamsObjects) {
    SharedValue a(1), b(2);
    TMemoryStream other(TMemoryStream::Growing::Yes, 0);
    registry.WriteReferenceName(other, "other");
    registry.WriteItem(other, 'MDTA', &b, kMapType); // another stream's object: not in this table
    const std::string text = Written([&](TStream& out) {
        registry.WriteReferenceName(out, "scene");
        // No factory is registered for kOtherType, and writing works all the same.
        registry.WriteItem(out, 'XDTA', &a, kOtherType);
        registry.WriteToStream(out);
        registry.EndWrite(out, false);
    });
    // The other pass stays open until the text is complete; ending it sooner would release the
    // entry for `b`, and the check that `b` is left out would prove nothing.
    registry.EndWrite(other, false);
    const size_t table = text.find("TABL {");
    ASSERT_NE(table, std::string::npos);
    const size_t map = text.find("TSTM {", table), otherType = text.find("TSTO {", table);
    EXPECT_LT(map, otherType); // 'TSTM' was used first, by the other stream
    // The 'TSTM' block is written although this stream has no object of that type: two 'SUBT'
    // blocks, but a single 'ROBJ' for `a`.
    EXPECT_EQ(Occurrences(text, "SUBT {"), 2);
    EXPECT_EQ(Occurrences(text, "ROBJ {"), 1);
    EXPECT_EQ(Occurrences(text, "VALU 2"), 0);
}

constexpr OSType kHolderType = 'TSTH';

/// A shared object that refers to a shared value (as a movie map refers to its movie): its data
/// is a reference 'HELD' written and read through `gHolderRegistry`.
TSharedObjectRegistry* gHolderRegistry = nullptr;

// WriteTokens and ReadToken receive a stream but no registry, so the registry in use is handed
// over through the global pointer, which must be set before a holder is written or read.
class SharedHolder : public TTokenObject {
public:
    explicit SharedHolder(SharedValue* held = nullptr) : fHeld(held) {}
    void WriteTokens(TStream& stream) override {
        // This runs while the table is being written, so the held value may be registered after
        // the block for its type has already gone out.
        gHolderRegistry->WriteItem(stream, 'HELD', fHeld, kMapType);
    }
    bool ReadToken(OSType key, TStream& stream) override {
        if (key != 'HELD') return TTokenObject::ReadToken(key, stream);
        fHeld = static_cast<SharedValue*>(gHolderRegistry->ReadItem(stream, kMapType));
        return true;
    }
    SharedValue* fHeld;
};

TEST_F(SharedRegistry, ObjectsRegisteredWhileTheTableIsWrittenAreWrittenToo) {
    struct Case {
        bool valueTypeUsedFirst; // its table comes before the holder's, which registers a value
        const char* subTables;   // the types of the 'SUBT' blocks in order
    };
    // In the first case 'TSTM' goes out with `used`, then the holder in 'TSTH' registers `held`,
    // so a second 'TSTM' block has to follow. In the second case 'TSTH' comes first, and one
    // 'TSTM' block after it is enough.
    const Case kCases[] = {{true, "TSTM TSTH TSTM"}, {false, "TSTH TSTM"}};
    for (const Case& c : kCases) {
        // A registry remembers the order in which types were first used, even across streams, so
        // each case needs a fresh one to get its own order.
        TSharedObjectRegistry own; // types in the order this case first uses them
        own.RegisterFactory(kMapType, NewSharedValue);
        own.RegisterFactory(kHolderType, [] { return static_cast<TTokenObject*>(new SharedHolder); });
        gHolderRegistry = &own;
        SharedValue used(1), held(2);
        SharedHolder holder(&held);
        const std::string text = Written([&](TStream& out) {
            own.WriteReferenceName(out, "scene");
            if (c.valueTypeUsedFirst) own.WriteItem(out, 'MDTA', &used, kMapType);
            own.WriteItem(out, 'HDTA', &holder, kHolderType);
            own.WriteToStream(out);
            own.EndWrite(out, false);
        });
        std::string subTables;
        // Captures the four-character type that follows each 'SUBT {', skipping the line break and
        // indentation between them; the matches are joined with spaces to compare with the case.
        const std::regex subTable("SUBT \\{\\s*(\\w{4}) \\{");
        for (auto it = std::sregex_iterator(text.begin(), text.end(), subTable); it != std::sregex_iterator();
             ++it)
            subTables += (subTables.empty() ? "" : " ") + (*it)[1].str();
        EXPECT_EQ(subTables, c.subTables) << text;
        // Writing the type a second time must not repeat objects already written, and the late
        // value must not be missed: it appears exactly once.
        EXPECT_EQ(Occurrences(text, "VALU 2"), 1) << text;

        // Read back: the holder and the value it refers to come back whole.
        Reader in(text);
        SharedHolder* read = nullptr;
        own.BeginRead(*in, "scene");
        char token[256];
        while (ReadNextToken(*in, token, TokenKeep::No) == 0) {
            const OSType key = TextToOSType(token);
            if (key == 'HDTA') {
                read = static_cast<SharedHolder*>(own.ReadItem(*in, kHolderType));
                // Read with the loop spelled out, since the objects come from `own` and not from
                // the fixture's registry; the fixture's `made` still takes care of deleting them.
                made.insert(read);
            } else if (key == 'MDTA') {
                made.insert(own.ReadItem(*in, kMapType));
            } else if (key == 'TABL') {
                own.ReadBlock(*in);
            } else {
                SkipTokenValue(*in);
            }
        }
        own.EndRead(*in, false);
        ASSERT_NE(read, nullptr);
        ASSERT_NE(read->fHeld, nullptr);
        // The held value was made inside the holder's ReadToken and was not returned to the loop,
        // so it has to be added here to be deleted.
        made.insert(read->fHeld);
        EXPECT_EQ(read->fHeld->fValue, 2);
    }
    // `own` ends with each round of the loop, so the pointer would otherwise be left pointing at a
    // registry that is gone.
    gHolderRegistry = nullptr;
}

TEST_F(SharedRegistry, ForgottenObjectsAreLeftOutOfTheTable) {
    SharedValue a(1);
    const std::string text = Written([&](TStream& out) {
        registry.WriteReferenceName(out, "scene");
        registry.WriteItem(out, 'MDTA', &a, kMapType);
        // Called between the reference and the table: the reference is already in the text and
        // stays there, while the table afterwards holds no 'ROBJ' for the object.
        registry.ForEachItem(&a);
        registry.WriteToStream(out);
        registry.EndWrite(out, false);
    });
    EXPECT_EQ(Occurrences(text, "MDTA {"), 1);
    EXPECT_EQ(Occurrences(text, "ROBJ"), 0);
}

TEST_F(SharedRegistry, WritingOutsideAPassOrWithoutObjectFails) {
    SharedValue a(1);
    TMemoryStream out(TMemoryStream::Growing::Yes, 0);
    // No name has been written to this stream, so it has no pass, and both calls fail with -1. The
    // null object below is tried inside an open pass, so that its -5 comes from the missing
    // object.
    EXPECT_FAILURE(registry.WriteItem(out, 'MDTA', &a, kMapType), -1);
    EXPECT_FAILURE(registry.WriteToStream(out), -1);
    registry.WriteReferenceName(out, "scene");
    EXPECT_FAILURE(registry.WriteItem(out, 'MDTA', nullptr, kMapType), -5);
    registry.EndWrite(out, false);
}

// ------------------------------------------------------------------------------------------------
// Reading
// ------------------------------------------------------------------------------------------------

TEST_F(SharedRegistry, ReferencesBeforeTheTableShareOneObjectThatTheTableFills) {
    SharedValue a(7), b(9);
    // The scene is written without keep, so reading finds no entries to match and has to make new
    // objects. They start at 0 and receive 7 and 9 when the table is reached, after all three
    // references have been answered.
    Reader in(WriteScene({&a, &b, &a}));
    const std::vector<SharedValue*> objects = ReadScene(*in);
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_EQ(objects[0], objects[2]);
    EXPECT_NE(objects[0], objects[1]);
    EXPECT_EQ(objects[0]->fValue, 7);
    EXPECT_EQ(objects[1]->fValue, 9);
    EXPECT_EQ(registry.FindPass(kMapType)->CountEntries(), 0); // the read pass was released
}

TEST_F(SharedRegistry, ReferencesAfterTheTableLoadFromTheSavedDataBlock) {
    // One object referred to before the table, one only after it, and the first again after.
    const std::string text = "MDTA { REFN 0 TIME \"t\" }\r\n"
                             "TABL { SUBT { TSTM {\r\n"
                             " ROBJ { IDEN { REFN 0 TIME \"t\" } DATA { VALU 5 } }\r\n"
                             " ROBJ { IDEN { REFN 1 TIME \"t\" } DATA { VALU 6 } }\r\n"
                             "} } }\r\n"
                             "MDTA { REFN 1 TIME \"t\" }\r\n"
                             "MDTA { REFN 0 TIME \"t\" }\r\n";
    TempFolder folder("sharedobj");
    const std::string path = folder.File("scene.txt");
    // Binary mode keeps the line ends as given on platforms that would translate them. The
    // temporary stream closes at the end of the statement, so the file is complete before it is
    // opened for reading.
    std::ofstream(path, std::ios::binary) << text;

    // A file stream lets the registry go back to a 'DATA' block it has passed. The next test uses
    // a stream that cannot do this and expects a failure.
    TFileStream in(path.c_str(), kStreamReadable, 512);
    const std::vector<SharedValue*> objects = ReadScene(in);
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_EQ(objects[0]->fValue, 5);
    // Nothing had asked for number 1 when the table went by, so its object is made and loaded at
    // the later reference. Number 0 was filled during the table, and its second reference answers
    // the same object.
    EXPECT_EQ(objects[1]->fValue, 6);
    EXPECT_EQ(objects[2], objects[0]);
}

TEST_F(SharedRegistry, ReferenceAfterTheTableOfAStreamWithoutLocatorsFails) {
    Reader in("TABL { SUBT { TSTM { ROBJ { IDEN { REFN 0 TIME \"t\" } DATA { VALU 5 } } } } }\r\n"
              "MDTA { REFN 0 TIME \"t\" }\r\n");
    EXPECT_FAILURE(ReadScene(*in), -5);
    // The failure left ReadScene before its own EndRead, so the pass is still open here.
    registry.EndRead(*in, false);
}

TEST_F(SharedRegistry, KeptPassIsMatchedByAReadPassOfTheSameName) {
    // Copy and paste: a pass written and kept, read back under its name, gives the same objects.
    struct Case {
        const char* readName;
        bool same;
    };
    // Names match without regard to case, so "CLIP" finds the pass kept as "clip"; "other" matches
    // nothing, and the read makes a new object from the table.
    const Case kCases[] = {{"clip", true}, {"CLIP", true}, {"other", false}};
    for (const Case& c : kCases) {
        SharedValue a(3);
        // The stream is kept in a variable, unlike in WriteScene, because EndWrite is called on it
        // a second time at the end of the round.
        TMemoryStream out(TMemoryStream::Growing::Yes, 0);
        ResetTokenFormat(true);
        registry.WriteReferenceName(out, "clip");
        registry.WriteItem(out, 'MDTA', &a, kMapType);
        registry.WriteToStream(out);
        registry.EndWrite(out, true);

        // The length is passed explicitly: the bytes written so far are the text, and no
        // terminating zero is relied on.
        Reader in(std::string(reinterpret_cast<const char*>(out.GetStart()), size_t(out.Offset())));
        const std::vector<SharedValue*> objects = ReadScene(*in, c.readName, false, {&a});
        ASSERT_EQ(objects.size(), 1u);
        EXPECT_EQ(objects[0] == &a, c.same) << c.readName;
        EXPECT_EQ(objects[0]->fValue, 3) << c.readName;
        // A kept entry would go on pointing at `a`, which ends with this round, while the next
        // round uses the same name again.
        registry.EndWrite(out, false); // release the kept entries
    }
}

TEST_F(SharedRegistry, MalformedTablesFailWithTheReadersError) {
    struct Case {
        const char* text;
        int16_t failure;
    };
    // A wrong structure gives -1: a foreign key, data without identity, a duplicate block or an
    // early end. A plain value where a block belongs gives -36, and a word where a number belongs
    // 17001. In the last row the reference has already made an object when the data fails.
    const Case kCases[] = {
        {"TABL { SUBT { TSTM { ROBJ { IDEN { REFN 0 TIME \"t\" } XTRA 1 } } } }", -1},
        {"TABL { SUBT { TSTM { ROBJ { DATA { VALU 1 } } } } }", -1},
        {"TABL { SUBT { TSTM { ROBJ { IDEN { REFN 0 } IDEN { REFN 1 } } } } }", -1},
        {"TABL { SUBT { TSTM { ROBJ { IDEN { REFN 0 } DATA { } DATA { } } } } }", -1},
        {"TABL { SUBT { TSTM { ROBJ { IDEN { REFN 0 TIME \"t\" }", -1}, // cut short
        {"TABL { SUBT { TSTM 5 } }", -36},                              // not a block
        {"TABL { SUBT { TSTM { ROBJ { IDEN { REFN x } } } } }", 17001}, // not a number
        {"MDTA { REFN 0 } TABL { SUBT { TSTM { ROBJ { IDEN { REFN 0 } DATA 4 } } } }", -36},
    };
    for (const Case& c : kCases) {
        Reader in(c.text);
        auto raised = CatchRaisedFailure([&] { ReadScene(*in); });
        ASSERT_TRUE(raised.has_value()) << c.text;
        EXPECT_EQ(raised->Number(), c.failure) << c.text;
        // Closes the pass the failure left open; the count after the loop shows that no half-read
        // entry remains.
        registry.EndRead(*in, false);
    }
    EXPECT_EQ(registry.FindPass(kMapType)->CountEntries(), 0);
}

TEST_F(SharedRegistry, ReadingATypeWithoutFactoryFails) {
    // The text starts at the brace because ReadItem is called once the key before it has been
    // consumed.
    Reader in("{ REFN 0 TIME \"t\" }");
    registry.BeginRead(*in, "scene");
    EXPECT_FAILURE(registry.ReadItem(*in, 'NONE'), -5);
    registry.EndRead(*in, false);
    // This stream had no BeginRead, so even a type with a factory fails, with -1 instead of -5.
    Reader outside("{ REFN 0 TIME \"t\" }");
    EXPECT_FAILURE(registry.ReadItem(*outside, kMapType), -1);
}

// ------------------------------------------------------------------------------------------------
// Passes, identities and factories
// ------------------------------------------------------------------------------------------------

TEST_F(SharedRegistry, PassNumbersNeverReachAPassStillInUse) {
    // The counter wraps after 65536 passes; a live pass and kept entries keep their number.
    enum class Holder { LivePass, KeptEntries };
    for (Holder holder : {Holder::LivePass, Holder::KeptEntries}) {
        SharedValue a(1);
        TMemoryStream held(TMemoryStream::Growing::Yes, 0);
        registry.WriteReferenceName(held, "held");
        const uint16_t heldNumber = TSharedObjectRegistry::GetPassRecord(held)->passNumber;
        // In one round the held pass is just left open, without entries; in the other it is ended
        // with keep, so that its entry alone still occupies the number.
        if (holder == Holder::KeptEntries) {
            registry.WriteItem(held, 'MDTA', &a, kMapType);
            registry.EndWrite(held, true);
        }

        int reached = 0;
        // Pass numbers have 16 bits, so 65536 further passes go once round; the two extra ones
        // make sure the counter gets past the held number.
        for (int i = 0; i < 65536 + 2; ++i) {
            TMemoryStream other(TMemoryStream::Growing::Yes, 0);
            registry.BeginRead(other, "other");
            // The comparison adds 1 for a pass that received the held number, so `reached` must
            // stay 0.
            reached += TSharedObjectRegistry::GetPassRecord(other)->passNumber == heldNumber;
            registry.EndRead(other, false);
        }
        EXPECT_EQ(reached, 0) << (holder == Holder::LivePass ? "live pass" : "kept entries");
        if (holder == Holder::KeptEntries) {
            EXPECT_NE(registry.FindPass(kMapType)->FindObject(&a, heldNumber), nullptr);
            // The write pass has already ended here, so the kept entries are released by number,
            // before `a` goes out of scope.
            registry.ReleasePass(heldNumber);
        } else {
            registry.EndWrite(held, false);
        }
    }
}

TEST(TSharedIdentity, EqualityComparesNumberStampAndNameIgnoringCase) {
    struct Case {
        int32_t refn;
        const char* stamp;
        const char* name;
        bool equal;
    };
    // Each unequal row differs from the base in one field. The stamp is compared exactly, so "am5"
    // is not "AM5", while "SCENE" equals "Scene".
    const Case kCases[] = {{4, "10:00:00 AM5", "Scene", true},  {4, "10:00:00 AM5", "SCENE", true},
                           {5, "10:00:00 AM5", "Scene", false}, {4, "10:00:00 am5", "Scene", false},
                           {4, "10:00:00 AM6", "Scene", false}, {4, "10:00:00 AM5", "Scene2", false}};
    TSharedIdentity base;
    base.fReferenceNumber = 4;
    base.fStamp.SetText("10:00:00 AM5");
    base.fName.SetText("Scene");
    for (const Case& c : kCases) {
        TSharedIdentity other;
        other.fReferenceNumber = c.refn;
        other.fStamp.SetText(c.stamp);
        other.fName.SetText(c.name);
        EXPECT_EQ(base.Equals(other), c.equal) << c.refn << " " << c.stamp << " " << c.name;
    }
}

TEST(TSharedIdentity, StampIsTheTimeInTheResourceFormatFollowedByTheTickCount) {
    // Without an application context the built-in format applies: a twelve-hour clock with leading
    // zeros, then the ticks, as in "09:05:07 PM1234". The pattern admits 60 for the seconds.
    EXPECT_TRUE(std::regex_match(TSharedIdentity::NewStamp().GetText(),
                                 std::regex("(0[1-9]|1[0-2]):[0-5][0-9]:[0-6][0-9] (AM|PM)[0-9]+")))
        << TSharedIdentity::NewStamp().GetText();

    using namespace resource_test;
    InitAppContext(new KAppContext);
    // The format follows strftime: "%%" gives a percent sign and "%j" the three-digit day of the
    // year, so on 1 February the stamp begins "day %032 at " and the tick count follows.
    const Bytes file = BuildResourceFile({{'STR#', kStampFormatList, StringList({"day %%%j at "})}});
    KResourceFile* resources = OpenResourceFile(WriteTempFile(file, "stamp.DTA").c_str());
    GetAppContext()->SetCurrentChain(resources);
    const std::string stamp = TSharedIdentity::NewStamp().GetText();
    // The chain is detached before its file is closed, so the context does not keep a pointer to a
    // closed file. The stamp was copied into a string beforehand.
    GetAppContext()->SetCurrentChain(nullptr);
    CloseResourceFile(resources);
    FreeAppContext();
    EXPECT_TRUE(std::regex_match(stamp, std::regex("day %[0-9]{3} at [0-9]+"))) << stamp;
}

TEST_F(SharedRegistry, FirstFactoryOfATypeStays) {
    registry.RegisterFactory(kMapType, [] { return static_cast<TTokenObject*>(new SharedValue(99)); });
    // The second factory would give 99; the value 0 shows that the first is still in use. The
    // caller owns what Create returns, and an unknown type gives null here, whereas ReadItem
    // fails.
    std::unique_ptr<TTokenObject> object(registry.Create(kMapType));
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(static_cast<SharedValue*>(object.get())->fValue, 0);
    EXPECT_EQ(registry.Create('NONE'), nullptr);
}

/// A shared object with a user list, as stored images are.
class SharedWithUsers final : public SharedValue, public TSharedObjectUsers {
public:
    void* CloneForUser() override { return new SharedWithUsers; }
    void* TakeOver() override { return this; }
    // The conversion to TTokenObject comes before the one to void*. The class has two bases, and
    // the address must equal the pointer the registry stores for the object.
    void* GetSharedObject() override { return static_cast<TTokenObject*>(this); }
    void DeleteShared() override { delete this; }
};

TEST(TSharedObjectRegistry, ProgramRegistryForgetsAnObjectItsLastUserReleases) {
    TSharedObjectRegistry& registry = GetSharedObjectRegistry();
    EXPECT_EQ(&registry, &GetSharedObjectRegistry());
    // Must be on the heap, since releasing the last user ends in `delete this`.
    auto* object = new SharedWithUsers;
    int user = 0;
    object->AddUser(&user);
    TMemoryStream out(TMemoryStream::Growing::Yes, 0);
    registry.WriteReferenceName(out, "scene");
    registry.WriteItem(out, 'MDTA', object, kMapType);
    const uint16_t pass = TSharedObjectRegistry::GetPassRecord(out)->passNumber;
    TSharedEntry* entry = registry.FindPass(kMapType)->FindObject(object, pass);
    ASSERT_NE(entry, nullptr);
    object->ReleaseUser(&user); // deletes the object
    // The entry itself survives until the pass ends, but its pointer is cleared, so the registry
    // does not touch the deleted object. `entry` must not be used after EndWrite below.
    EXPECT_EQ(entry->object, nullptr);
    EXPECT_EQ(entry->loaded, 0);
    registry.EndWrite(out, false);
}

} // namespace

}  // namespace TSharedObjectRegistryTestFile
