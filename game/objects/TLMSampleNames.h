#pragma once

#include <string>

// Names of the characters' numbered sound samples ("tlm_fx_chicken_walk_0%i", ...).

// The game's draw among three samples: 1 when r <= 0.33, 2 when r <= 0.66, else 0.
int TLMThreeSampleIndex(float r);
// `format` (one integer conversion) with `index`.
std::string TLMSampleName(const char* format, int index);
