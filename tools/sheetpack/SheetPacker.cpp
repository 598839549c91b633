/*
 * Turns a list of named pictures into one texture plus a record of where each picture went. pack
 * checks and trims the frames, sorts them by size, and tries candidate texture sizes in turn with
 * a new MaxRectsPacker until one takes them all. Only then are the pixels drawn. Placements are
 * stored by input index, which lets the packing order differ from the output order.
 */
#include "tools/sheetpack/SheetPacker.h"

#include <algorithm>
#include <numeric>
#include <set>

#include "tools/sheetpack/MaxRectsPacker.h"

namespace restools {

namespace {

// Ties a trimmed rectangle to its frame's position in the input, so the link survives sorting.
struct Item {
    size_t index;
    IntRect trim;
};

// The texture sizes worth trying, smallest area first, squarer first, wider first.
std::vector<std::pair<int, int>> candidateSizes(long long area, int minW, int minH, int maxSize) {
    std::vector<std::pair<int, int>> sizes;
    for (int w = 1; w <= maxSize; w *= 2) {
        for (int h = 1; h <= maxSize; h *= 2) {
            if (w >= minW && h >= minH && static_cast<long long>(w) * h >= area) {
                sizes.emplace_back(w, h);
            }
        }
    }
    // For example, 64x64, 128x32 and 32x128 all have the same area. They are tried in just that
    // order: the square first, then the wide one before the tall one.
    std::sort(sizes.begin(), sizes.end(), [](const auto& a, const auto& b) {
        const long long areaA = static_cast<long long>(a.first) * a.second;
        const long long areaB = static_cast<long long>(b.first) * b.second;
        if (areaA != areaB) {
            return areaA < areaB;
        }
        const int skewA = std::abs(a.first - a.second);
        const int skewB = std::abs(b.first - b.second);
        if (skewA != skewB) {
            return skewA < skewB;
        }
        return a.first > b.first;
    });
    return sizes;
}

}  // namespace

bool SheetPacker::pack(const std::vector<SheetInputFrame>& frames, const SheetPackOptions& options,
                       PackedSheet& out, std::string& error) {
    // Cleared first, so a failed call leaves an empty sheet and not the previous result.
    out = PackedSheet{};
    if (frames.empty()) {
        error = "no frames";
        return false;
    }
    std::set<std::string> names;
    std::vector<Item> items;
    items.reserve(frames.size());
    long long area = 0;
    int minW = 1;
    int minH = 1;
    // A negative padding counts as none.
    const int pad = std::max(0, options.padding);
    for (size_t i = 0; i < frames.size(); ++i) {
        const SheetInputFrame& f = frames[i];
        if (f.picture.isEmpty()) {
            error = "frame '" + f.name + "' is empty";
            return false;
        }
        // Names must be unique because they identify the frames in the property list, and they
        // also settle the sort below.
        if (!names.insert(f.name).second) {
            error = "frame '" + f.name + "' given twice";
            return false;
        }
        // Without trimming, the whole picture counts as the trimmed part, and the offsets computed
        // below come out as zero.
        const IntRect trim = options.trim
                                 ? FrameTrimmer::findOpaqueBounds(f.picture)
                                 : IntRect{0, 0, f.picture.getWidth(), f.picture.getHeight()};
        items.push_back(Item{i, trim});
        area += static_cast<long long>(trim.width + pad) * (trim.height + pad);
        const int shortSide = std::min(trim.width, trim.height);
        const int longSide = std::max(trim.width, trim.height);
        // A frame that may be turned only needs its short side to fit in each direction. A 100x30
        // frame asks for at least 30x30 with rotation, but 100x30 without.
        minW = std::max(minW, options.allowRotation ? shortSide : trim.width);
        minH = std::max(minH, options.allowRotation ? shortSide : trim.height);
        // No turning helps when the long side exceeds the limit, so this fails early with the name
        // of the frame at fault.
        if (longSide > options.maxSize) {
            error = "frame '" + f.name + "' is larger than the largest texture (" +
                    std::to_string(options.maxSize) + " pixels)";
            return false;
        }
    }
    // Large frames first: they are the hard ones to place. Names break ties, so the result
    // depends on the frames only.
    std::vector<Item> order = items;
    std::sort(order.begin(), order.end(), [&](const Item& a, const Item& b) {
        const int sideA = std::max(a.trim.width, a.trim.height);
        const int sideB = std::max(b.trim.width, b.trim.height);
        if (sideA != sideB) {
            return sideA > sideB;
        }
        const long long areaA = static_cast<long long>(a.trim.width) * a.trim.height;
        const long long areaB = static_cast<long long>(b.trim.width) * b.trim.height;
        if (areaA != areaB) {
            return areaA > areaB;
        }
        // std::sort does not keep equal elements in order. Unique names leave no two items equal,
        // so the outcome is fully determined.
        return frames[a.index].name < frames[b.index].name;
    });

    std::vector<MaxRectsPacker::Placement> placements(frames.size());
    int width = 0;
    int height = 0;
    // Frames are turned only where that lets them fit a smaller texture: each size is tried
    // upright first. (The greedy placement with turning can also do worse than without.)
    auto packInto = [&](int w, int h, bool rotation) {
        // The bin grows by the padding so that frames may touch the far edges.
        MaxRectsPacker packer(w + pad, h + pad, rotation);
        for (const Item& item : order) {
            // Each rectangle carries its padding on the right and bottom. A failed attempt leaves
            // some placements behind, but the next one starts at the first item again, and a
            // successful attempt writes them all.
            if (!packer.insert(item.trim.width + pad, item.trim.height + pad,
                               placements[item.index])) {
                return false;
            }
        }
        return true;
    };
    for (const auto& [w, h] : candidateSizes(area, minW, minH, options.maxSize)) {
        // Both orientations are tried at one size before moving on to the next, so a turned layout
        // in this texture beats an upright one in a later candidate.
        if (packInto(w, h, false) || (options.allowRotation && packInto(w, h, true))) {
            width = w;
            height = h;
            break;
        }
    }
    // The width is still 0 only if no candidate size took all the frames.
    if (width == 0) {
        error = "the frames do not fit a " + std::to_string(options.maxSize) + "x" +
                std::to_string(options.maxSize) + " texture";
        return false;
    }

    out.texture = Raster(width, height);
    out.frames.reserve(frames.size());
    for (const Item& item : items) {
        const SheetInputFrame& f = frames[item.index];
        const MaxRectsPacker::Placement& p = placements[item.index];
        PackedFrame frame;
        frame.name = f.name;
        // The size stays unturned even for a rotated frame; storedRect() swaps the sides when the
        // covered area is wanted.
        frame.rect = IntRect{p.x, p.y, item.trim.width, item.trim.height};
        frame.rotated = p.rotated;
        frame.sourceColorRect = item.trim;
        frame.sourceWidth = f.picture.getWidth();
        frame.sourceHeight = f.picture.getHeight();
        // Take a 100x80 picture whose trimmed part is 60x40 at (10,10). The part's centre is
        // (40,30) and the picture's is (50,40), so the offset is (-10,10). The y difference is
        // reversed because pixel rows count downwards.
        frame.offsetX = (item.trim.x + item.trim.width * 0.5) - frame.sourceWidth * 0.5;
        frame.offsetY = frame.sourceHeight * 0.5 - (item.trim.y + item.trim.height * 0.5);
        const Raster part =
            f.picture.crop(item.trim.x, item.trim.y, item.trim.width, item.trim.height);
        // Turning makes the part height x width, which is the area the packer reserved for it.
        out.texture.blit(p.rotated ? part.rotatedClockwise() : part, p.x, p.y);
        out.frames.push_back(frame);
    }
    return true;
}

}  // namespace restools
