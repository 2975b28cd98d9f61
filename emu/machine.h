// SPDX-License-Identifier: GPL-2.0-or-later
// An emulated PC: memory, the interrupt system, one virtual clock, and the
// devices a DOS program reaches through the seam (pc/pc.h).
//
// Time advances only through seam calls, each at the price of emu/costs.h.
// Scheduled events (timer ticks, scripted input, the host's pacing) run when
// the clock passes them; hardware interrupts are delivered between seam calls
// while the interrupt flag is set and wait while it is clear.
//
// A program runs on a stack of its own (emu/program_stack.h).  It ends by
// Exit, or the host stops it at its next seam call; either way the program's
// stack is left for good and the run returns to the host.
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <queue>
#include <string>
#include <string_view>
#include <vector>

#include "emu/costs.h"
#include "emu/dos.h"
#include "emu/gameport.h"
#include "emu/keyboard.h"
#include "emu/machine_models.h"
#include "emu/pic.h"
#include "emu/port_decoder.h"
#include "emu/program_stack.h"
#include "emu/system_bios.h"
#include "emu/time.h"
#include "emu/timer.h"
#include "emu/video/video.h"
#include "pc/pc.h"

namespace emu {

// Signalled: the host was asked to end (SIGINT, SIGTERM, SIGHUP).
enum class StopReason : uint8_t { TimedOut, HostQuit, Signalled };

// How a run of program code ended: by Exit with a return code, stopped by
// the host, or (neither set) by returning.
struct ProgramEnd {
  std::optional<uint8_t> exitCode;
  std::optional<StopReason> stopped;
};

// The BIOS's own code, entered through a vector.  Hardware interrupts and
// chained calls pass a scratch register record.
using BiosService = std::function<void(pc::Registers&)>;

// Page-aligned: every seam call stores the clock (near the start of the
// object) and its next one loads CurrentMachine, which sits on a 64-byte
// boundary.  Two such addresses with the same low 12 bits make the processor
// hold the load back for the store (4K aliasing); placed this way they never
// have them, whichever way a build lays out its data (a polling loop ran
// 25 % slower in builds where they met).
class alignas(4096) Machine {
 public:
  static constexpr uint32_t MemoryBytes = 1u << 20;
  // Where the BIOS's entry points and the program's own handlers seem to live.
  static constexpr uint16_t BiosSegment = 0xF000;
  static constexpr uint16_t BiosEntryBase = 0xE000;
  static constexpr uint16_t ProgramSegment = 0x1000;
  static constexpr uint16_t EntrySpacing = 0x10;

  explicit Machine(const MachineModel& model);
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;
  ~Machine();

  const MachineModel& Model() const { return model_; }

  // ---- Clock and events -------------------------------------------------
  TimeNs NowNs() const { return deadlineNs_ - static_cast<TimeNs>(leftNs_); }
  void Spend(TimeNs costNs) {
    leftNs_ -= static_cast<int64_t>(costNs);
    if (leftNs_ <= 0) [[unlikely]]
      ReachDeadline();
  }
  // Runs action when the clock reaches atNs (at once at the next seam call if
  // atNs is already past).  Events at the same time run in scheduling order.
  void ScheduleAt(TimeNs atNs, std::function<void()> action);
  TimeNs NextEventNs() const;
  // A BIOS wait: virtual time jumps to the next scheduled event, which runs,
  // and pending interrupts are delivered.  Never spins the host.
  void IdleUntilNextEvent();
  // Stops the program at its next seam call (host quit key, closed window).
  void RequestStop(StopReason reason);

  // ---- The seam ---------------------------------------------------------
  // A port read is the hot path of every timing loop: the clock counts down
  // to a deadline that comes no later than the end of the bus's steady
  // answer (emu/port_decoder.h), and a read of that port in time is that
  // answer.  Every other read goes to the device that drives the port.
  uint8_t PortIn(uint16_t port) {
    leftNs_ -= static_cast<int64_t>(PortReadCostNs);
    const uint32_t steady = ports_.Steady().PortAndValue();
    if (leftNs_ > 0 && SteadyAnswer::PortOf(steady) == port) [[likely]]
      return SteadyAnswer::ValueOf(steady);
    return PortInAfterService(port);
  }
  void PortOut(uint16_t port, uint8_t value);
  void DisableInterrupts();
  void EnableInterrupts();
  bool InterruptsEnabled() const { return interruptsEnabled_; }
  // Sets the flag without the cost or delivery: for BIOS code that restores
  // the caller's flag.
  void SetInterruptFlag(bool enabled);
  void SoftwareInterrupt(uint8_t number, pc::Registers& registers);
  // The programs' delay loops read memory as often as the port: inline too.
  uint8_t ReadByte(uint16_t segment, uint16_t offset) {
    Spend(MemoryAccessCostNs);
    return Peek(segment, offset);
  }
  void WriteByte(uint16_t segment, uint16_t offset, uint8_t value);
  uint16_t ReadWord(uint16_t segment, uint16_t offset);
  void WriteWord(uint16_t segment, uint16_t offset, uint16_t value);
  pc::FarAddress GetVector(uint8_t number);
  void SetVector(uint8_t number, pc::FarAddress handler);
  pc::FarAddress HandlerAddress(pc::InterruptHandler handler);
  void ChainInterrupt(pc::FarAddress handler);
  [[noreturn]] void Exit(uint8_t returnCode);

  // ---- For devices and the BIOS -----------------------------------------
  // Free access to memory, no time spent: the BIOS's and the host's view.
  uint8_t* Memory() { return memory_.get(); }
  const uint8_t* Memory() const { return memory_.get(); }
  static uint32_t Linear(uint16_t segment, uint16_t offset) {
    return ((static_cast<uint32_t>(segment) << 4) + offset) & (MemoryBytes - 1);
  }
  uint8_t Peek(uint16_t segment, uint16_t offset) const { return memory_[Linear(segment, offset)]; }
  void Poke(uint16_t segment, uint16_t offset, uint8_t value) {
    memory_[Linear(segment, offset)] = value;
  }
  uint16_t PeekWord(uint16_t segment, uint16_t offset) const;
  void PokeWord(uint16_t segment, uint16_t offset, uint16_t value);
  pc::FarAddress PeekVector(uint8_t number) const;
  void PokeVector(uint8_t number, pc::FarAddress address);
  // Installs a BIOS routine as the handler of a vector; returns its address.
  pc::FarAddress InstallBiosVector(uint8_t number, BiosService service);
  // Calls whatever handler a vector holds, as INT n from inside the BIOS.
  void CallVector(uint8_t number, pc::Registers& registers);
  void RaiseIrq(uint8_t line);
  InterruptController& Pic() { return pic_; }

  // The devices, each by its own name; the types are named in full where
  // an accessor of the same name would hide them.
  emu::GamePort& GamePort() { return gamePort_; }
  emu::Video& Video() { return *video_; }
  const emu::Video& Video() const { return *video_; }
  emu::Keyboard& Keyboard() { return *keyboard_; }
  emu::Timer& Timer() { return *timer_; }
  const emu::Timer& Timer() const { return *timer_; }

  // ---- What this PC does not offer -----------------------------------------
  // A guest call that the BIOS this PC models would serve and this one does
  // not returns as an ignored call does, the registers as they were.  Each
  // kind ("INT 10h AH=0Bh") is noted once, in the order first made, for the
  // host to say; what the real BIOS ignores too is no such call.
  void NoteUnserved(uint8_t vector, std::string_view call);
  const std::vector<std::string>& Unserved() const { return unserved_; }

  // ---- The program's run and end ------------------------------------------
  // Runs code as this machine's program, on a stack of its own, with the
  // seam talking to this machine, until it returns, calls Exit, or the host
  // stops it.  One program runs at a time.
  ProgramEnd RunProgram(const std::function<void()>& code);
  bool Ended() const { return exitCode_.has_value(); }
  std::optional<uint8_t> ExitCode() const { return exitCode_; }

 private:
  struct Event {
    TimeNs atNs;
    uint64_t sequence;
    std::function<void()> action;
  };
  struct LaterFirst {
    bool operator()(const Event& a, const Event& b) const {
      return a.atNs != b.atNs ? a.atNs > b.atNs : a.sequence > b.sequence;
    }
  };

  void Service();
  void RunDueEvents();
  // Leaves the program's stack for good if the host has asked for a stop.
  void StopIfRequested();
  void DeliverInterrupts();
  void UpdateNextDue();
  // The clock reached the deadline: services the machine if something is
  // due, else only the bus's steady answer ran out (or a step of MaxAheadNs).
  void ReachDeadline();
  // Every change of what is due goes through here.  The deadline is the
  // earlier of that and the end of the bus's steady answer: the fast path of
  // PortIn depends on it.  A due time further ahead than MaxAheadNs is taken
  // in steps of that, so that the time left stays in range.
  void SetNextDue(TimeNs dueNs);
  // After an access to a port, whose device may hold a new steady answer.
  void KeepSteadyDeadline() {
    const SteadyAnswer& steady = ports_.Steady();
    if (steady.Held() && steady.UntilNs() < deadlineNs_) {
      const TimeNs nowNs = NowNs();
      deadlineNs_ = steady.UntilNs();
      leftNs_ = static_cast<int64_t>(deadlineNs_ - nowNs);
    }
  }
  void SetNowNs(TimeNs nowNs) { leftNs_ = static_cast<int64_t>(deadlineNs_ - nowNs); }
  // PortIn once its cost is spent: due events and interrupts first, then the
  // port at the time they leave.  A timing loop comes here at every line
  // drop: the clock's bookkeeping is inlined into it.
  [[gnu::flatten]] uint8_t PortInAfterService(uint16_t port);
  void CallAddress(pc::FarAddress address, pc::Registers& registers);

  const MachineModel& model_;
  struct FreeMemory {
    void operator()(uint8_t* memory) const { std::free(memory); }
  };
  // From calloc: a megabyte of zeros that the host maps page by page as the
  // PC first touches it, so that a short run does not pay for all of it.
  std::unique_ptr<uint8_t[], FreeMemory> memory_;
  // The clock, kept as the time left until the deadline (the next due
  // event, interrupt or stop, or the end of the bus's steady answer): a
  // seam call subtracts its cost and tests the sign, with no second value
  // to load and compare.  The time is deadlineNs_ - leftNs_.
  static constexpr TimeNs MaxAheadNs = TimeNs{1} << 62;
  TimeNs deadlineNs_ = MaxAheadNs;
  int64_t leftNs_ = static_cast<int64_t>(MaxAheadNs);
  TimeNs dueNs_ = NeverNs;
  uint64_t nextSequence_ = 0;
  std::priority_queue<Event, std::vector<Event>, LaterFirst> events_;
  std::deque<std::function<void()>> runningActions_;
  std::optional<StopReason> stopRequest_;
  bool interruptsEnabled_ = true;
  bool servicing_ = false;
  PortDecoder ports_;
  InterruptController pic_;
  emu::GamePort gamePort_;
  // A deque: a service that installs another while it runs stays in place.
  std::deque<BiosService> biosServices_;
  std::vector<pc::InterruptHandler> programHandlers_;
  std::optional<uint8_t> exitCode_;
  ProgramStack* program_ = nullptr;
  ProgramEnd end_;
  std::unique_ptr<emu::Video> video_;
  std::unique_ptr<emu::Keyboard> keyboard_;
  std::unique_ptr<emu::Timer> timer_;
  std::unique_ptr<SystemBios> systemBios_;
  std::unique_ptr<Dos> dos_;
  std::vector<std::string> unserved_;
};

// A register's value as the BIOS's documentation writes it: "AH=0Bh".
std::string RegisterValue(std::string_view name, uint16_t value, int digits);

// The machine that the program running now talks to through the seam.
extern Machine* CurrentMachine;

}  // namespace emu
