/*
 * Reduces a level's physics bodies to flat geometry in screen points and measures it. The read
 * function builds the Layout that framing and fingerprint take: outline edges for the ground, a
 * box for each named object, and the stretches of ground that can be walked on. The even-odd test
 * in insideGround underlies both the walkable stretches and the fingerprint's grid, so it affects
 * most results here. Two levels are compared by making a fingerprint of each and passing both to
 * similarity. The rank correlation is independent of all this and works on plain lists of numbers.
 */
#include "tools/tlm-level/LabLayout.h"

#include <box2d/b2_body.h>
#include <box2d/b2_chain_shape.h>
#include <box2d/b2_edge_shape.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace {

// Box2D positions are in metres, so the 480 x 320 screen is 12 x 8 metres. Everything past the
// helpers below is in points.
constexpr float kPointsPerMetre = 40.0f;

// The objects a player must see or touch.
const std::vector<std::string> kFramedKinds = {"Tolmo",  "Chicken",     "Door", "Puzzle",
                                               "Button", "Gate",        "Box",  "Magicbox",
                                               "Flute",  "Geysersource"};

engine::Vec2 toPoints(const b2Vec2& v) {
    return engine::Vec2(v.x * kPointsPerMetre, v.y * kPointsPerMetre);
}

// Fixture vertices are local to the body, so each goes through the body's transform before
// scaling. Circle fixtures add no edges.
void addEdges(const b2Body* body, std::vector<LabLayout::Edge>& edges) {
    const b2Transform& t = body->GetTransform();
    for (const b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext()) {
        const b2Shape* shape = f->GetShape();
        if (shape->GetType() == b2Shape::e_edge) {
            const auto* edge = static_cast<const b2EdgeShape*>(shape);
            edges.push_back(
                {toPoints(b2Mul(t, edge->m_vertex1)), toPoints(b2Mul(t, edge->m_vertex2))});
        } else if (shape->GetType() == b2Shape::e_chain) {
            const auto* chain = static_cast<const b2ChainShape*>(shape);
            // A chain of n vertices has n - 1 edges. A closed loop needs no special case, because
            // Box2D stores its first vertex again at the end.
            for (int i = 0; i + 1 < chain->m_count; ++i) {
                edges.push_back({toPoints(b2Mul(t, chain->m_vertices[i])),
                                 toPoints(b2Mul(t, chain->m_vertices[i + 1]))});
            }
        } else if (shape->GetType() == b2Shape::e_polygon) {
            const auto* polygon = static_cast<const b2PolygonShape*>(shape);
            for (int i = 0; i < polygon->m_count; ++i) {
                // The last vertex joins back to the first: with four vertices, index 3 pairs with
                // 0. Where two polygons of the ground share a side, it is listed twice, and the
                // two crossings cancel out in insideGround.
                const int j = (i + 1) % polygon->m_count;
                edges.push_back({toPoints(b2Mul(t, polygon->m_vertices[i])),
                                 toPoints(b2Mul(t, polygon->m_vertices[j]))});
            }
        }
    }
}

// The box of a body's solid fixtures (its sensors when it has only those), in points.
bool boxOf(const b2Body* body, engine::Rect& box) {
    bool any = false;
    b2AABB all;
    // The first pass skips sensors, and the second runs only if it found nothing. A solid object
    // with a wide trigger area is thus measured by its solid part, while an object made only of
    // sensors still gets a box.
    for (int pass = 0; pass < 2 && !any; ++pass) {
        for (const b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext()) {
            if (pass == 0 && f->IsSensor()) {
                continue;
            }
            // A chain has one child per edge, so the boxes of all children are needed to cover the
            // whole shape.
            for (int child = 0; child < f->GetShape()->GetChildCount(); ++child) {
                b2AABB aabb;
                f->GetShape()->ComputeAABB(&aabb, body->GetTransform(), child);
                if (any) {
                    all.Combine(aabb);
                } else {
                    // The first box is assigned, not combined, because the total holds no
                    // meaningful bounds before it.
                    all = aabb;
                    any = true;
                }
            }
        }
    }
    if (!any) {
        // Without fixtures the box shrinks to the body's position. It is set even though the
        // result is false, so a caller may ignore the result and still use the centre.
        const engine::Vec2 p = toPoints(body->GetPosition());
        box = engine::Rect(p.x, p.y, 0.0f, 0.0f);
        return false;
    }
    const engine::Vec2 low = toPoints(all.lowerBound);
    const engine::Vec2 high = toPoints(all.upperBound);
    box = engine::Rect(low.x, low.y, high.x - low.x, high.y - low.y);
    return true;
}

std::string describe(const char* format, double a, double b) {
    char text[96];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

}  // namespace

namespace LabLayout {

// Follows a horizontal ray from the point to the right and flips the answer at each edge it
// crosses. For a square from (0, 0) to (10, 10) and the point (5, 5), the left side lies behind
// the point and only the right side at x 10 counts: one crossing, so inside. The edges must form
// closed outlines for this to hold.
bool insideGround(const std::vector<Edge>& ground, const engine::Vec2& p) {
    bool inside = false;
    for (const Edge& e : ground) {
        // One end must be strictly above the ray and the other not, so a corner shared by two
        // edges is not counted twice when the outline passes through it. Horizontal edges never
        // qualify, which also keeps the division below from dividing by zero.
        if ((e.a.y > p.y) != (e.b.y > p.y)) {
            const float x = e.a.x + (p.y - e.a.y) * (e.b.x - e.a.x) / (e.b.y - e.a.y);
            if (x > p.x) {
                inside = !inside;
            }
        }
    }
    return inside;
}

std::vector<Edge> walkedEdges(const std::vector<Edge>& ground) {
    std::vector<Edge> walked;
    for (const Edge& e : ground) {
        Edge cut = e;
        // Turning the edge to run from left to right makes dx non-negative, which the steepness
        // test and the clipping below rely on.
        if (cut.a.x > cut.b.x) {
            std::swap(cut.a, cut.b);
        }
        const float dx = cut.b.x - cut.a.x;
        const float dy = cut.b.y - cut.a.y;
        // Drops edges at most half a point wide and slopes of 45 degrees or more: a rise of 9 over
        // a width of 10 stays, a rise of 10 does not. It also ensures that dx is large enough to
        // divide by.
        if (dx <= 0.5f || std::fabs(dy) >= dx) {
            continue;
        }
        const engine::Vec2 middle = (cut.a + cut.b) * 0.5f;
        // Probes 2 points above and below the middle. Only a surface with air above and ground
        // below is kept, which drops ceilings and edges buried inside the ground.
        if (insideGround(ground, middle + engine::Vec2(0.0f, 2.0f)) ||
            !insideGround(ground, middle - engine::Vec2(0.0f, 2.0f))) {
            continue;
        }
        const float left = std::max(cut.a.x, kVisible.getMinX());
        const float right = std::min(cut.b.x, kVisible.getMaxX());
        if (right - left <= 0.5f) {
            continue;
        }
        const float slope = dy / dx;
        // The cut ends get their height from the slope. An edge from (-20, 100) to (80, 150) rises
        // 0.5 per point, so cut at x 0 it starts at y 110.
        walked.push_back({engine::Vec2(left, cut.a.y + (left - cut.a.x) * slope),
                          engine::Vec2(right, cut.a.y + (right - cut.a.x) * slope)});
    }
    return walked;
}

Layout read(const LevelRecord& record) {
    Layout layout;
    if (record.gameConfig) {
        const auto tuto = record.gameConfig->find("tuto");
        if (tuto != record.gameConfig->end() && !tuto->second.empty()) {
            // Text that does not begin with a number gives 0.
            layout.tutorial = std::atoi(tuto->second.c_str());
        }
    }
    for (const LevelRecord::Body& body : record.bodies) {
        if (body.body == nullptr) {
            continue;
        }
        // Ground bodies supply edges only and never enter the object list, so they are neither
        // framed nor matched as objects.
        if (body.objectName == "Ground") {
            addEdges(body.body, layout.ground);
            continue;
        }
        if (body.objectName.empty() || body.objectName == "TQB2Node" ||
            body.objectName == "Borderblocker") {
            continue;
        }
        Object object;
        object.kind = body.objectName;
        boxOf(body.body, object.box);
        // The first hero and the first door set the layout's positions; later ones are still
        // listed as objects. The centre comes from the box, so this must follow boxOf.
        if (object.kind == "Tolmo" && !layout.hasHero) {
            layout.hasHero = true;
            layout.hero = object.centre();
        }
        if (object.kind == "Door" && !layout.hasDoor) {
            layout.hasDoor = true;
            layout.door = object.centre();
        }
        if (object.kind == "Puzzle") {
            ++layout.pieces;
        }
        layout.objects.push_back(object);
    }
    // Has to wait until the loop is done, because each edge is tested against the complete ground.
    layout.walked = walkedEdges(layout.ground);
    return layout;
}

std::vector<FramingFault> framing(const Layout& layout) {
    std::vector<FramingFault> faults;
    // Shrinks the visible area by the margin on all four sides; an object exactly on the resulting
    // border is accepted.
    const float minX = kVisible.getMinX() + kMargin;
    const float maxX = kVisible.getMaxX() - kMargin;
    const float minY = kVisible.getMinY() + kMargin;
    const float maxY = kVisible.getMaxY() - kMargin;
    for (const Object& object : layout.objects) {
        if (std::find(kFramedKinds.begin(), kFramedKinds.end(), object.kind) ==
            kFramedKinds.end()) {
            continue;
        }
        std::string why;
        // At most one reason is given per object, in the order bottom, top, left, right, so a box
        // that sticks out at a corner is reported for its height only.
        if (object.box.getMinY() < minY) {
            why = describe("its bottom at y %.0f, under %.0f", object.box.getMinY(), minY);
        } else if (object.box.getMaxY() > maxY) {
            why = describe("its top at y %.0f, over %.0f", object.box.getMaxY(), maxY);
        } else if (object.box.getMinX() < minX) {
            why = describe("its left side at x %.0f, left of %.0f", object.box.getMinX(), minX);
        } else if (object.box.getMaxX() > maxX) {
            why = describe("its right side at x %.0f, right of %.0f", object.box.getMaxX(), maxX);
        }
        if (!why.empty()) {
            faults.push_back(
                {object.kind + describe(" at (%.0f, %.0f)", object.centre().x, object.centre().y),
                 why});
        }
    }
    // Only the height is checked, as walkedEdges has already cut these stretches to the visible
    // width. The edges are straight, so their ends hold the lowest and highest points.
    for (const Edge& e : layout.walked) {
        const float low = std::min(e.a.y, e.b.y);
        const float high = std::max(e.a.y, e.b.y);
        std::string why;
        if (low < minY) {
            why = describe("at y %.0f, under %.0f", low, minY);
        } else if (high > maxY) {
            why = describe("at y %.0f, over %.0f", high, maxY);
        }
        if (!why.empty()) {
            faults.push_back({"walked ground" + describe(" from x %.0f", e.a.x, 0.0) +
                                  describe(" to %.0f", e.b.x, 0.0),
                              why});
        }
    }
    return faults;
}

std::vector<int> reachableStars(int pieces) {
    if (pieces <= 0) {
        return {1};
    }
    // With a single piece the result goes straight from 1 to 3; the 2 appears from two pieces on.
    if (pieces == 1) {
        return {1, 3};
    }
    return {1, 2, 3};
}

Fingerprint fingerprint(const Layout& layout) {
    Fingerprint print;
    print.ground.resize(Fingerprint::kColumns * Fingerprint::kRows);
    for (int row = 0; row < Fingerprint::kRows; ++row) {
        for (int column = 0; column < Fingerprint::kColumns; ++column) {
            // Each cell is 10 x 10 points and is judged by its centre alone: column 3, row 2 is
            // sampled at (35, 25). Cells are stored row by row, and outline and nearCells index
            // them the same way.
            const engine::Vec2 centre(static_cast<float>(column) * 10.0f + 5.0f,
                                      static_cast<float>(row) * 10.0f + 5.0f);
            print.ground[static_cast<size_t>(row * Fingerprint::kColumns + column)] =
                insideGround(layout.ground, centre);
        }
    }
    for (const Object& object : layout.objects) {
        print.objects.emplace_back(object.kind, object.centre());
    }
    return print;
}

namespace {

// The ground cells on the ground's outline: ground cells beside a cell without ground.
std::vector<bool> outline(const std::vector<bool>& ground) {
    const int w = Fingerprint::kColumns;
    const int h = Fingerprint::kRows;
    std::vector<bool> result(ground.size());
    for (int r = 0; r < h; ++r) {
        for (int c = 0; c < w; ++c) {
            if (!ground[static_cast<size_t>(r * w + c)]) {
                continue;
            }
            bool open = false;
            const int neighbours[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
            for (const auto& n : neighbours) {
                const int rr = r + n[1];
                const int cc = c + n[0];
                // A neighbour beyond the grid does not count as open, so ground that runs off the
                // screen gets no outline along the border.
                if (rr >= 0 && rr < h && cc >= 0 && cc < w &&
                    !ground[static_cast<size_t>(rr * w + cc)]) {
                    open = true;
                }
            }
            result[static_cast<size_t>(r * w + c)] = open;
        }
    }
    return result;
}

// The share of `a`'s set cells with a set cell of `b` at most one cell away.
size_t nearCells(const std::vector<bool>& a, const std::vector<bool>& b) {
    // The result is a count, not yet a fraction; similarity divides by the cell totals of both
    // outlines.
    const int w = Fingerprint::kColumns;
    const int h = Fingerprint::kRows;
    size_t near = 0;
    for (int r = 0; r < h; ++r) {
        for (int c = 0; c < w; ++c) {
            if (!a[static_cast<size_t>(r * w + c)]) {
                continue;
            }
            bool found = false;
            // Looking at the 3 x 3 block around the cell lets an outline shifted by one cell,
            // diagonally too, still match in full.
            for (int dr = -1; dr <= 1 && !found; ++dr) {
                for (int dc = -1; dc <= 1 && !found; ++dc) {
                    const int rr = r + dr;
                    const int cc = c + dc;
                    found = rr >= 0 && rr < h && cc >= 0 && cc < w &&
                            b[static_cast<size_t>(rr * w + cc)];
                }
            }
            near += found ? 1 : 0;
        }
    }
    return near;
}

}  // namespace

double similarity(const Fingerprint& a, const Fingerprint& b) {
    // The ground's outlines on the screen, each cell matched within one cell of the other's.
    const std::vector<bool> outlineA = outline(a.ground);
    const std::vector<bool> outlineB = outline(b.ground);
    const size_t cellsA = static_cast<size_t>(std::count(outlineA.begin(), outlineA.end(), true));
    const size_t cellsB = static_cast<size_t>(std::count(outlineB.begin(), outlineB.end(), true));
    // Counting in both directions makes extra outline on either side lower the score. If all 40
    // cells of one and 30 of the other's 60 are near, the score is 70 / 100 = 0.7. Two screens
    // without any outline count as equal, which also avoids a division by zero.
    const double groundScore =
        cellsA + cellsB == 0
            ? 1.0
            : static_cast<double>(nearCells(outlineA, outlineB) + nearCells(outlineB, outlineA)) /
                  static_cast<double>(cellsA + cellsB);

    // Objects are compared only within their kind. A kind found in just one fingerprint has an
    // empty list on the other side and adds weight without any match.
    std::map<std::string, std::pair<std::vector<engine::Vec2>, std::vector<engine::Vec2>>> kinds;
    for (const auto& [kind, p] : a.objects) {
        kinds[kind].first.push_back(p);
    }
    for (const auto& [kind, p] : b.objects) {
        kinds[kind].second.push_back(p);
    }
    double matched = 0.0;
    double weight = 0.0;
    for (auto& [kind, lists] : kinds) {
        std::vector<engine::Vec2>& left = lists.first;
        std::vector<engine::Vec2>& right = lists.second;
        const size_t larger = std::max(left.size(), right.size());
        // Weighing by the larger count makes missing and surplus objects cost: 3 against 1 adds 3
        // to the weight but can match at most 1.
        weight += static_cast<double>(larger);
        // Pairs, nearest first.
        struct Pair {
            double distance;
            size_t i;
            size_t j;
        };
        std::vector<Pair> pairs;
        for (size_t i = 0; i < left.size(); ++i) {
            for (size_t j = 0; j < right.size(); ++j) {
                const engine::Vec2 d = left[i] - right[j];
                pairs.push_back({std::sqrt(static_cast<double>(d.x) * d.x + d.y * d.y), i, j});
            }
        }
        // Pairs are then taken greedily from the nearest on, each object at most once. The stable
        // sort settles equal distances by list order, so the result is repeatable.
        std::stable_sort(pairs.begin(), pairs.end(),
                         [](const Pair& x, const Pair& y) { return x.distance < y.distance; });
        std::vector<bool> usedLeft(left.size());
        std::vector<bool> usedRight(right.size());
        for (const Pair& pair : pairs) {
            if (usedLeft[pair.i] || usedRight[pair.j]) {
                continue;
            }
            usedLeft[pair.i] = true;
            usedRight[pair.j] = true;
            // Credit falls evenly with distance: 20 points apart gives 0.75, and 80 or more gives
            // 0. Such a far pair still uses up both of its objects.
            matched += std::max(0.0, 1.0 - pair.distance / 80.0);
        }
    }
    const double objectScore = weight == 0.0 ? 1.0 : matched / weight;
    // Ground and objects count half each, so scores of 0.7 and 0.5 give 0.6.
    return 0.5 * groundScore + 0.5 * objectScore;
}

// Spearman's rank correlation: both lists are replaced by ranks and the ordinary correlation of
// those is taken. Only order matters, so {1, 2, 3} against {9, 5, 1} gives -1. Surplus entries of
// the longer list are ignored.
double rankCorrelation(const std::vector<double>& x, const std::vector<double>& y) {
    const size_t n = std::min(x.size(), y.size());
    if (n < 2) {
        return 0.0;
    }
    auto ranks = [n](const std::vector<double>& v) {
        // Indexes are sorted in place of the values, so that each rank can be written back to its
        // value's original position and both lists stay paired.
        std::vector<size_t> order(n);
        for (size_t i = 0; i < n; ++i) {
            order[i] = i;
        }
        std::stable_sort(order.begin(), order.end(),
                         [&v](size_t a, size_t b) { return v[a] < v[b]; });
        std::vector<double> rank(n);
        for (size_t i = 0; i < n;) {
            size_t j = i;
            // Finds the end of a run of equal values; the whole run then shares its mean rank. For
            // {10, 20, 20, 30} the run covers positions 1 to 2, and the ranks are 1, 2.5, 2.5 and
            // 4.
            while (j + 1 < n && v[order[j + 1]] == v[order[i]]) {
                ++j;
            }
            const double mean = (static_cast<double>(i) + static_cast<double>(j)) * 0.5 + 1.0;
            for (size_t k = i; k <= j; ++k) {
                rank[order[k]] = mean;
            }
            i = j + 1;
        }
        return rank;
    };
    const std::vector<double> rx = ranks(x);
    const std::vector<double> ry = ranks(y);
    double mx = 0.0;
    double my = 0.0;
    for (size_t i = 0; i < n; ++i) {
        mx += rx[i];
        my += ry[i];
    }
    mx /= static_cast<double>(n);
    my /= static_cast<double>(n);
    double sxy = 0.0;
    double sxx = 0.0;
    double syy = 0.0;
    for (size_t i = 0; i < n; ++i) {
        sxy += (rx[i] - mx) * (ry[i] - my);
        sxx += (rx[i] - mx) * (rx[i] - mx);
        syy += (ry[i] - my) * (ry[i] - my);
    }
    // A list of all equal values has no spread, so no order to compare; 0 is returned in place of
    // a division by zero.
    if (sxx == 0.0 || syy == 0.0) {
        return 0.0;
    }
    return sxy / std::sqrt(sxx * syy);
}

}  // namespace LabLayout
