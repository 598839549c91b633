#pragma once

// Teaches the kit's object converter (StringToTQB2NodeConverter) the object type names of this
// game's level files ("Door", "Rusher", ...), each with the class it creates.
void registerTLMObjects();
