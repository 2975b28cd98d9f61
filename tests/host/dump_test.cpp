// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/outputs/dump.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/support/program_pc.h"

namespace host {
namespace {

using Json = nlohmann::json;

// Counts characters, not bytes: a UTF-8 continuation byte has the form 10xxxxxx and is passed
// over. U+2588 is the bytes E2 96 88; only E2 counts, so the result is 1.
size_t CodePoints(const std::string& utf8) {
  size_t count = 0;
  for (unsigned char byte : utf8) count += (byte & 0xC0) != 0x80;
  return count;
}

// The register set starts zeroed and is local, so whatever the interrupt returns in it is dropped.
void VideoCall(uint16_t ax, uint16_t bx, uint16_t cx, uint16_t dx) {
  pc::Registers registers{};
  registers.ax = ax;
  registers.bx = bx;
  registers.cx = cx;
  registers.dx = dx;
  pc::Interrupt(0x10, registers);
}

// Row 10, column 5 (0-based): a full block in white on red; ends with 2.
void WriteABlock() {
  // AH=02h places the cursor from DH and DL: 0x0A is row 10, 0x05 column 5.
  VideoCall(0x0200, 0x0000, 0, 0x0A05);
  // AH=09h writes character 0xDB with attribute 0x4F once and does not move the cursor, which
  // therefore still stands on the block when the dump is taken.
  VideoCall(0x09DB, 0x004F, 1, 0);
  pc::Exit(2);
}

// On a graphics screen: an A at row 2, column 3, and one stray pixel in the
// cell at row 4, column 4.
void DrawACharacterAndAPixel() {
  VideoCall(0x0203, 0x0000, 0, 0x0203);
  VideoCall(0x0941, 0x0001, 1, 0);
  // AH=0Ch sets pixel x 35, y 34 in colour 1; with cells of 8 by 8, 35 / 8 and 34 / 8 both give
  // cell 4.
  VideoCall(0x0C01, 0x0000, 4 * 8 + 3, 4 * 8 + 2);
  pc::Exit(0);
}

// The cursor shape that SetCursorShape gives INT 10h AH=01h; 0: none.
uint16_t cursorShape = 0;

// Takes its shape through cursorShape, which the test must set before each run. CH is the start
// line and CL the end line, so 0x0007 means 0 to 7.
void SetCursorShape() {
  if (cursorShape != 0) VideoCall(0x0100, 0, cursorShape, 0);
  pc::Exit(0);
}

// Never calls pc::Exit, so only the time limit passed to Run can end it.
void SpinForever() {
  for (;;) pc::PortIn(0x201);
}

TEST(Dump, TextScreenFieldsInOrder) {
  harness::ProgramPc pc("dumptest", "vga", 3, 0x1E);
  ASSERT_TRUE(pc.prepared);
  ASSERT_EQ(pc.Run(WriteABlock, emu::NeverNs).exitCode, 2);
  const emu::Machine& machine = pc.machine;

  const std::string text = ScreenDump(machine, "dumptest");
  const Json dump = Json::parse(text);
  std::vector<std::string> keys;
  for (const auto& item : dump.items()) keys.push_back(item.key());
  // nlohmann::json sorts keys; the order in the text is checked apart.
  size_t position = 0;
  // Each search starts where the previous key was found, so a key that comes too early in the text
  // is not found again and fails the ASSERT.
  for (const char* key : {"\"program\"", "\"ended\"", "\"exit_code\"", "\"virtual_ms\"",
                          "\"video\"", "\"cursor\"", "\"text\"", "\"attributes\"", "\"speaker\""}) {
    const size_t found = text.find(key, position);
    ASSERT_NE(found, std::string::npos) << key << " missing or out of order";
    position = found;
  }
  // The search above would not notice an additional key; this count does.
  EXPECT_EQ(keys.size(), 9u);

  EXPECT_EQ(dump["program"], "dumptest");
  EXPECT_TRUE(dump["ended"]);
  EXPECT_EQ(dump["exit_code"], 2);
  EXPECT_EQ(dump["virtual_ms"], machine.NowNs() / emu::NsPerMs);
  EXPECT_EQ(dump["video"], Json::parse(R"({"mode":3,"graphics":false,"width":0,"height":0,
                                           "columns":80,"rows":25})"));
  // The dump counts the cursor from 1, while its arrays count from 0: BIOS row 10, column 5 reads
  // as row 11, column 6.
  EXPECT_EQ(dump["cursor"],
            Json::parse(R"({"row":11,"column":6,"visible":true,"start":6,"end":7})"));
  EXPECT_EQ(dump["speaker"], Json::parse(R"({"on":false,"hz":0})"));

  ASSERT_EQ(dump["text"].size(), 25u);
  ASSERT_EQ(dump["attributes"].size(), 25u);
  for (int row = 0; row < 25; ++row) {
    // Row 10 holds the three-byte block, so its string has 82 bytes for 80 cells.
    EXPECT_EQ(CodePoints(dump["text"][row]), 80u) << "row " << row;
    EXPECT_EQ(dump["attributes"][row].size(), 80u) << "row " << row;
  }
  EXPECT_EQ(dump["text"][0], "C:\\>DUMPTEST" + std::string(68, ' '));
  // substr counts bytes: five one-byte blanks come first, then the block's three bytes.
  EXPECT_EQ(dump["text"][10].get<std::string>().substr(5, 3), "\u2588");
  EXPECT_EQ(dump["attributes"][0][0], 0x1E);
  EXPECT_EQ(dump["attributes"][10][5], 0x4F);
  EXPECT_EQ(dump["attributes"][24][79], 0x1E);
}

TEST(Dump, CursorStartAndEndAreTheBiosDataAreasBytes) {
  struct Case {
    const char* machine;
    uint8_t mode;
    uint16_t shape;  // set by the program; 0: the mode's own
    int start, end;
    bool visible;
  };
  const Case cases[] = {
      {"vga", 3, 0, 6, 7, true},
      {"mda", 7, 0, 11, 12, true},
      {"cga", 3, 0x0007, 0, 7, true},
      // Bit 5 of the start byte hides the cursor; the byte keeps it, and
      // the end byte keeps its high bits too.
      {"vga", 3, 0x2E0F, 0x2E, 0x0F, false},
      {"hercules", 7, 0x01EC, 0x01, 0xEC, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.machine) + " shape " + std::to_string(c.shape));
    harness::ProgramPc pc("dumptest", c.machine, c.mode);
    ASSERT_TRUE(pc.prepared);
    // Set for every case, 0 included, or the previous case's shape would carry over into this run.
    cursorShape = c.shape;
    ASSERT_EQ(pc.Run(SetCursorShape, emu::NeverNs).exitCode, 0);
    const Json cursor = Json::parse(ScreenDump(pc.machine, "dumptest"))["cursor"];
    EXPECT_EQ(cursor["start"], c.start);
    EXPECT_EQ(cursor["end"], c.end);
    EXPECT_EQ(cursor["visible"], c.visible);
  }
}

TEST(Dump, GraphicsCellsReadAsCharactersBlanksOrQuestionMarks) {
  harness::ProgramPc pc("dumptest", "cga", 6);
  ASSERT_TRUE(pc.prepared);
  ASSERT_EQ(pc.Run(DrawACharacterAndAPixel, emu::NeverNs).exitCode, 0);
  const emu::Machine& machine = pc.machine;

  const Json dump = Json::parse(ScreenDump(machine, "dumptest"));
  EXPECT_EQ(dump["video"], Json::parse(R"({"mode":6,"graphics":true,"width":640,"height":200,
                                           "columns":80,"rows":25})"));
  EXPECT_EQ(dump["text"][2].get<std::string>().substr(0, 5), "   A ");
  // In graphics the attribute is the colour the character was drawn in, here the 1 passed in BL.
  EXPECT_EQ(dump["attributes"][2][3], 1);
  // One lone pixel is neither a blank cell nor a known character, so it reads as a question mark
  // with attribute 0.
  EXPECT_EQ(dump["text"][4].get<std::string>().substr(4, 1), "?");
  EXPECT_EQ(dump["attributes"][4][4], 0);
  EXPECT_EQ(dump["text"][20], std::string(80, ' '));
  EXPECT_EQ(dump["attributes"][20][0], 0);
}

TEST(Dump, WhileTheProgramRunsItHasNotEnded) {
  harness::ProgramPc pc("dumptest", "vga", 3);
  ASSERT_TRUE(pc.prepared);
  emu::Machine& machine = pc.machine;
  std::string during;
  // The dump is taken from inside the run, at 5 ms of the 10 ms limit, while the program is still
  // looping.
  machine.ScheduleAt(5 * emu::NsPerMs, [&] { during = ScreenDump(machine, "dumptest"); });
  const emu::ProgramEnd outcome = pc.Run(SpinForever, 10 * emu::NsPerMs);
  EXPECT_EQ(outcome.stopped, emu::StopReason::TimedOut);

  const Json dump = Json::parse(during);
  EXPECT_FALSE(dump["ended"]);
  EXPECT_TRUE(dump["exit_code"].is_null());
  EXPECT_EQ(dump["virtual_ms"], 5);
  // A program stopped by the time limit has not ended either, even after Run has returned.
  EXPECT_FALSE(Json::parse(ScreenDump(machine, "dumptest"))["ended"]);
}

TEST(Dump, CodePage437ShowsAsUnicode) {
  EXPECT_EQ(Cp437ToUtf8('A'), "A");
  EXPECT_EQ(Cp437ToUtf8(0xDB), "\u2588");
  EXPECT_EQ(Cp437ToUtf8(0xC4), "\u2500");
  EXPECT_EQ(Cp437ToUtf8(0x82), "\u00E9");
  // Codes below 0x20 map to their code page 437 pictures, not to control characters: 0x03 is a
  // heart.
  EXPECT_EQ(Cp437ToUtf8(0x03), "\u2665");
}

}  // namespace
}  // namespace host
