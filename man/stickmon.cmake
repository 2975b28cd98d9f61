# SPDX-License-Identifier: GPL-2.0-or-later
# The parts of stickmon(1) that are stickmon's own (roff).
set(SUMMARY "show the counts and buttons of both PC game port joysticks on an emulated PC")
set(DOS_NAME STICKMON.COM)
set(OTHER trimscope)
set(DESCRIPTION [=[
.B stickmon
shows the counts and buttons of joysticks A and B of the PC's game port on an
80 x 25 screen until F10 is pressed.]=])
set(PROGRAM_STATUS [=[
.B 0
the program's own, after F10]=])
set(EXAMPLES [=[
.TP
.B stickmon
watch both sticks in a window, or in the terminal where there is no display
.TP
.B stickmon \-\-joystick 1,0 \-\-stick\-b centred
host joystick 1 as joystick A and 0 as B
.TP
.B stickmon \-\-script moves.txt \-\-tone\-log tones.txt \-\-dump end.json
replay a script without a front end]=])
