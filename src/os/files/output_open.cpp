/*
 * Creates a nameless file that linkat can name later, since O_EXCL is absent.
 */
#include <fcntl.h>

#include "os/files/output_file.h"

int openUnnamedOutput(int folder) {
    return openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
}
