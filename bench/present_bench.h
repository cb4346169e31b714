#pragma once

// present/WAY: the window's presentation at scale 2, into pixels like a window's. "whole":
// the painter paints a whole frame, as for a new window or a palette change; "frame": it
// paints what one frame of the default figure changed (its four lines erased and drawn
// again); "plain": the reference, a full-frame conversion through the palette. Counter:
// presents_per_s.
void registerPresentBenchmarks();
