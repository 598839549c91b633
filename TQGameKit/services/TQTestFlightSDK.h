#pragma once

#include <string>

// The beta-testing service, started once at start-up with the team token (a UUID).
class TQTestFlightSDK {
  public:
    static void takeOff(const std::string& teamToken);
};
