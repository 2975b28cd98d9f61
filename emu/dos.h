// DOS as far as the programs use it, and the BIOS's small services.
//
//   INT 21h AH=4Ch  terminate with return code AL
//   INT 21h AH=25h  set vector AL to DS:DX
//   INT 21h AH=35h  get vector AL into ES:BX
//   INT 11h         equipment word (0040:0010) in AX
#pragma once

namespace emu {

class Machine;

class Dos {
 public:
  explicit Dos(Machine& machine);
  void InstallBios();

 private:
  Machine& machine_;
};

}  // namespace emu
