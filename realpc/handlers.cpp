// SPDX-License-Identifier: GPL-2.0-or-later
// Interrupt vectors and the program's own interrupt handlers.
//
// Vectors are read and set through DOS (INT 21h AH=35h, AH=25h).  A handler
// of the program's own is a compiled procedure; an interrupt reaches it
// through a thunk of its own (one per slot), which
//   - keeps the interrupted code's stack untouched but for 14 bytes,
//   - switches to the slot's private stack (the interrupted code may be DOS
//     or the BIOS on a stack of theirs, while the compiled code needs
//     SS = DS = the program's segment), unless the slot's handler is already
//     running and the thunk is entered again on that stack,
//   - saves every 32-bit register and the segment registers, sets DS = ES =
//     CS and clears the direction flag,
//   - calls the handler, restores all and returns with IRET.
// Chaining to a previous handler is PUSHF, CLI, CALL FAR, as an INT does it.
#include "pc/pc.h"

namespace realpc {

// The handler, then where its thunk keeps the interrupted SS:SP and how deep
// it is running; the slot's private stack lies just below the record.
struct HandlerRecord {
  pc::InterruptHandler handler;
  uint16_t savedSp;
  uint16_t savedSs;
  uint16_t depth;
};

constexpr uint16_t SlotStackBytes = 1024;

struct HandlerSlot {
  uint8_t stack[SlotStackBytes];
  HandlerRecord record;
};

constexpr int SlotCount = 4;

static_assert(__builtin_offsetof(HandlerRecord, handler) == 0);
static_assert(__builtin_offsetof(HandlerRecord, savedSp) == 4);
static_assert(__builtin_offsetof(HandlerRecord, savedSs) == 6);
static_assert(__builtin_offsetof(HandlerRecord, depth) == 8);
static_assert(sizeof(HandlerSlot) == 1036);

}  // namespace realpc

namespace {

constexpr uint8_t DosInterrupt = 0x21;
constexpr uint8_t GetVectorService = 0x35;
constexpr uint8_t SetVectorService = 0x25;
constexpr uint8_t PrintStringService = 0x09;
constexpr uint8_t ProgrammingErrorExitCode = 255;

}  // namespace

extern "C" realpc::HandlerSlot RealPcHandlerSlots[realpc::SlotCount];
realpc::HandlerSlot RealPcHandlerSlots[realpc::SlotCount];
extern "C" char RealPcThunk0[], RealPcThunk1[], RealPcThunk2[], RealPcThunk3[];
extern "C" void RealPcChainInterrupt(pc::FarAddress handler);

// Each thunk pushes the address of its slot's record (the slot's stack top)
// and goes on in the common part.  On the interrupted stack then: the
// record, IP, CS, FLAGS; BP, BX and DS are pushed there too.
asm(R"(
  .pushsection .text
  .code16
RealPcThunk0:
  pushw $RealPcHandlerSlots + 1024
  jmp RealPcThunkCommon
RealPcThunk1:
  pushw $RealPcHandlerSlots + 1036 + 1024
  jmp RealPcThunkCommon
RealPcThunk2:
  pushw $RealPcHandlerSlots + 2 * 1036 + 1024
  jmp RealPcThunkCommon
RealPcThunk3:
  pushw $RealPcHandlerSlots + 3 * 1036 + 1024
  jmp RealPcThunkCommon

RealPcThunkCommon:
  pushw %bp
  movw %sp, %bp
  pushw %bx
  pushw %ds
  movw 2(%bp), %bx
  movw %cs, %bp
  movw %bp, %ds
  incw 8(%bx)
  cmpw $1, 8(%bx)
  jne 1f
  movw %sp, 4(%bx)
  movw %ss, 6(%bx)
  movw %bp, %ss
  movzwl %bx, %esp
1:
  pushal
  pushw %es
  pushw %fs
  pushw %gs
  pushw %ds
  popw %es
  cld
  calll *(%bx)
  popw %gs
  popw %fs
  popw %es
  popal
  cli
  decw 8(%bx)
  jnz 2f
  movw 6(%bx), %ss
  movw 4(%bx), %sp
2:
  popw %ds
  popw %bx
  popw %bp
  addw $2, %sp
  iretw

  .globl RealPcChainInterrupt
RealPcChainInterrupt:
  pushal
  pushw %ds
  pushw %es
  pushw %fs
  pushw %gs
  pushfw
  cli
  lcallw *46(%esp)
  popw %gs
  popw %fs
  popw %es
  popw %ds
  popal
  retl
  .code16gcc
  .popsection
)");

namespace {

uint16_t CodeSegment() {
  uint16_t segment;
  asm("movw %%cs, %w0" : "=r"(segment));
  return segment;
}

uint16_t Offset(const void* address) {
  return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(address));
}

using realpc::SlotCount;

const char* const Thunks[SlotCount] = {RealPcThunk0, RealPcThunk1, RealPcThunk2, RealPcThunk3};

// A fifth handler is a fault of the program, not of the PC: it is told and
// the program ends.
[[noreturn]] void TooManyHandlers() {
  static const char message[] = "More interrupt handlers than thunks\r\n$";
  pc::Registers r{};
  r.ax = pc::MakeWord(PrintStringService, 0);
  r.dx = Offset(message);
  pc::Interrupt(DosInterrupt, r);
  pc::Exit(ProgrammingErrorExitCode);
}

}  // namespace

namespace pc {

FarAddress GetVector(uint8_t number) {
  Registers r{};
  r.ax = MakeWord(GetVectorService, number);
  Interrupt(DosInterrupt, r);
  return MakeFarAddress(r.es, r.bx);
}

void SetVector(uint8_t number, FarAddress handler) {
  Registers r{};
  r.ax = MakeWord(SetVectorService, number);
  r.ds = SegmentOf(handler);
  r.dx = OffsetOf(handler);
  Interrupt(DosInterrupt, r);
}

FarAddress HandlerAddress(InterruptHandler handler) {
  int slot = 0;
  while (slot < SlotCount && RealPcHandlerSlots[slot].record.handler != handler &&
         RealPcHandlerSlots[slot].record.handler != nullptr) {
    ++slot;
  }
  if (slot == SlotCount) TooManyHandlers();
  RealPcHandlerSlots[slot].record.handler = handler;
  return MakeFarAddress(CodeSegment(), Offset(Thunks[slot]));
}

void ChainInterrupt(FarAddress handler) { RealPcChainInterrupt(handler); }

}  // namespace pc
