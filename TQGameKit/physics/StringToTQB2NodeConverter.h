#pragma once

#include <functional>
#include <string>

class TQB2GameNode;
class TQB2Node;
class b2Body;

// Turns an object type name of a level's game data ("Chicken", "Box", ...) into a new game object
// on a body. The names and classes belong to the project, so the table of creators is filled by
// the project at start-up rather than fixed here. A converter itself holds nothing: the game
// scene makes one for each game-data text and reads the process-wide table through it.
class StringToTQB2NodeConverter {
  public:
    // Makes a new game object of one class: it calls the object's initWithBody(body, gameNode)
    // and returns it autoreleased, or null when it cannot be made.
    using NodeCreator = std::function<TQB2Node*(b2Body* body, TQB2GameNode* gameNode)>;

    // Registers (or replaces) the creator for a name; names compare as whole, case-sensitive
    // texts. An empty creator removes the name.
    static void registerNode(const std::string& name, NodeCreator creator);
    static bool isNodeRegistered(const std::string& name);
    // Forgets every registered name (application quit, tests).
    static void unregisterAllNodes();

    // A new, autoreleased object made by the creator registered for `name` on `body`; null for an
    // unknown name, a null body, or when the creator fails.
    TQB2Node* getBNForString(const std::string& name, b2Body* body, TQB2GameNode* gameNode) const;
};
