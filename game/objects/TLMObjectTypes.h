#pragma once

#include <cstdint>

// The object types of the game's objects: single bits, so that a query of the game scene can ask
// for several kinds at once with a mask (TQB2GameNode::getBNCountOfObjectType(kTLMObjectTypeTolmo
// | kTLMObjectTypeChicken)). Ground, Button, Tolmoblocker and Borderblocker have no type (0) and
// are found only by walking the registry. Type 1 and the bits above Geyser are used by no class.
constexpr uint16_t kTLMObjectTypeNone = 0;
constexpr uint16_t kTLMObjectTypeTolmo = 2;
constexpr uint16_t kTLMObjectTypeChicken = 4;
constexpr uint16_t kTLMObjectTypeRusher = 8;
constexpr uint16_t kTLMObjectTypeDoor = 16;
constexpr uint16_t kTLMObjectTypeWood = 32;
constexpr uint16_t kTLMObjectTypeBox = 64;
constexpr uint16_t kTLMObjectTypeMagicbox = 128;
constexpr uint16_t kTLMObjectTypeFlute = 256;
constexpr uint16_t kTLMObjectTypePuzzle = 512;
constexpr uint16_t kTLMObjectTypeGate = 1024;
constexpr uint16_t kTLMObjectTypeGeysersource = 2048;
constexpr uint16_t kTLMObjectTypeGeyser = 4096;
