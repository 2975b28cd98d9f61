// SPDX-License-Identifier: GPL-2.0-or-later
#include "emu/machine.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace emu {

namespace {

// Linear addresses: the adapters' text memory (B000:0000, B800:0000), then ROM.
constexpr uint32_t TextMemoryStart = 0xB0000;
constexpr uint32_t RomStart = 0xC0000;

std::string HexDigits(unsigned value, int digits) {
  char hex[9];
  std::snprintf(hex, sizeof hex, "%0*X", digits, value);
  return hex;
}

}  // namespace

// On a 64-byte boundary: see Machine's alignment.
alignas(64) Machine* CurrentMachine = nullptr;

Machine::Machine(const MachineModel& model)
    : model_(model), memory_(static_cast<uint8_t*>(std::calloc(MemoryBytes, 1))) {
  if (!memory_) throw std::bad_alloc();
  video_ = std::make_unique<emu::Video>(*this);
  keyboard_ = std::make_unique<emu::Keyboard>(*this);
  timer_ = std::make_unique<emu::Timer>(*this);
  systemBios_ = std::make_unique<SystemBios>(*this);
  dos_ = std::make_unique<Dos>(*this);
  pic_.DeclarePorts(ports_);
  timer_->DeclarePorts(ports_);
  keyboard_->DeclarePorts(ports_);
  gamePort_.DeclarePorts(ports_);
  video_->DeclarePorts(ports_);
  systemBios_->InstallBios();
  video_->InstallBios();
  keyboard_->InstallBios();
  timer_->InstallBios();
  dos_->InstallBios();
}

Machine::~Machine() {
  if (CurrentMachine == this) CurrentMachine = nullptr;
}

// ---- Clock and events -----------------------------------------------------

void Machine::ScheduleAt(TimeNs atNs, std::function<void()> action) {
  events_.push(Event{atNs, nextSequence_++, std::move(action)});
  UpdateNextDue();
}

TimeNs Machine::NextEventNs() const { return events_.empty() ? NeverNs : events_.top().atNs; }

void Machine::IdleUntilNextEvent() {
  const TimeNs next = NextEventNs();
  assert(next != NeverNs && "a BIOS wait with nothing scheduled would never end");
  if (next > NowNs()) SetNowNs(next);
  Service();
}

void Machine::RequestStop(StopReason reason) {
  stopRequest_ = reason;
  SetNextDue(0);
}

void Machine::SetNextDue(TimeNs dueNs) {
  dueNs_ = dueNs;
  const TimeNs nowNs = NowNs();
  TimeNs deadlineNs = dueNs > nowNs && dueNs - nowNs > MaxAheadNs ? nowNs + MaxAheadNs : dueNs;
  SteadyAnswer& steady = ports_.Steady();
  if (steady.Held()) {
    // A step of the steady answer that has run out gives way to the next;
    // after the last, the next read asks the device.
    if (steady.UntilNs() <= nowNs) steady.MoveTo(nowNs);
    if (steady.Held()) deadlineNs = std::min(deadlineNs, steady.UntilNs());
  }
  deadlineNs_ = deadlineNs;
  leftNs_ = static_cast<int64_t>(deadlineNs - nowNs);
}

void Machine::ReachDeadline() {
  if (NowNs() >= dueNs_) {
    Service();
    return;
  }
  SetNextDue(dueNs_);
}

void Machine::UpdateNextDue() {
  const bool now = stopRequest_ || (interruptsEnabled_ && pic_.NextDeliverable() >= 0);
  SetNextDue(now ? 0 : NextEventNs());
}

void Machine::Service() {
  if (servicing_) {
    // Inside an event or an interrupt handler: interrupts wait until it
    // returns, as the interrupt controller keeps them, but due events still
    // run, so that the host's time-out and quit reach a program that loops
    // or waits for a key inside its own handler.
    RunDueEvents();
    return;
  }
  servicing_ = true;
  struct Reset {
    Machine& machine;
    ~Reset() {
      machine.servicing_ = false;
      machine.UpdateNextDue();
    }
  } reset{*this};
  RunDueEvents();
  DeliverInterrupts();
}

void Machine::RunDueEvents() {
  StopIfRequested();
  while (!events_.empty() && events_.top().atNs <= NowNs()) {
    // The machine holds the action while it runs, not the program's stack:
    // a stop inside it leaves that stack for good, and the action is let go
    // with the run (a deque: actions nested in it keep it in place).
    runningActions_.push_back(std::move(const_cast<Event&>(events_.top()).action));
    events_.pop();
    runningActions_.back()();
    runningActions_.pop_back();
    StopIfRequested();
  }
  UpdateNextDue();
}

void Machine::StopIfRequested() {
  // Outside a program's run there is nothing to stop: the request waits for
  // the next run.
  if (!stopRequest_ || program_ == nullptr) return;
  end_.stopped = *stopRequest_;
  program_->Leave();
}

ProgramEnd Machine::RunProgram(const std::function<void()>& code) {
  assert(program_ == nullptr && "one program at a time");
  Machine* const previous = CurrentMachine;
  CurrentMachine = this;
  end_ = {};
  ProgramStack stack;
  program_ = &stack;
  stack.Run(code);
  program_ = nullptr;
  CurrentMachine = previous;
  // The stack may have been left inside the event loop, whose guard then
  // never ran, and inside events.
  servicing_ = false;
  runningActions_.clear();
  UpdateNextDue();
  return end_;
}

// ---- Interrupts -----------------------------------------------------------

void Machine::DeliverInterrupts() {
  while (interruptsEnabled_) {
    const int line = pic_.NextDeliverable();
    if (line < 0) return;
    pic_.Acknowledge(static_cast<uint8_t>(line));
    pc::Registers scratch{};
    // The processor clears IF on entry; IRET restores it.
    interruptsEnabled_ = false;
    CallVector(static_cast<uint8_t>(IrqVectorBase + line), scratch);
    interruptsEnabled_ = true;
  }
}

void Machine::RaiseIrq(uint8_t line) {
  pic_.Request(line);
  UpdateNextDue();
}

void Machine::DisableInterrupts() {
  Spend(FlagChangeCostNs);
  interruptsEnabled_ = false;
  UpdateNextDue();
}

void Machine::EnableInterrupts() {
  interruptsEnabled_ = true;
  UpdateNextDue();
  Spend(FlagChangeCostNs);
}

void Machine::SetInterruptFlag(bool enabled) {
  interruptsEnabled_ = enabled;
  UpdateNextDue();
}

void Machine::SoftwareInterrupt(uint8_t number, pc::Registers& registers) {
  Spend(InterruptCallCostNs);
  CallVector(number, registers);
}

void Machine::CallVector(uint8_t number, pc::Registers& registers) {
  CallAddress(PeekVector(number), registers);
}

void Machine::CallAddress(pc::FarAddress address, pc::Registers& registers) {
  const uint16_t segment = pc::SegmentOf(address);
  const uint16_t offset = pc::OffsetOf(address);
  if (offset % EntrySpacing != 0) return;
  if (segment == BiosSegment && offset >= BiosEntryBase) {
    const size_t index = (offset - BiosEntryBase) / EntrySpacing;
    if (index < biosServices_.size()) {
      // Called in place: a copy on the program's stack would be lost, and
      // what it owns with it, when the program ends inside the service.
      biosServices_[index](registers);
    }
    return;
  }
  if (segment == ProgramSegment) {
    const size_t index = offset / EntrySpacing;
    if (index < programHandlers_.size()) {
      const bool saved = interruptsEnabled_;
      interruptsEnabled_ = false;
      programHandlers_[index]();
      interruptsEnabled_ = saved;
      UpdateNextDue();
    }
  }
  // Any other address holds no code of ours: the call returns at once, as an
  // IRET would that the vector pointed to.
}

pc::FarAddress Machine::InstallBiosVector(uint8_t number, BiosService service) {
  const auto offset = static_cast<uint16_t>(BiosEntryBase + biosServices_.size() * EntrySpacing);
  biosServices_.push_back(std::move(service));
  const pc::FarAddress address = pc::MakeFarAddress(BiosSegment, offset);
  PokeVector(number, address);
  return address;
}

pc::FarAddress Machine::GetVector(uint8_t number) {
  Spend(VectorAccessCostNs);
  return PeekVector(number);
}

void Machine::SetVector(uint8_t number, pc::FarAddress handler) {
  Spend(VectorAccessCostNs);
  PokeVector(number, handler);
}

pc::FarAddress Machine::HandlerAddress(pc::InterruptHandler handler) {
  size_t index = 0;
  while (index < programHandlers_.size() && programHandlers_[index] != handler) ++index;
  if (index == programHandlers_.size()) programHandlers_.push_back(handler);
  return pc::MakeFarAddress(ProgramSegment, static_cast<uint16_t>(index * EntrySpacing));
}

void Machine::ChainInterrupt(pc::FarAddress handler) {
  Spend(InterruptCallCostNs);
  pc::Registers scratch{};
  CallAddress(handler, scratch);
}

[[noreturn]] void Machine::Exit(uint8_t returnCode) {
  exitCode_ = returnCode;
  if (program_ == nullptr) {
    std::fprintf(stderr, "emu: a program ended (return code %u) outside a program's run\n",
                 returnCode);
    std::abort();
  }
  end_.exitCode = returnCode;
  program_->Leave();
}

// ---- What this PC does not offer -------------------------------------------

void Machine::NoteUnserved(uint8_t vector, std::string_view call) {
  const std::string kind = "INT " + HexDigits(vector, 2) + "h " + std::string(call);
  if (std::find(unserved_.begin(), unserved_.end(), kind) == unserved_.end()) {
    unserved_.push_back(kind);
  }
}

std::string RegisterValue(std::string_view name, uint16_t value, int digits) {
  return std::string(name) + "=" + HexDigits(value, digits) + "h";
}

// ---- Ports and memory -----------------------------------------------------

uint8_t Machine::PortInAfterService(uint16_t port) {
  if (leftNs_ <= 0) {
    ReachDeadline();
    // The steady answer held now, if any, is good until the new deadline:
    // often the next step of the one that ran out.
    const uint32_t steady = ports_.Steady().PortAndValue();
    if (SteadyAnswer::PortOf(steady) == port) return SteadyAnswer::ValueOf(steady);
  }
  const uint8_t value = ports_.Read(port, NowNs());
  KeepSteadyDeadline();
  return value;
}

void Machine::PortOut(uint16_t port, uint8_t value) {
  Spend(PortWriteCostNs);
  ports_.Write(port, value, NowNs());
  // A write to the port of the steady answer changes nothing but that
  // answer (emu/port_decoder.h).  Any other may: one to the interrupt
  // controller (a mask, an end of interrupt) may let a waiting interrupt
  // through.
  if (port == ports_.Steady().Port()) {
    KeepSteadyDeadline();
    return;
  }
  UpdateNextDue();
}

void Machine::WriteByte(uint16_t segment, uint16_t offset, uint8_t value) {
  Spend(MemoryAccessCostNs);
  const uint32_t linear = Linear(segment, offset);
  // The ROMs above C000:0000 do not take writes.
  if (linear >= RomStart) return;
  if (memory_[linear] == value) return;
  memory_[linear] = value;
  // Programs may write the text screen directly.
  if (linear >= TextMemoryStart) video_->MemoryChanged(linear);
}

uint16_t Machine::ReadWord(uint16_t segment, uint16_t offset) {
  Spend(MemoryAccessCostNs);
  return PeekWord(segment, offset);
}

void Machine::WriteWord(uint16_t segment, uint16_t offset, uint16_t value) {
  WriteByte(segment, offset, pc::LowByte(value));
  WriteByte(segment, static_cast<uint16_t>(offset + 1), pc::HighByte(value));
}

uint16_t Machine::PeekWord(uint16_t segment, uint16_t offset) const {
  return pc::MakeWord(Peek(segment, static_cast<uint16_t>(offset + 1)), Peek(segment, offset));
}

void Machine::PokeWord(uint16_t segment, uint16_t offset, uint16_t value) {
  Poke(segment, offset, pc::LowByte(value));
  Poke(segment, static_cast<uint16_t>(offset + 1), pc::HighByte(value));
}

pc::FarAddress Machine::PeekVector(uint8_t number) const {
  const auto base = static_cast<uint16_t>(number * 4);
  return pc::MakeFarAddress(PeekWord(0, static_cast<uint16_t>(base + 2)), PeekWord(0, base));
}

void Machine::PokeVector(uint8_t number, pc::FarAddress address) {
  const auto base = static_cast<uint16_t>(number * 4);
  PokeWord(0, base, pc::OffsetOf(address));
  PokeWord(0, static_cast<uint16_t>(base + 2), pc::SegmentOf(address));
}

}  // namespace emu
