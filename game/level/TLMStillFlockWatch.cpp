/*
 * Compares the flock frame by frame with remembered anchor positions and counts the frames in
 * which no chicken moved far enough, up to kStillFrames.
 */
#include "game/level/TLMStillFlockWatch.h"

#include <algorithm>

void TLMStillFlockWatch::update(const std::vector<Chicken>& chickens) {
    bool moved = chickens.empty() || chickens.size() != anchors.size();
    if (moved) {
        anchors = chickens;
    } else {
        for (size_t i = 0; i < chickens.size(); ++i) {
            Chicken& anchor = anchors[i];
            if (anchor.id != chickens[i].id) {
                anchor = chickens[i];
                moved = true;
            } else if ((chickens[i].position - anchor.position).Length() > kMoveMetres) {
                // A smaller step leaves the anchor where it is, so slow drift adds up: steps of
                // 0.04 m count as movement on the third.
                anchor.position = chickens[i].position;
                moved = true;
            }
        }
    }
    if (moved || chickens.empty()) {
        stillFrames = 0;
    } else if (stillFrames < kStillFrames) {
        ++stillFrames;
    }
}

void TLMStillFlockWatch::reset() {
    anchors.clear();
    stillFrames = 0;
}
