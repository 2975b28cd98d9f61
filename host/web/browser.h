// SPDX-License-Identifier: GPL-2.0-or-later
// What the page's JavaScript offers the host compiled into it (browser.js).
#pragma once

#include <cstdint>

extern "C" {

// Hands control back to the browser until delayMs have passed, or sooner
// when the person does something (a key, the pointer, a pad coming or
// going): true then.  Only a paced run waits.
int page_wait(double delayMs);
// True when this instance of the host drives the page's canvas; the
// instances that pcHost.run makes have none.
int page_has_canvas();
// Shows width x height pixels, 4 bytes each (red, green, blue, alpha), on
// the canvas.
void page_present(const uint8_t* rgba, int width, int height);
// The host's line for the person (its keys, that the program has ended).
void page_host_line(const char* line);
// Whether the host's tone is muted (its keys, ?mute), for the page's box.
void page_muted(int muted);
// A change of the PC speaker at virtual millisecond atMs of the run
// (fractions too): sounding at hz, or silent.
void page_speaker(double atMs, int on, double hz);
// The run's virtual time now, atMs, and in how many milliseconds of the
// page's clock the pacer has it due (less than zero when it is past).
void page_look(double atMs, double dueInMs);
// The pads of the page: a number that changes whenever one comes or goes;
// their list, one a line ("INDEX<tab>ID"), into list (at most capacity bytes
// with the ending zero).
int page_pad_generation();
void page_pad_list(char* list, int capacity);
// Takes a look at the pads now, for page_pad_read; false (and no look) while
// none is connected.
int page_pads_poll();
// The pad of that index as the last look saw it: its axes (-1 to 1) and
// buttons (pressed or not), at most the capacities, with their counts;
// false when the pad is not there.
int page_pad_read(int index, double* axes, int axisCapacity, int* buttons, int buttonCapacity,
                  int* axisCount, int* buttonCount);
// For the page's list of pads: the pad indices that drive joysticks A and B
// (-1 for none), and whether A's pad drives B with its second pair too.
void page_pad_roles(int padA, int padB, int bFromA);
// The Gamepad API's pads by index: how many indices there are, and one's
// name (into name, at most capacity bytes with the ending zero), axes and
// buttons; false for an index without a pad.
int page_gamepad_count();
int page_gamepad_info(int index, char* name, int capacity, int* axes, int* buttons);
}
