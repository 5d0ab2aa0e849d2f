// Broken and hostile streams: each must fail with an NrbfError that points at the byte at fault.
// Offsets are worked out from the hand-built layouts (the header is bytes 0..16).
#include "NrbfTestUtil.h"
#include "platform/io/nrbf/Reader.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

using namespace Engine::Nrbf;
using NrbfTest::Bytes;
using NrbfTest::LoadFile;
using RT = RecordType;

namespace {

// One broken stream and the error it must produce. ExpectRejected reads `bytes` under `settings`
// and compares the thrown error with `offset` and `message`, while `what` only labels a failing
// case. Both pointers are not owned, so give them string literals.
struct BrokenCase {
    const char* what;
    std::vector<uint8_t> bytes;
    size_t offset;
    const char* message;  // a fragment of the error text
    // The default initializer lets most cases stop after four values and run under the reader's
    // default limits. Only LimitCases changes it.
    ReaderSettings settings{};
};

// Header, then ArraySingleObject id 1 of the given length at 17; its first element starts at 26.
Bytes ObjectArray(int32_t length) {
    Bytes b;
    b.Header().Record(RT::ArraySingleObject).I32(1).I32(length);
    return b;
}

// Header, then SystemClassWithMembersAndTypes id 1 "T" with one member "a" of type Object; its value
// starts at 31.
Bytes OneObjectMember() {
    Bytes b;
    b.Header().Record(RT::SystemClassWithMembersAndTypes).I32(1).Lps("T").I32(1).Lps("a").U8(2);
    return b;
}

// Returns a copy because the builder is usually a temporary that dies at the end of the full
// expression. The const reference accepts both a Bytes returned by value and the Bytes& that a
// chain of calls yields.
std::vector<uint8_t> Data(const Bytes& b) { return b.Data(); }

std::vector<BrokenCase> StructureCases() {
    std::vector<BrokenCase> cases;
    cases.push_back({"wrong first record", Data(Bytes().End()), 0, "expected SerializedStreamHeader"});
    // The header is one type byte and four Int32s: root id at 1, header id at 5, major version at
    // 9, minor at 13. The major version is wrong here, hence offset 9.
    cases.push_back({"version 2.0", Data(Bytes().U8(0).I32(1).I32(-1).I32(2).I32(0)), 9, "format version 2.0"});
    cases.push_back({"null at the top level", Data(Bytes().Header().Record(RT::ObjectNull)), 17, "top level"});
    cases.push_back({"remoting MethodCall record", Data(Bytes().Header().U8(21)), 17, "MethodCall"});
    cases.push_back({"unknown record type", Data(Bytes().Header().U8(99)), 17, "unknown"});
    cases.push_back({"MessageEnd inside an array", Data(ObjectArray(1).End()), 26, "cannot fill a slot"});
    // An array of length 0 is complete at byte 26, which is also the stream's size, so the error
    // points at the place where the next record should begin.
    cases.push_back({"stream ends without MessageEnd", Data(ObjectArray(0)), 26, "stream ends"});
    cases.push_back({"primitive in a String slot",
                     Data(Bytes().Header().Record(RT::ArraySingleString).I32(1).I32(1).Raw({8, 8, 1, 0, 0, 0}).End()),
                     26, "declared String"});
    cases.push_back({"String slot referring to an array",
                     Data(Bytes().Header().Record(RT::ArraySingleString).I32(1).I32(1).Record(RT::MemberReference).I32(1).End()),
                     26, "an array, from a slot declared String"});
    cases.push_back({"bad binary type code",
                     Data(Bytes().Header().Record(RT::SystemClassWithMembersAndTypes).I32(1).Lps("T").I32(1).Lps("a").U8(9)),
                     30, "not a binary type code"});
    // The second "a" sits at byte 30, but a repeated name is reported at the start of the class
    // record, 17.
    cases.push_back({"member named twice",
                     Data(Bytes().Header().Record(RT::SystemClassWithMembersAndTypes).I32(1).Lps("T").I32(2).Lps("a").Lps("a")),
                     17, "names member 'a' twice"});
    cases.push_back({"BinaryArray of type Single with rank 2",
                     Data(Bytes().Header().Record(RT::BinaryArray).I32(1).U8(0).I32(2)), 23, "rank 2"});
    cases.push_back({"null run in a class member", Data(OneObjectMember().Raw({13, 2})), 31, "class member"});
    // Record 13 carries a one-byte count, so this is a run of three nulls for an array with two
    // slots.
    cases.push_back({"null run overruns its array", Data(ObjectArray(2).Raw({13, 3}).End()), 26, "does not fit"});
    return cases;
}

std::vector<BrokenCase> LengthCases() {
    std::vector<BrokenCase> cases;
    // Only the length prefix varies, and it starts at 22: record type at 17, id at 18..21. Two
    // bytes of text always follow, whatever length the prefix claims.
    auto string = [](std::initializer_list<uint8_t> length) {
        return Data(Bytes().Header().Record(RT::BinaryObjectString).I32(1).Raw(length).Raw({'a', 'b'}));
    };
    // The prefix holds seven bits per byte, lowest group first. Four 0xFF bytes give 28 one bits
    // and 0x07 adds three more, making 2^31-1. With 0x08 as the last byte the value passes that
    // maximum.
    cases.push_back({"string of 2^31-1 bytes", string({0xFF, 0xFF, 0xFF, 0xFF, 0x07}), 22, "more than the limit"});
    // 0xE8 0x07 decodes to 0x68 + 7 * 128 = 1000.
    cases.push_back({"string longer than the bytes left", string({0xE8, 0x07}), 22, "only 2 are left"});
    cases.push_back({"length prefix above 2^31-1", string({0xFF, 0xFF, 0xFF, 0xFF, 0x08}), 22, "exceeds 2^31-1"});
    cases.push_back({"object array of 2^31-1 elements", Data(ObjectArray(INT32_MAX)), 17, "elements in all"});
    cases.push_back({"negative array length", Data(ObjectArray(-1)), 22, "negative"});
    // 1000 Int32 values need 4000 bytes, but only five follow the element type: one Int32 and the
    // MessageEnd. The error points at the record's start, not at its length field.
    cases.push_back({"Int32 array longer than the bytes left",
                     Data(Bytes().Header().Record(RT::ArraySinglePrimitive).I32(1).I32(1000).U8(8).I32(5).End()), 17,
                     "needs more than"});
    cases.push_back({"member count 2^31-1",
                     Data(Bytes().Header().Record(RT::SystemClassWithMembersAndTypes).I32(1).Lps("T").I32(INT32_MAX)), 24,
                     "member count"});
    cases.push_back({"member count beyond the bytes left",
                     Data(Bytes().Header().Record(RT::SystemClassWithMembersAndTypes).I32(1).Lps("T").I32(100).Lps("a")),
                     24, "exceeds the"});
    return cases;
}

std::vector<BrokenCase> ReferenceCases() {
    std::vector<BrokenCase> cases;
    // Forward references are legal, so a missing id 7 is certain only once the stream has ended.
    // The error must still point back at the reference, not at the end.
    cases.push_back({"reference to a missing id", Data(ObjectArray(1).Record(RT::MemberReference).I32(7).End()), 26,
                     "never defines"});
    cases.push_back({"reference to id 0", Data(ObjectArray(1).Record(RT::MemberReference).I32(0).End()), 26,
                     "only positive ids"});
    // The string reuses id 1, which the enclosing array already holds, and the error belongs to
    // the second definition.
    cases.push_back({"id defined twice", Data(ObjectArray(1).Record(RT::BinaryObjectString).I32(1).Lps("x").End()), 26,
                     "defined twice"});
    cases.push_back({"root id never defined", Data(Bytes().Header(5).Record(RT::ArraySingleObject).I32(1).I32(0).End()),
                     1, "root id"});
    cases.push_back({"ClassWithId without metadata", Data(Bytes().Header().Record(RT::ClassWithId).I32(1).I32(5)), 17,
                     "no earlier class record"});
    cases.push_back({"library used before its definition",
                     Data(Bytes().Header().Record(RT::ClassWithMembersAndTypes).I32(1).Lps("T").I32(0).I32(3)), 28,
                     "library id 3"});
    // A struct nested in the root whose member refers to the struct itself: a value containing itself.
    Bytes self = OneObjectMember();
    self.Record(RT::SystemClassWithMembersAndTypes).I32(2).Lps("U").I32(1).Lps("b").U8(2);
    // Taken just before the reference is written, so it is the offset of that record: the inner
    // struct starts at 31 and takes 14 bytes, giving 45.
    const size_t selfRef = self.Mark();
    self.Record(RT::MemberReference).I32(2).End();
    cases.push_back({"nested value referring to itself", Data(self), selfRef, "nested value cannot be shared"});
    return cases;
}

std::vector<BrokenCase> ValueCases() {
    std::vector<BrokenCase> cases;
    // The typed record is at 26, its type code at 27 and its value at 28. A bad code is therefore
    // expected at 27 and a bad value at 28.
    auto typed = [](std::initializer_list<uint8_t> value) {
        return Data(ObjectArray(1).Record(RT::MemberPrimitiveTyped).Raw(value).End());
    };
    cases.push_back({"primitive code 4", typed({4, 0}), 27, "not a primitive type code"});
    cases.push_back({"primitive code 18 (String)", typed({18, 0}), 27, "not a primitive type code"});
    cases.push_back({"Boolean byte 2", typed({1, 2}), 28, "expected 0 or 1"});
    // The top two bits of a DateTime hold its kind and the other 62 its ticks. These bytes give
    // kind 0 and 2^62-1 ticks, about 4.6e18, while year 9999 ends near 3.16e18.
    cases.push_back({"DateTime after 9999", typed({13, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x3F}), 28, "year 9999"});
    cases.push_back({"Decimal in exponent form", typed({5, 3, '1', 'e', '5'}), 28, "not a decimal"});
    // ED A0 80 is the three-byte pattern for U+D800, the first high surrogate.
    cases.push_back({"Char as a lone surrogate", typed({3, 0xED, 0xA0, 0x80}), 28, "one UTF-16 code unit"});
    // 0xC3 opens a two-byte sequence, but 0x28 is no continuation byte. The error points at the
    // text at 23, after its length byte at 22.
    cases.push_back({"string of invalid UTF-8",
                     Data(Bytes().Header().Record(RT::BinaryObjectString).I32(1).Raw({2, 0xC3, 0x28}).End()), 23,
                     "not valid UTF-8"});
    return cases;
}

std::vector<BrokenCase> LimitCases() {
    std::vector<BrokenCase> cases;
    // 70 structs, each nested in the member of the one before.
    Bytes deep;
    deep.Header();
    size_t sixtyFifth = 0;
    for (int i = 0; i < 70; ++i) {
        // Index 64 is the 65th struct, as the outermost one is level 1. Records take 15 bytes up
        // to T9 and 16 from T10 on, so the mark is 17 + 150 + 864 = 1031. The stream has no
        // MessageEnd, so the depth check must fire before the data runs out.
        if (i == 64) sixtyFifth = deep.Mark();
        const std::string name = fmt::format("T{}", i);
        deep.Record(RT::SystemClassWithMembersAndTypes).I32(i + 1).Lps(name).I32(1).Lps("a").U8(2);
    }
    cases.push_back({"nesting deeper than 64", Data(deep), sixtyFifth, "nest deeper than 64"});

    // The remaining cases share this intact file and tighten one limit each, so the limit alone
    // causes the rejection. Their offsets are tied to its exact bytes and must be worked out again
    // if it is regenerated.
    const auto file = LoadFile("game/list_object_4.bin");
    BrokenCase input{"input above the size limit", file, 0, "limit of 100"};
    input.settings.maxInputBytes = 100;
    cases.push_back(input);
    BrokenCase records{"record limit", file, 0xb5, "more than 2 records"};  // header, list, then _items's reference
    records.settings.maxRecords = 2;
    cases.push_back(records);
    BrokenCase objects{"object limit", file, 0xc2, "more than 1 objects"};
    objects.settings.maxObjects = 1;
    cases.push_back(objects);
    BrokenCase names{"name length limit", file, 0x16, "more than the limit of 16"};
    names.settings.maxNameBytes = 16;
    cases.push_back(names);
    // The name's length byte is at 0x16 and its text starts at 0x17, so the member count lies at
    // 0x17 + 127 = 0x96.
    BrokenCase members{"member count limit", file, 0x96, "outside 0..2"};  // after the 127-byte class name
    members.settings.maxMembers = 2;
    cases.push_back(members);
    BrokenCase elements{"element limit", file, 0xc2, "more than 3 elements"};
    elements.settings.maxTotalElements = 3;
    cases.push_back(elements);
    return cases;
}

// Failures here are non-fatal, so the calling loop goes on to its next case. An exception other
// than NrbfError is not caught and ends the whole test.
void ExpectRejected(const BrokenCase& c) {
    try {
        Read(c.bytes, c.settings);
        ADD_FAILURE() << c.what << ": accepted";
    } catch (const NrbfError& e) {
        EXPECT_EQ(e.Offset(), c.offset) << c.what << ": " << e.what();
        EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
        // The trailing space keeps offset 17 from matching a text that says "byte 170".
        EXPECT_NE(std::string(e.what()).find(fmt::format("byte {} ", c.offset)), std::string::npos) << e.what();
    }
}

}  // namespace

TEST(NrbfBrokenInput, StructureFaults) {
    for (const BrokenCase& c : StructureCases()) ExpectRejected(c);
}

TEST(NrbfBrokenInput, HugeOrWrongLengths) {
    for (const BrokenCase& c : LengthCases()) ExpectRejected(c);
}

TEST(NrbfBrokenInput, BadReferences) {
    for (const BrokenCase& c : ReferenceCases()) ExpectRejected(c);
}

TEST(NrbfBrokenInput, BadPrimitiveValues) {
    for (const BrokenCase& c : ValueCases()) ExpectRejected(c);
}

TEST(NrbfBrokenInput, LimitsFromTheSettings) {
    for (const BrokenCase& c : LimitCases()) ExpectRejected(c);
}

// Every file cut before its MessageEnd fails, and the error points inside the cut. Small files are cut at
// every offset, the large ones at every third.
TEST(NrbfBrokenInput, TruncatedFiles) {
    // A copy, since the shared static list must not grow when the other files are appended.
    std::vector<std::string> files = NrbfTest::GameFiles();
    files.insert(files.end(), NrbfTest::OtherFiles().begin(), NrbfTest::OtherFiles().end());
    for (const std::string& file : files) {
        const auto bytes = LoadFile(file);
        // The intact file must read first. Its endOffset bounds the cuts instead of the file size,
        // because a prefix that reaches into leftover bytes after MessageEnd would be a complete
        // stream.
        const size_t end = Read(bytes).endOffset;
        const size_t step = end > 2000 ? 3 : 1;
        // Starts with the empty prefix. With step 1 the last cut removes just the final byte
        // before `end`.
        for (size_t cut = 0; cut < end; cut += step) {
            const std::vector<uint8_t> prefix(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
            try {
                Read(prefix);
                ADD_FAILURE() << file << " cut at " << cut << ": accepted";
            } catch (const NrbfError& e) {
                // An offset equal to `cut` is allowed: it names the first absent byte.
                EXPECT_LE(e.Offset(), cut) << file << " cut at " << cut;
            }
        }
    }
}
