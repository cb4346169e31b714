/*
 * Makes one write call, which may be short; OutputFile::flush loops over the rest.
 */
#include <unistd.h>

#include "os/files/output_file.h"

ssize_t writeOutputBytes(int fd, const void* data, std::size_t size) {
    return ::write(fd, data, size);
}
