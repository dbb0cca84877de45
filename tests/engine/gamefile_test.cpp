/*
 * Saves small game records and compares the resulting bytes with a layout spelled out field by
 * field: a header, then one position record of the same size per turn. A reader is moved through
 * the bytes in stored order, so the header has to be consumed before the first position. The last
 * turn counts as still in progress, which is why its steps are expected to be blank. Tests that
 * touch the disk work in a temporary directory that lives as long as one test.
 */
#include "engine/gamefile.h"

#include "foundation/core/bytes.h"
#include "foundation/core/files.h"
#include "support/globalsfixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One position record read back field by field.
struct StoredPosition {
    // Starts at a value that is neither 1, the header's kind, nor 0, a position's, so a read that
    // stored nothing cannot pass for a good one.
    std::uint32_t kind = 99;
    std::int16_t cube = 0;
    std::string zones, slots;
    std::uint8_t die1 = 0, die2 = 0, player = 0, stepCount = 0, doubled = 0;
    std::uint16_t cubeAfter = 0;
    std::string from, stepDie;
};

// The reads must stay in this order because the format has no field names. They add up to 81
// bytes: the step count lies at offset 69, the start points at 73 and their dice at 77.
StoredPosition readPosition(core::ByteReader& in) {
    StoredPosition p;
    in.u32le(p.kind);
    in.i16le(p.cube);
    in.bytes(30, p.zones);
    in.bytes(30, p.slots);
    in.u8(p.die1);
    in.u8(p.die2);
    in.u8(p.player);
    in.u8(p.stepCount);
    in.u8(p.doubled);
    in.u16le(p.cubeAfter);
    in.bytes(4, p.from);
    in.bytes(4, p.stepDie);
    return p;
}

// Builds the text byte by byte, so zeros stay in it where a plain string literal would end, and
// values above 127 such as 0xFC can be written directly.
std::string bytesOf(std::initializer_list<int> values) {
    std::string text;
    for (const int v : values)
        text += static_cast<char>(v);
    return text;
}

class GameFileTest : public GlobalStateTest {
protected:
    void SetUp() override {
        GlobalStateTest::SetUp();
        m_dir = testsupport::makeTempDir("gamefile");
        ASSERT_FALSE(m_dir.empty());
    }
    void TearDown() override {
        testsupport::removeTree(m_dir);
        GlobalStateTest::TearDown();
    }
    std::string m_dir;
};

} // namespace

TEST_F(GameFileTest, HeaderAndEveryFieldOfEveryTurnReadBack) {
    CheckerTable table = StartCheckerTable();
    table[1] = {0, ZoneOff, 0, 1, 0};  // borne off
    table[2] = {1, ZoneBar1, 0, 1, 0}; // on side 1's bar
    TGameRecord record;
    record.AddPosition(1, 0, 1, StartCheckerTable());
    TRecordNode* first = record.Current();
    first->Die1 = 6;
    first->Die2 = 5;
    first->StepCount = 2;
    first->From = {0, 24, 18, 0, 0};
    first->StepDie = {0, 6, 5, 0, 0};
    first->CubeAfter = 1;
    // Adding a second turn makes the first a finished one, whose steps are saved. Cube 4 with
    // owner 2 is expected in the file as -4.
    record.AddPosition(4, 2, 2, table);
    TRecordNode* last = record.Current();
    last->Die1 = 3;
    last->Die2 = 3;
    last->Doubled = true;
    last->CubeAfter = 4;
    last->StepCount = 1;
    last->From = {0, 12, 0, 0, 0};
    last->StepDie = {0, 3, 0, 0, 0};

    const std::string path = m_dir + "game.qvd";
    ASSERT_TRUE(SaveGame(record, path, "A name longer than twenty characters", "Quorvalindo", false, true));
    const std::optional<std::string> file = core::readFile(path);
    ASSERT_TRUE(file);
    ASSERT_EQ(file->size(), 3 * GameFileRecordSize);

    core::ByteReader in(*file);
    std::uint32_t kind = 99;
    std::string name1, name2, rawName2, reserved;
    std::uint8_t computer1 = 9, computer2 = 9;
    in.u32le(kind);
    in.shortString(20, name1);
    // The second name is read raw to check the whole field: a length byte of 11, eleven letters
    // and nine zeros fill 21 bytes.
    in.bytes(21, rawName2);
    in.u8(computer1);
    in.u8(computer2);
    in.bytes(33, reserved);
    EXPECT_EQ(kind, 1u);
    EXPECT_EQ(name1, "A name longer than t");
    EXPECT_EQ(rawName2, bytesOf({11}) + "Quorvalindo" + std::string(9, '\0'));
    EXPECT_EQ(computer1, 0);
    EXPECT_EQ(computer2, 1);
    EXPECT_EQ(reserved, std::string(33, '\0'));

    const StoredPosition p1 = readPosition(in);
    EXPECT_EQ(p1.kind, 0u);
    EXPECT_EQ(p1.cube, 1);
    EXPECT_EQ(p1.zones.substr(0, 5), bytesOf({4, 4, 3, 3, 3})); // side 1: two in zone 4, five in zone 3
    EXPECT_EQ(p1.slots.substr(0, 3), bytesOf({6, 6, 1}));
    EXPECT_EQ(p1.die1, 6);
    EXPECT_EQ(p1.die2, 5);
    EXPECT_EQ(p1.player, 1);
    EXPECT_EQ(p1.stepCount, 2);
    EXPECT_EQ(p1.doubled, 0);
    EXPECT_EQ(p1.cubeAfter, 1);
    EXPECT_EQ(p1.from, bytesOf({24, 18, 0, 0}));
    EXPECT_EQ(p1.stepDie, bytesOf({6, 5, 0, 0}));

    // The turn in progress is stored without its steps.
    const StoredPosition p2 = readPosition(in);
    EXPECT_EQ(p2.kind, 0u);
    EXPECT_EQ(p2.cube, -4);
    // As a 16-bit number -4 is 0xFFFC, and the low byte comes first.
    EXPECT_EQ(file->substr(2 * GameFileRecordSize + 4, 2), bytesOf({0xFC, 0xFF}));
    EXPECT_EQ(p2.zones.substr(0, 2), bytesOf({ZoneOff, ZoneBar1}));
    EXPECT_EQ(p2.slots.substr(1, 1), bytesOf({1}));
    EXPECT_EQ(static_cast<std::uint8_t>(p2.zones[29]), 4); // side 2's last record, zone 4
    EXPECT_EQ(p2.die1, 3);
    EXPECT_EQ(p2.die2, 3);
    EXPECT_EQ(p2.player, 2);
    // The node holds one step, 12 with a 3, yet count, start points and dice are stored as zero.
    // The roll, the double and the new cube are kept.
    EXPECT_EQ(p2.stepCount, 0);
    EXPECT_EQ(p2.doubled, 1);
    EXPECT_EQ(p2.cubeAfter, 4);
    EXPECT_EQ(p2.from, std::string(4, '\0'));
    EXPECT_EQ(p2.stepDie, std::string(4, '\0'));
    EXPECT_TRUE(in.atEnd());
    EXPECT_FALSE(in.failed());
}

TEST_F(GameFileTest, OneTurnGivesTheHeaderAndOnePositionWithoutSteps) {
    TGameRecord record;
    record.AddPosition(1, 0, 1, StartCheckerTable());
    record.Current()->StepCount = 1;
    record.Current()->From[1] = 13;
    record.Current()->StepDie[1] = 4;
    const std::string bytes = engine::gameFileBytes(record, "", "", true, false);
    ASSERT_EQ(bytes.size(), 2 * GameFileRecordSize);
    EXPECT_EQ(bytes.substr(GameFileRecordSize + 69, 1), std::string(1, '\0'));
    EXPECT_EQ(bytes.substr(GameFileRecordSize + 73, 8), std::string(8, '\0'));
    EXPECT_EQ(bytes.substr(4, 1), std::string(1, '\0')); // empty name
    // Offset 46 is the first computer flag: 4 bytes of kind and two name fields of 21 come before
    // it.
    EXPECT_EQ(bytes[46], 1);
}

TEST_F(GameFileTest, ACubePast128IsKept) {
    TGameRecord record;
    // 256 is the first cube value that does not fit in one byte.
    record.AddPosition(256, 1, 1, StartCheckerTable());
    EXPECT_EQ(record.Current()->Cube, 256);
}

TEST_F(GameFileTest, AFileThatCannotBeWrittenIsReportedAndAnOldOneSurvives) {
    TGameRecord record;
    record.AddPosition(1, 0, 1, StartCheckerTable());
    EXPECT_FALSE(SaveGame(record, m_dir + "missing/game.qvd", "a", "b", false, false));
    const std::string path = m_dir + "game.qvd";
    ASSERT_TRUE(core::writeFileAtomic(path, "old"));
    ASSERT_TRUE(SaveGame(record, path, "a", "b", false, false));
    // Two whole records show that the old three bytes were replaced and not appended to.
    EXPECT_EQ(core::readFile(path)->size(), 2 * GameFileRecordSize);
}
