#include <unistd.h>

#include <chrono>
#include <thread>

#include "os/files/output_file.h"

// Each write waits first, long enough for a test to send two signals more than a second
// apart meanwhile.
ssize_t writeOutputBytes(int fd, const void* data, std::size_t size) {
    std::this_thread::sleep_for(std::chrono::seconds(2));
    return ::write(fd, data, size);
}
