#pragma once

// Teaches the kit's scene converter the names of this game's scenes.
void registerTLMScenes();
