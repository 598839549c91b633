/*
 * Links the object names written in level files to the createWithBody function of a class, so that
 * the converter can build these objects from level data. Each call pairs one string with one
 * function, and nothing is created here.
 */
#include "game/objects/TLMObjects.h"

#include "TQGameKit/physics/StringToTQB2NodeConverter.h"
#include "game/objects/Borderblocker.h"
#include "game/objects/Box.h"
#include "game/objects/Button.h"
#include "game/objects/Chicken.h"
#include "game/objects/Door.h"
#include "game/objects/Flute.h"
#include "game/objects/Gate.h"
#include "game/objects/Geyser.h"
#include "game/objects/Geysersource.h"
#include "game/objects/Ground.h"
#include "game/objects/Magicbox.h"
#include "game/objects/Puzzle.h"
#include "game/objects/Rusher.h"
#include "game/objects/Tolmo.h"
#include "game/objects/Tolmoblocker.h"
#include "game/objects/Wood.h"

// Has to run before a level is converted, because a name that is not registered yet has no class
// to create.
void registerTLMObjects() {
    // The names of the level files, compared exactly once their first letter is upper-cased.
    // Each further object class joins here when it is built.
    StringToTQB2NodeConverter::registerNode("Tolmo", &Tolmo::createWithBody);
    StringToTQB2NodeConverter::registerNode("Chicken", &Chicken::createWithBody);
    StringToTQB2NodeConverter::registerNode("Door", &Door::createWithBody);
    // These two have separate names although setUpBlocker gives both the same set-up; they differ
    // in the collision filter passed to it.
    StringToTQB2NodeConverter::registerNode("Tolmoblocker", &Tolmoblocker::createWithBody);
    StringToTQB2NodeConverter::registerNode("Borderblocker", &Borderblocker::createWithBody);
    StringToTQB2NodeConverter::registerNode("Rusher", &Rusher::createWithBody);
    // Crates, flutes, buttons and gates, puzzle pieces, geysers and their sources.
    StringToTQB2NodeConverter::registerNode("Wood", &Wood::createWithBody);
    StringToTQB2NodeConverter::registerNode("Box", &Box::createWithBody);
    StringToTQB2NodeConverter::registerNode("Flute", &Flute::createWithBody);
    StringToTQB2NodeConverter::registerNode("Magicbox", &Magicbox::createWithBody);
    StringToTQB2NodeConverter::registerNode("Button", &Button::createWithBody);
    StringToTQB2NodeConverter::registerNode("Gate", &Gate::createWithBody);
    // The string belongs to the level data and the function to the code: renaming a class must
    // leave the string as it is.
    StringToTQB2NodeConverter::registerNode("Puzzle", &Puzzle::createWithBody);
    StringToTQB2NodeConverter::registerNode("Geyser", &Geyser::createWithBody);
    StringToTQB2NodeConverter::registerNode("Geysersource", &Geysersource::createWithBody);
    StringToTQB2NodeConverter::registerNode("Ground", &Ground::createWithBody);
}
