// SPDX-License-Identifier: GPL-2.0-or-later
// What --record writes replays: a stick's motion as far as the program could
// see it, and a record that never grows past what a script may hold.
#include "host/frontend/run_recorder.h"

#include <gtest/gtest.h>

#include <sstream>

#include "emu/machine.h"
#include "host/script/script.h"

namespace host {
namespace {

// The duration a position line sets, as a replay would.
int64_t ReplayedDuration(const AxisPosition& position) {
  emu::GamePort port;
  port.SetAxisFraction(emu::Stick::A, 0, position.fraction);
  return port.AxisDurationNs(emu::Stick::A, 0);
}

class Recording : public testing::Test {
 protected:
  Recording() : machine_(*emu::FindMachineModel("vga")) {}
  // One look a virtual millisecond on: the front end moves stick A, then
  // the recorder takes what it did.
  void LookWithStickAt(double fraction) {
    machine_.Spend(emu::NsPerMs);
    recorder_.Look(machine_);
    machine_.GamePort().SetAxisFraction(emu::Stick::A, 0, fraction);
    recorder_.Sticks(machine_.GamePort());
  }
  Script Replayed() {
    Script script;
    std::string error;
    EXPECT_TRUE(ParseScript(recorder_.Script(), "run.txt", script, error)) << error;
    return script;
  }

  emu::Machine machine_;
  RunRecorder recorder_{MaximumScriptBytes};
};

TEST_F(Recording, MotionBetweenTwoFiringsIsWrittenOnceAsTheProgramSawIt) {
  recorder_.Look(machine_);
  recorder_.Sticks(machine_.GamePort());
  std::vector<int64_t> seen;  // what each firing write took
  for (int ms = 1; ms <= 300; ++ms) {
    LookWithStickAt(ms / 400.0);
    if (ms == 70) recorder_.Key("a", true);
    // The program fires the port every hundred milliseconds.
    if (ms % 100 == 0) {
      machine_.Spend(emu::NsPerUs);
      machine_.GamePort().Fire(machine_.NowNs());
      seen.push_back(machine_.GamePort().AxisDurationNs(emu::Stick::A, 0));
    }
  }
  const Script script = Replayed();
  // Stick A at the first look, the position at the key (written before
  // it, so that times never go back), and the positions the three firings
  // took, out of 300 moves.
  std::vector<std::pair<uint64_t, int64_t>> positions;
  int keys = 0;
  for (const ScriptCommand& command : script.commands) {
    if (const auto* stick = std::get_if<StickAction>(&command.action)) {
      if (stick->stick == emu::Stick::A)
        positions.emplace_back(command.atMs, ReplayedDuration(stick->x));
    } else {
      ++keys;
    }
  }
  EXPECT_EQ(keys, 1);
  ASSERT_EQ(positions.size(), 5u) << recorder_.Script();
  const uint64_t expectedTimes[] = {0, 70, 100, 200, 300};
  for (size_t index = 0; index < positions.size(); ++index) {
    EXPECT_EQ(positions[index].first, expectedTimes[index]) << index;
  }
  // Each firing saw, in the replay, the position it saw in the run.
  EXPECT_EQ(positions[2].second, seen[0]);
  EXPECT_EQ(positions[3].second, seen[1]);
  EXPECT_EQ(positions[4].second, seen[2]);
}

TEST_F(Recording, ARecordThatWouldPassItsBoundStopsThereAndStillReplays) {
  constexpr size_t Bound = 4096;
  RunRecorder bounded(Bound);
  bounded.Look(machine_);
  bounded.Sticks(machine_.GamePort());
  for (int ms = 1; ms <= 1000; ++ms) {
    machine_.Spend(emu::NsPerMs);
    bounded.Look(machine_);
    bounded.Key("a", true);
    bounded.Key("a", false);
    machine_.GamePort().SetAxisFraction(emu::Stick::B, 1, ms / 1000.0);
    bounded.Sticks(machine_.GamePort());
  }
  const std::string record = bounded.Script();
  EXPECT_LE(record.size(), Bound);
  ASSERT_TRUE(bounded.StoppedAtMs());
  EXPECT_GT(*bounded.StoppedAtMs(), 0u);
  EXPECT_LT(*bounded.StoppedAtMs(), 1000u);
  std::istringstream lines(record);
  std::string line;
  std::string last;
  while (std::getline(lines, line)) last = line;
  EXPECT_EQ(last, "# the recording stops here, at " + std::to_string(*bounded.StoppedAtMs()) +
                      " ms: a longer record would be more than a script may hold");
  Script script;
  std::string error;
  EXPECT_TRUE(ParseScript(record, "run.txt", script, error)) << error;
}

}  // namespace
}  // namespace host
