#pragma once

#include <cstddef>

// Every allocation the test program has made with operator new, from any thread.
std::size_t allocationCount();
