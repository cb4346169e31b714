#include <cerrno>

#include "os/files/output_file.h"

// A file system without unnamed files, as some network and FUSE ones are.
int openUnnamedOutput(int /*folder*/) {
    errno = EOPNOTSUPP;
    return -1;
}
