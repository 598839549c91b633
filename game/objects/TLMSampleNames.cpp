/*
 * Maps a random number to one of three sample indices and formats numbered sound names.
 */
#include "game/objects/TLMSampleNames.h"

#include <cstdio>

int TLMThreeSampleIndex(float r) {
    return r <= 0.33f ? 1 : (r <= 0.66f ? 2 : 0);
}

std::string TLMSampleName(const char* format, int index) {
    char name[64];
    std::snprintf(name, sizeof name, format, index);
    return name;
}
