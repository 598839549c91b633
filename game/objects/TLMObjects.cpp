#include "game/objects/TLMObjects.h"

#include "TQGameKit/physics/StringToTQB2NodeConverter.h"
#include "game/objects/Borderblocker.h"
#include "game/objects/Door.h"
#include "game/objects/Rusher.h"
#include "game/objects/Tolmoblocker.h"

void registerTLMObjects() {
    // The names of the level files, compared exactly once their first letter is upper-cased.
    // Each further object class joins here when it is built.
    StringToTQB2NodeConverter::registerNode("Door", &Door::createWithBody);
    StringToTQB2NodeConverter::registerNode("Tolmoblocker", &Tolmoblocker::createWithBody);
    StringToTQB2NodeConverter::registerNode("Borderblocker", &Borderblocker::createWithBody);
    StringToTQB2NodeConverter::registerNode("Rusher", &Rusher::createWithBody);
}
