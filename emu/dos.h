// SPDX-License-Identifier: GPL-2.0-or-later
// DOS as far as the programs use it.
//
//   INT 20h         terminate with return code 0
//   INT 21h AH=02h  write the character DL through the video BIOS teletype
//   INT 21h AH=09h  write the '$'-terminated string at DS:DX likewise
//   INT 21h AH=25h  set vector AL to DS:DX
//   INT 21h AH=30h  DOS version: AL major, AH minor
//   INT 21h AH=35h  get vector AL into ES:BX
//   INT 21h AH=48h  allocate BX paragraphs: AX = segment; when there is not
//                   enough, carry set, AX = 8 and BX = the largest block free
//   INT 21h AH=49h  free the block at ES (carry set, AX = 9 if it is none)
//   INT 21h AH=4Ch  terminate with return code AL
//
// Allocated blocks come from the conventional memory between segments 2000h
// and 9FFFh; like DOS, each block is preceded by a one-paragraph header, so
// blocks never share a segment.
#pragma once

#include <cstdint>
#include <map>

#include "pc/pc.h"

namespace emu {

class Machine;

class Dos {
 public:
  static constexpr uint16_t ArenaFirstSegment = 0x2000;
  static constexpr uint16_t ArenaEndSegment = 0xA000;  // one past the last
  static constexpr uint16_t ErrorInsufficientMemory = 8;
  static constexpr uint16_t ErrorInvalidBlock = 9;
  static constexpr uint8_t VersionMajor = 5;
  static constexpr uint8_t VersionMinor = 0;

  explicit Dos(Machine& machine);
  void InstallBios();

 private:
  void DosService(pc::Registers& registers);
  void WriteCharacter(uint8_t character);
  void Allocate(pc::Registers& registers);
  void Free(pc::Registers& registers);

  Machine& machine_;
  // Allocated blocks: segment of the data -> paragraphs.
  std::map<uint16_t, uint16_t> blocks_;
};

}  // namespace emu
