#pragma once

namespace engine {

class Node;

// The set-up of a node that covers the director's window (a scene, a layer): its position places
// its bottom-left corner, it turns and scales about its centre, and it is as big as the window.
void setUpFullWindow(Node& node);

}  // namespace engine
