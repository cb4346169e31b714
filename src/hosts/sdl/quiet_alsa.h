#pragma once

// Where there is no sound card, libasound prints lines of its own errors to standard error
// when SDL tries it, around the program's one line that says sound is off. This gives it an
// error handler that says nothing; call it before SDL opens an audio device. Without
// libasound there is nothing to quieten.
void quietenAlsa();
