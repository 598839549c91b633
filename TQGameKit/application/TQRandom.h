#pragma once

#include <cstdlib>

// The game's random draws, from the C library's 48-bit generator (the host seeds it with
// srand48, so a seeded run plays the same way every time).

// A uniform number in [0, 1): the generator's 31-bit result / 2^31.
inline float TQRandomUnit() {
    return static_cast<float>(static_cast<double>(lrand48()) / 2147483648.0);
}

// A uniform number in [-1, 1): the generator's 31-bit result / 2^30 - 1.
inline float TQRandomSigned() {
    return static_cast<float>(static_cast<double>(lrand48()) / 1073741824.0 - 1.0);
}
