#pragma once

namespace engine {

// The stage of a touch that an input event reports.
enum class TouchPhase { Began, Moved, Ended, Cancelled };

}  // namespace engine
