#pragma once

// Every device as at power-on: the screens blank in text mode, no tones, no keys, no end
// asked for, pacing off (its shortest sleep the default), no frame limit, no figure cycle,
// an empty command tail, the generator unseeded.
void resetMachine();
