#pragma once

// The program's tone: 37 to 32767 Hz for 0 to 65535 ticks, charged in machine time and
// queued on the tone generator; any other is a fault of the program, which ends it. Kept
// apart from the tone generator, which the program's end cuts off.
void soundTone(int frequency, float ticks);
