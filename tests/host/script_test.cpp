// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/script/script.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "emu/machine.h"
#include "host/running/program_run.h"
#include "host/script/schedule.h"

namespace host {
namespace {

// Checks that timed input scripts are parsed into commands and that scheduled commands reach a
// running program. ParseScript either fills a Script, whose commands hold a time, a source line
// and one typed action, or returns false and leaves a message; LoadScript does so from a path. Bad
// texts, a text with the actions, and unreadable paths are tried without a machine. The last test
// hands a parsed script to ScheduleScript before RunEntry starts SampleTheGamePort, which takes no
// arguments and returns nothing, so its readings come back through SeenAt and PollsAt15Ms.
TEST(Script, FaultsNameFileAndLine) {
  struct Case {
    // A std::string rather than a char pointer, because some texts hold a NUL: the rows built with
    // an explicit length keep the bytes after it.
    std::string text;
    std::string where;    // FILE:LINE at the start of the message
    std::string message;  // part of the message
  };
  // The long inputs sit past the limits: the second line of 10 + 4090 = 4100 bytes exceeds 4096,
  // and the key of 200 letters is shown as 34 + 3 + 34 = 71 characters. The literals are split
  // after \xBF because the 'a' of "at" would otherwise be read as a further hex digit.
  const Case cases[] = {
      {"key a\n", "run.txt:1: ", "at MS ACTION"},
      {"# comment\n\nat\n", "run.txt:3: ", "time"},
      {"at 1.5 key a\n", "run.txt:1: ", "'1.5'"},
      {"at -3 key a\n", "run.txt:1: ", "'-3'"},
      {"at 200 key a\nat 100 key b\n", "run.txt:2: ", "before"},
      {"at 10\n", "run.txt:1: ", "action"},
      {"at 10 jump\n", "run.txt:1: ", "'jump'"},
      {"at 10 key\n", "run.txt:1: ", "key name"},
      {"at 10 key f13\n", "run.txt:1: ", "'f13'"},
      {"at 10 down hyper+a\n", "run.txt:1: ", "'hyper+a'"},
      {"at 10 key a b\n", "run.txt:1: ", "'b'"},
      {"at 10 stick c 1 2\n", "run.txt:1: ", "'c'"},
      {"at 10 stick a 1\n", "run.txt:1: ", "X Y"},
      {"at 10 stick a 65536 2\n", "run.txt:1: ", "'65536'"},
      {"at 10 stick a 10 101%\n", "run.txt:1: ", "'101%'"},
      {"at 10 stick a -5% 10\n", "run.txt:1: ", "'-5%'"},
      {"at 10 stick b none 3\n", "run.txt:1: ", "'3'"},
      {"at 10 button a3 down\n", "run.txt:1: ", "'a3'"},
      {"at 10 button b1 pressed\n", "run.txt:1: ", "'pressed'"},
      {"at 10 port missing\n", "run.txt:1: ", "'missing'"},
      {"at 10 dump\n", "run.txt:1: ", "file name"},
      {"at 10 screenshot a.png b.png\n", "run.txt:1: ", "'b.png'"},
      // What was read is shown safely: a CR or an escape sequence cannot
      // overwrite the message, a NUL cannot cut it short, a long word is
      // shortened.
      {"at 10 key ent\rer\n", "run.txt:1: ", "unknown key 'ent\\x0Der'"},
      {"at 10 key \x1B[2Jx\n", "run.txt:1: ", "unknown key '\\x1B[2Jx'"},
      {std::string("at 10 key a\0b\n", 14), "run.txt:1: ", "unknown key 'a\\x00b'"},
      {"at 10 key \xC3(\n", "run.txt:1: ", "unknown key '\\xC3('"},
      {"at 10 key \xC3\xA9t\xC3\xA9\n", "run.txt:1: ", "unknown key '\xC3\xA9t\xC3\xA9'"},
      {"at 10 key " + std::string(200, 'x') + "\n",
       "run.txt:1: ", "unknown key '" + std::string(34, 'x') + "..." + std::string(34, 'x') + "'"},
      {std::string("at 10 dump a\0b\n", 15), "run.txt:1: ", "a file name cannot hold a NUL byte"},
      {"at 10 key a\nat 20 key " + std::string(4090, 'b') + "\n",
       "run.txt:2: ", "a line of more than 4096 bytes"},
      // A byte order mark is ignored only at the start.
      {"\xEF\xBB\xBF"
       "at 10 key a\n\xEF\xBB\xBF"
       "at 20 key b\n",
       "run.txt:2: ",
       "expected 'at MS ACTION', not '\xEF\xBB\xBF"
       "at'"},
      // A near miss is named with what it most likely meant.
      {"at 10 stik a 1 2\n", "run.txt:1: ", "unknown action 'stik' (did you mean stick?)"},
      {"at 10 key escc\n", "run.txt:1: ", "unknown key 'escc' (did you mean esc?)"},
      {"at 10 down ctrl+enetr\n", "run.txt:1: ", "(did you mean ctrl+enter?)"},
      {"at 10 up hyper+enetr\n", "run.txt:1: ", "'hyper+enetr' (did you mean enter?)"},
      {"at 10 key hsah\n", "run.txt:1: ", "(did you mean hash?)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // New for each case, so a message left by an earlier case cannot satisfy the checks below.
    Script script;
    std::string error;
    EXPECT_FALSE(ParseScript(c.text, "run.txt", script, error));
    EXPECT_TRUE(error.starts_with(c.where)) << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    // The length of 4 puts the NUL into the searched set; without it the string would end after
    // the escape byte. The message must also have no line break of its own.
    EXPECT_EQ(error.find_first_of(std::string("\r\n\x1B\0", 4)), std::string::npos) << error;
  }
}

TEST(Script, EveryActionParses) {
  // The first line ends in CR LF and the others in LF, so both endings are covered, as are a
  // comment after an action and equal times on successive lines.
  const char* text =
      "# a run\r\n"
      "\n"
      "at 0 stick a 100 50%   # right after the start\n"
      "at 0 stick b none\n"
      "at 15 key ctrl+break\n"
      "at 15 down shift\n"
      "at 20 up G\n"
      "at 30 button b2 down\n"
      "at 30 port zeros\n"
      "at 40 dump mid.json\n"
      "at 40 screenshot mid.png\n"
      "at 50 stick b 0 65535\n";
  Script script;
  std::string error;
  ASSERT_TRUE(ParseScript(text, "run.txt", script, error)) << error;
  // Fatal on a mismatch, since the checks below index up to commands[9].
  ASSERT_EQ(script.commands.size(), 10u);

  // std::get throws if the action holds another type, so the type is checked along with the
  // values.
  const auto& stickA = std::get<StickAction>(script.commands[0].action);
  EXPECT_EQ(script.commands[0].atMs, 0u);
  EXPECT_EQ(script.commands[0].line, 3);
  EXPECT_EQ(stickA.stick, emu::Stick::A);
  EXPECT_TRUE(stickA.plugged);
  // A plain number is a count of port polls and a percentage is a fraction of the range: 100 gives
  // polls 100, 50% gives fraction 0.5.
  EXPECT_FALSE(stickA.x.isFraction);
  EXPECT_EQ(stickA.x.polls, 100u);
  EXPECT_TRUE(stickA.y.isFraction);
  EXPECT_DOUBLE_EQ(stickA.y.fraction, 0.5);

  EXPECT_FALSE(std::get<StickAction>(script.commands[1].action).plugged);

  const auto& breakKey = std::get<KeyAction>(script.commands[2].action);
  EXPECT_EQ(breakKey.kind, KeyAction::PressAndRelease);
  EXPECT_EQ(breakKey.combo.modifiers, std::vector<uint8_t>{ScanCtrl});
  EXPECT_EQ(breakKey.combo.key, ScanBreak);
  EXPECT_EQ(std::get<KeyAction>(script.commands[3].action).kind, KeyAction::Press);
  EXPECT_EQ(std::get<KeyAction>(script.commands[4].action).kind, KeyAction::Release);

  const auto& button = std::get<ButtonAction>(script.commands[5].action);
  EXPECT_EQ(button.stick, emu::Stick::B);
  // Buttons are numbered from 1 in the script and from 0 in the action, so b2 becomes button 1 of
  // stick B.
  EXPECT_EQ(button.button, 1);
  EXPECT_TRUE(button.down);
  EXPECT_EQ(std::get<PortAction>(script.commands[6].action).state, emu::PortState::Zeros);
  const auto& dump = std::get<WriteAction>(script.commands[7].action);
  EXPECT_EQ(dump.kind, WriteAction::Dump);
  EXPECT_EQ(dump.path, "mid.json");
  EXPECT_EQ(std::get<WriteAction>(script.commands[8].action).kind, WriteAction::Screenshot);
  // The largest poll count accepted; the fault cases above reject 65536.
  EXPECT_EQ(std::get<StickAction>(script.commands[9].action).y.polls, 65535u);
}

TEST(Script, UnreadableFileIsNamed) {
  const std::string missing =
      (std::filesystem::temp_directory_path() / "no-such-folder-here" / "run.txt").string();
  Script script;
  std::string error;
  EXPECT_FALSE(LoadScript(missing, script, error));
  EXPECT_TRUE(error.starts_with("--script: ")) << error;
  EXPECT_NE(error.find("'" + missing + "'"), std::string::npos) << error;

  // A folder exists, and on some systems even opens as a stream, but cannot be read as a script.
  const std::string folder = std::filesystem::temp_directory_path().string();
  EXPECT_FALSE(LoadScript(folder, script, error));
  EXPECT_NE(error.find(folder), std::string::npos) << error;
}

// Port values a program saw at fixed virtual times while a script ran.
uint8_t SeenAt[3];
// Reads of the port after the trigger at 15 ms, up to and including the first that finds bit 0
// low.
uint16_t PollsAt15Ms;

// Samples at 15, 25 and 35 ms, each 5 ms after one of the script's times of 10, 20 and 30 ms, so a
// reading falls clearly between two changes. The waiting loop relies on port reads to move virtual
// time forward.
void SampleTheGamePort() {
  for (int sample = 0; sample < 3; ++sample) {
    const emu::TimeNs atNs = (15 + 10 * static_cast<emu::TimeNs>(sample)) * emu::NsPerMs;
    while (emu::CurrentMachine->NowNs() < atNs) pc::PortIn(emu::GamePortAddress);
    SeenAt[sample] = pc::PortIn(emu::GamePortAddress);
    if (sample == 0) {
      // A write to the game port starts the axis timers: bit 0, stick A's X, stays high until its
      // time has run out.
      pc::PortOut(emu::GamePortAddress, 0);
      // Starts at 1 to count the read that ends the loop: 320 high reads and then a low one give
      // 321, the number the script asks for.
      uint16_t polls = 1;
      while ((pc::PortIn(emu::GamePortAddress) & 0x01) != 0) ++polls;
      PollsAt15Ms = polls;
    }
  }
}

TEST(Script, InputsReachTheGamePortAtTheirTimes) {
  Script script;
  std::string error;
  ASSERT_TRUE(
      ParseScript("at 10 stick a 321 0%\n"
                  "at 20 button a2 down\n"
                  "at 20 stick b none\n"
                  "at 30 port absent\n",
                  "inputs.txt", script, error))
      << error;
  emu::Machine machine(*emu::FindMachineModel("vga"));
  // Times in the script count from the machine's current time. The callback for written outputs
  // can be empty because this script has no dump or screenshot.
  ScheduleScript(machine, script, machine.NowNs(), [](const WriteAction&) {});
  // No time-out is set, so the run ends when the sampling function returns, which gives exit code
  // 0.
  const emu::ProgramEnd outcome = RunEntry(machine, SampleTheGamePort, emu::NeverNs);
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(PollsAt15Ms, 321);
  // Buttons read high while up; B's lines stay high once unplugged.
  EXPECT_EQ(SeenAt[1] & 0xF0, 0xD0);
  // Bits 2 and 3 are stick B's axes. In the line above, 0xD0 is 1101 in the high four bits: only
  // bit 5, button a2, is low.
  EXPECT_EQ(SeenAt[1] & 0x0C, 0x0C);
  // With the port absent from 30 ms on, nothing drives the lines and all eight bits read high,
  // a2's included although it is still held.
  EXPECT_EQ(SeenAt[2], 0xFF);
}

}  // namespace
}  // namespace host
