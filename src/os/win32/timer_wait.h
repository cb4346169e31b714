#pragma once

// Waits until the wall clock's deadline, or until a message comes for this thread's
// windows: the window host's wait, which must answer its window meanwhile.
// Returns true when a message came.
bool waitForMessages(double deadline);
