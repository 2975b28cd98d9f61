// SPDX-License-Identifier: GPL-2.0-or-later
// What the page's JavaScript offers the host compiled into it (browser.js).
#pragma once

#include <cstdint>

extern "C" {

// Hands control back to the browser until delayMs have passed: the run
// resumes at the first animation frame after that (a timer while the page
// is hidden).  Only a paced run waits.
void page_wait(double delayMs);
// True when this instance of the host drives the page's canvas; the
// instances that pcHost.run makes have none.
int page_has_canvas();
// Shows width x height pixels, 4 bytes each (red, green, blue, alpha), on
// the canvas.
void page_present(const uint8_t* rgba, int width, int height);
// The host's line for the person (its keys, that the program has ended).
void page_host_line(const char* line);
// The PC speaker: sounding at hz, or silent.
void page_speaker(int on, double hz);
// Reads the Gamepad API for joysticks A and B: the pads of those indices,
// or with first -1 the first two pads there are.  Fills axes (4 per stick,
// -1 to 1) and buttons (4 per stick); returns a bit per stick whose pad is
// connected.
int page_gamepads(int first, int second, double* axes, int* buttons);
// The Gamepad API's pads by index: how many indices there are, and one's
// name (into name, at most capacity bytes with the ending zero), axes and
// buttons; false for an index without a pad.
int page_gamepad_count();
int page_gamepad_info(int index, char* name, int capacity, int* axes, int* buttons);
}
