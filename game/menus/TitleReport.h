#pragma once

#include <nlohmann/json.hpp>

// The title scene's part of a headless run's report, when the title scene runs: "title" with
// "page" (the page shown), "world" (the current world) and, once the levels page was built,
// "levels": each grid button's "name", "playable", "caption", "stars" and "mark".
void addTitleToReport(nlohmann::json& report);
