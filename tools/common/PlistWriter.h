#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace restools {

// Turns a JSON value into an XML property list, the form every property list of the game takes:
// objects become <dict> (keys sorted), arrays <array>, whole numbers <integer>, other numbers
// <real>, booleans <true/> or <false/>, text <string> (with the five XML entities), null an
// empty <string>.
class PlistWriter {
  public:
    static std::string toXml(const nlohmann::json& value);
};

}  // namespace restools
