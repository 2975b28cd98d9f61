// SPDX-License-Identifier: GPL-2.0-or-later
// A front end shows the emulated PC to a person and takes their input: a
// window (SDL2) or a terminal.  Runs without one (scripts, tests) use none.
// Each is the front-end core (host/frontend/core.h) over one platform.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "emu/machine.h"

namespace host {

class RunRecorder;

// The grain of virtual time at which a person's input enters the PC: a
// replay of a recorded run sets it at the same times.
constexpr emu::TimeNs InputGrainNs = emu::NsPerMs;
// A 60 Hz display's frame: a paced front end's step, and how far virtual
// time runs ahead of the wall clock.
constexpr emu::TimeNs FrameNs = 16'666'667;

enum class DisplayKind { Auto, Window, Terminal, None };

// Joystick B while no host joystick drives it in an interactive run.
enum class StickB {
  // Not attached: its axis lines never drop.
  Absent,
  // A stick resting in the middle, buttons up: a program that times all
  // four axes one after the other does not wait out B's lines.
  Centred,
};

// What drives joysticks A and B.
struct JoystickChoice {
  enum Kind { Auto, Mouse, None, Indices } kind = Auto;
  int first = -1;   // host joystick index for joystick A (Indices)
  int second = -1;  // for joystick B, -1 when not given
  // Joystick B, while no host stick drives it, is a stick resting in the
  // middle instead of none.  Programs that time all four axes one after the
  // other then do not wait out B's lines, which never drop without a stick.
  bool centredB = false;
};

// Whether every host joystick that choice names is among the devices there
// are; false with the one-line error naming the first that is not.  The
// window's joysticks and the page's pads say it alike.
bool JoystickIndicesFound(const JoystickChoice& choice, int devices, std::string& error);

class FrontEnd {
 public:
  virtual ~FrontEnd() = default;
  // Called once before the program starts, then at every step of the
  // host's pacing between seam calls while it runs: feeds the host's input
  // into the machine, shows the screen and plays the speaker.
  virtual void Sync(emu::Machine& machine) = 0;
  // Shows the screen and plays the speaker as the program has them now,
  // taking no input: a paced run calls it as soon as virtual time reaches a
  // step, before it waits for the wall clock, so that what the program did
  // is seen at once.  No more often than the display's frames.
  virtual void Show(const emu::Machine& machine) = 0;
  // Waits until the wall clock reaches until, or sooner when the person
  // does something or the front end's own input falls due (a host key's
  // button let go, the rest of a terminal's key): true then, when a Sync
  // should take it.  A frame held back by the frame rate is shown meanwhile.
  virtual bool WaitForInput(std::chrono::steady_clock::time_point until) = 0;
  // True once the user has asked to leave through the host (window closed,
  // the host key in the terminal).
  virtual bool QuitRequested() const = 0;
  // The program has ended by itself in a run that a person watches: keeps
  // its last screen shown, with a line naming the exit status, until the
  // person presses a key (one already held does not count; joystick buttons
  // do not end it) or closes the window.
  virtual void KeepLastScreen(emu::Machine& machine, int exitStatus) = 0;
  // The program has ended or was stopped: show the last screen, restore
  // everything taken over.
  virtual void Finish(emu::Machine& machine) = 0;
};

struct FrontEndRequest {
  DisplayKind display = DisplayKind::Auto;
  JoystickChoice joystick;
  std::string programName;
  // The tone starts muted (a host key turns it on and off).
  bool mute = false;
  // Writes down what the person does (--record); null for none.
  RunRecorder* recorder = nullptr;
  // A script drives the run: Auto with neither a display nor a terminal
  // runs it without a front end instead of refusing.
  bool scripted = false;
};

// Opens the front end asked for; Auto picks a window where a display exists,
// else the terminal when standard output is one, else none for a scripted
// run and a one-line error for any other.  Returns nullptr
// with error empty for none, nullptr with a one-line error when what was
// asked cannot be had.  warning gets non-fatal notes, in one line: when the
// front end opens (no window, the terminal instead) and while it runs (no
// audio device, found at the first tone).  The front end keeps warning, so
// it must outlive the front end; it is complete once Finish has returned.
std::unique_ptr<FrontEnd> OpenFrontEnd(const FrontEndRequest& request, std::string& error,
                                       std::string& warning);

}  // namespace host
