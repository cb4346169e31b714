#pragma once

// symbols/whole: every cell of a 200 x 60 terminal's picture of the default figure matched
// to block symbols in 256 colours and sent, as after a resize; symbols/changed/5: what five
// frames of the default figure changed, at 80 x 25. Counter: pictures_per_s.
void registerSymbolBenchmarks();
