/*
 * Leaves Box2D's notices of implicitly destroyed joints and fixtures unanswered.
 */
#include "TQGameKit/physics/TQB2DestructionListener.h"

void TQB2DestructionListener::SayGoodbye(b2Joint* /*joint*/) {}

void TQB2DestructionListener::SayGoodbye(b2Fixture* /*fixture*/) {}
