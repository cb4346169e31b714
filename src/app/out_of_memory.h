#pragma once

// From now on a failed allocation ends the run with one line and status 1: a report like
// any fatal failure once a host is active (the terminal restored), else at once.
void reportOutOfMemory();
// A host is active: the report goes through it.
void noteHostActive();
