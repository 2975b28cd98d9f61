# SPDX-License-Identifier: GPL-2.0-or-later
# The parts of trimscope(1) that are trimscope's own (roff).
set(SUMMARY "calibrate a PC game port joystick on an emulated PC")
set(DOS_NAME TRIMSCOP.COM)
set(OTHER stickmon)
set(DESCRIPTION [=[
.B trimscope
calibrates joystick A of the PC's game port: an introduction and a live
button test on the text screen, then, in the adapter's highest\-resolution
graphics mode, a range sweep (a box grows to the largest counts seen) and a
centering aid (crosshairs, a flashing marker and a tone that follows the
stick while the trim knobs are turned), then advice.
A stick without trim knobs has nothing to turn: there the marker shows how
far its resting centre is from the middle of its range.]=])
set(PROGRAM_STATUS [=[
.BR 0 ", " 1 ", " 2 ", " 255
the program's own: 0 after the closing screen, 1 on a monochrome\-only
adapter, 2 on Esc in the button test, 255 on Ctrl\-Break]=])
set(EXAMPLES [=[
.TP
.B trimscope
calibrate in a window, or in the terminal where there is no display
.TP
.B trimscope \-\-machine cga \-\-display terminal
the same on a CGA, in the terminal
.TP
.B trimscope \-\-script run.txt \-\-dump end.json \-\-screenshot end.png
replay a script without a front end and keep the last screen]=])
