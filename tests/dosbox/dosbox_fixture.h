// SPDX-License-Identifier: GPL-2.0-or-later
// What the DOSBox tests share: the machines, the files a run needs, a DOSBox
// started for one test with its screens captured once they are still, and
// the comparison of a capture with the emulated PC's screen.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "tests/dosbox/dosbox_session.h"
#include "tests/dosbox/emulated_screens.h"

namespace harness {

// A DOSBox machine and the emulated PC's machine of the same adapter.
struct Machine {
  const char* dosbox;
  const char* emulated;
  int startMode = -1;  // the mode the run starts in; -1: the machine's own
};
void PrintTo(const Machine& machine, std::ostream* out);
std::string MachineTestName(const ::testing::TestParamInfo<Machine>& info);

// This test's own folder under the working folder, emptied on first use.
std::filesystem::path TestFolder();

// DOSBox running command (TRIMSCOPE, STICKMON) with the .COM of program and
// a mapper file of tests/dosbox/mappers; fails the test when it cannot start.
std::unique_ptr<Dosbox> StartDosbox(const std::string& machine, const std::string& joystickType,
                                    const std::string& mapper, const std::string& command,
                                    const std::string& program, int startMode = -1);

// Captures, a moment apart, until two in a row show the same screen (in the
// colours and size of like, the cursor's cell aside); the last capture, or
// "" when the screen did not keep still.
std::filesystem::path StillCapture(Dosbox& dosbox, const EmulatedShot& like);

// For a screen known beforehand: captures, a moment apart, until DOSBox
// shows the emulated shots NAME of run (a slow DOSBox may not be there yet),
// for a few seconds; the last capture, which the test then compares.
std::filesystem::path SettledCapture(Dosbox& dosbox, const EmulatedRun& run,
                                     const std::string& name);

// Presses key until DOSBox shows the mode of like: a key can be lost while
// DOSBox changes its window for a mode.  False when the mode did not come.
bool PressForMode(Dosbox& dosbox, const std::string& key, int holdMs, const EmulatedShot& like);

// The capture in like's colours and size; fails the test when unreadable.
ColourPicture ReadAs(const std::filesystem::path& capture, const EmulatedShot& like);

// How a run in DOSBox ended: the exit code (-1 when none came), the cursor
// shape the program left and, given an emulated run, a capture of the
// screen it left, settled on the shots NAME; DOSBox has quit.
struct DosboxEnd {
  int exitCode = -1;
  CursorShape cursor;
  std::filesystem::path capture;
};
DosboxEnd AwaitEnd(Dosbox& dosbox, const EmulatedRun* run = nullptr, const std::string& name = "");

// The cursor shape that DOSBox's batch file read once the program had ended
// (Dosbox::CursorShapeLeft) against the emulated dump NAME taken at the
// end: "" when start and end are equal, else both, named by scenario and
// machine.
std::string CompareCursorShapes(const std::string& scenario, const std::string& machine,
                                const CursorShape& left, const EmulatedRun& run,
                                const std::string& name);

// The emulated run of a script; fails the test when it gave no shots.
EmulatedRun RunOnEmulatedPc(const std::string& program, const Machine& machine,
                            const std::string& script, const std::string& name);

}  // namespace harness
