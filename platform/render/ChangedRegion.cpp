/*
 * Compares two frames quad by quad to find the pixels that need drawing again, and trims or
 * measures runs of quads. ChangedRegion and ChangedRects both strip the equal quads at the start
 * and end, then turn what is left of both frames into pixel boxes through Grown: the first as a
 * single box, the second as a short list kept small by merging. The remaining functions count
 * equal, covered or costly quads and cut a frame at a quad boundary. All of them rely on vertices
 * standing in drawing order and on batches sorted by their first vertex.
 */
#include "platform/render/ChangedRegion.h"

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

bool SameVertex(const BatchVertex& a, const BatchVertex& b) {
    return a.x == b.x && a.y == b.y && a.u == b.u && a.v == b.v && a.r == b.r && a.g == b.g &&
           a.b == b.b && a.a == b.a && a.edge == b.edge;
}

// Starts inside out, so the first point added sets all four sides and Empty stays true until then.
// A single point is not empty.
struct Bounds {
    float minX = 1e30f;
    float minY = 1e30f;
    float maxX = -1e30f;
    float maxY = -1e30f;
    void Add(float x, float y) {
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
    }
    bool Empty() const { return minX > maxX; }
};

// The two indices may differ, so a quad can be matched with itself after others were added or
// removed before it.
bool SameQuad(const BatchOutput& a, std::size_t i, const BatchOutput& b, std::size_t j) {
    if (QuadTexture(a, i) != QuadTexture(b, j)) return false;
    for (std::size_t k = 0; k < VERTICES_PER_QUAD; ++k) {
        if (!SameVertex(a.vertices[i * VERTICES_PER_QUAD + k],
                        b.vertices[j * VERTICES_PER_QUAD + k])) {
            return false;
        }
    }
    return true;
}

PixelRect Grown(const Bounds& world, const ViewFit& fit, int margin) {
    const Vec2 low = fit.WorldToPixel({world.minX, world.minY});
    const Vec2 high = fit.WorldToPixel({world.maxX, world.maxY});
    // Rounds outward so that partly covered pixels count, then adds the margin and clips. With a
    // margin of 2, a span from 10.4 to 20.2 becomes 8 to 23, a width of 15. A box wholly off the
    // screen ends with x1 <= x0 or y1 <= y0 and gives the empty rectangle.
    const int x0 = std::max(0, static_cast<int>(std::floor(low.x)) - margin);
    const int y0 = std::max(0, static_cast<int>(std::floor(low.y)) - margin);
    const int x1 = std::min(fit.pixelWidth, static_cast<int>(std::ceil(high.x)) + margin);
    const int y1 = std::min(fit.pixelHeight, static_cast<int>(std::ceil(high.y)) + margin);
    if (x1 <= x0 || y1 <= y0) return PixelRect{};
    return PixelRect{x0, y0, x1 - x0, y1 - y0};
}

PixelRect Union(const PixelRect& a, const PixelRect& b) {
    const int x0 = std::min(a.x, b.x);
    const int y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.width, b.x + b.width);
    const int y1 = std::max(a.y + a.height, b.y + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

bool Overlap(const PixelRect& a, const PixelRect& b) {
    // Boxes that only share an edge do not overlap: one ending at x = 10 and one starting there
    // give false.
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

// Merges the two rectangles whose union adds the fewest pixels; false with fewer than two.
bool MergeCheapestPair(std::vector<PixelRect>& rects) {
    if (rects.size() < 2) return false;
    std::size_t bestA = 0;
    std::size_t bestB = 1;
    long long bestCost = -1;
    for (std::size_t a = 0; a < rects.size(); ++a) {
        for (std::size_t b = a + 1; b < rects.size(); ++b) {
            // The pixels the union would add: two 10x10 boxes in a row with a gap of 10 give 300 -
            // 100 - 100 = 100.
            const long long cost =
                Union(rects[a], rects[b]).Area() - rects[a].Area() - rects[b].Area();
            if (bestCost < 0 || cost < bestCost) {
                bestCost = cost;
                bestA = a;
                bestB = b;
            }
        }
    }
    rects[bestA] = Union(rects[bestA], rects[bestB]);
    // bestB is always the larger index, so erasing it leaves bestA in place.
    rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(bestB));
    return true;
}

// Merges every pair that overlaps, or whose union adds no pixel (two halves of a box),
// until none is left (a merge may make a new overlap).
void MergeOverlapping(std::vector<PixelRect>& rects) {
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t a = 0; a < rects.size() && !merged; ++a) {
            for (std::size_t b = a + 1; b < rects.size() && !merged; ++b) {
                // Two 10x10 boxes side by side have a union of 200, equal to their sum, so they
                // merge although they do not overlap. After a merge both loops stop and the search
                // starts over, as the grown box may now meet one already passed; it ends because
                // each merge shortens the list.
                if (!Overlap(rects[a], rects[b]) &&
                    Union(rects[a], rects[b]).Area() > rects[a].Area() + rects[b].Area()) {
                    continue;
                }
                rects[a] = Union(rects[a], rects[b]);
                rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(b));
                merged = true;
            }
        }
    }
}

}  // namespace

void ChangedRects(const BatchOutput& before, const BatchOutput& after, const ViewFit& fit,
                  std::size_t most, std::vector<PixelRect>& out, int margin) {
    out.clear();
    const std::size_t n = before.vertices.size() / VERTICES_PER_QUAD;
    const std::size_t m = after.vertices.size() / VERTICES_PER_QUAD;
    const std::size_t prefix = SameLeadingQuads(before, after);
    std::size_t suffix = 0;
    // The two runs may not share a quad, hence the bound on their sum. With 5 quads before and one
    // inserted at index 2, the prefix is 2 and the suffix 3: nothing is left of the old frame and
    // one quad of the new. Identical frames leave both ranges empty.
    while (prefix + suffix < n && prefix + suffix < m &&
           SameQuad(before, n - 1 - suffix, after, m - 1 - suffix)) {
        ++suffix;
    }
    // While adding, a few more rectangles than asked are held so that the merges can
    // choose well; past that the cheapest pair is merged at once, which bounds the work
    // for a burst of many particles.
    const std::size_t held = std::max<std::size_t>(most, 1) * 2;
    const auto addQuads = [&](const BatchOutput& frame, std::size_t from, std::size_t to) {
        for (std::size_t q = from; q < to; ++q) {
            // With as many quads in both, a quad the same in both changes no pixel that a
            // changed one does not cover.
            if (n == m && SameQuad(before, q, after, q)) continue;
            Bounds world;
            for (std::size_t k = 0; k < VERTICES_PER_QUAD; ++k) {
                const BatchVertex& v = frame.vertices[q * VERTICES_PER_QUAD + k];
                world.Add(v.x, v.y);
            }
            const PixelRect box = Grown(world, fit, margin);
            if (box.Empty()) continue;
            bool merged = false;
            // Joins only the first box it meets; the grown box may then overlap others, which
            // MergeOverlapping settles once all quads are in.
            for (PixelRect& rect : out) {
                if (Overlap(rect, box)) {
                    rect = Union(rect, box);
                    merged = true;
                    break;
                }
            }
            if (!merged) out.push_back(box);
            if (out.size() > held) MergeCheapestPair(out);
        }
    };
    // Both frames are needed: a quad that moved must be wiped from its old place as well as drawn
    // at its new one.
    addQuads(before, prefix, n - suffix);
    addQuads(after, prefix, m - suffix);
    MergeOverlapping(out);
    // A merged pair may cover part of a third box, so overlaps are cleared again after each merge
    // to keep the result disjoint. Every round removes at least one rectangle, so the loop ends.
    while (out.size() > std::max<std::size_t>(most, 1)) {
        MergeCheapestPair(out);
        MergeOverlapping(out);
    }
}

// Unlike ChangedRects, this also covers equal quads between two changed ones: if quads 3 and 7 of
// 10 differ, the box spans quads 3 to 7.
PixelRect ChangedRegion(const BatchOutput& before, const BatchOutput& after, const ViewFit& fit,
                        int margin) {
    const std::size_t n = before.vertices.size() / VERTICES_PER_QUAD;
    const std::size_t m = after.vertices.size() / VERTICES_PER_QUAD;
    const auto same = [&](std::size_t i, std::size_t j) { return SameQuad(before, i, after, j); };
    const std::size_t prefix = SameLeadingQuads(before, after);
    std::size_t suffix = 0;
    while (prefix + suffix < n && prefix + suffix < m && same(n - 1 - suffix, m - 1 - suffix))
        ++suffix;

    Bounds world;
    const auto addQuads = [&world](const BatchOutput& frame, std::size_t from, std::size_t to) {
        for (std::size_t v = from * VERTICES_PER_QUAD; v < to * VERTICES_PER_QUAD; ++v)
            world.Add(frame.vertices[v].x, frame.vertices[v].y);
    };
    addQuads(before, prefix, n - suffix);
    addQuads(after, prefix, m - suffix);
    // Must come before Grown, which would otherwise convert the huge starting bounds to int, out
    // of its range.
    if (world.Empty()) return PixelRect{};
    return Grown(world, fit, margin);
}

TextureId QuadTexture(const BatchOutput& frame, std::size_t quad) {
    // Batches run in vertex order, so the one holding a quad is found by halving.
    const std::size_t vertex = quad * VERTICES_PER_QUAD;
    // Finds the first batch that starts after the vertex, so the one before it is the only
    // candidate. With batches starting at 0 and 8, vertex 8 gives the second.
    const auto after =
        std::upper_bound(frame.batches.begin(), frame.batches.end(), vertex,
                         [](std::size_t v, const Batch& batch) { return v < batch.first; });
    if (after == frame.batches.begin()) return 0;
    const Batch& batch = *(after - 1);
    // The candidate may end before the vertex, as it does for a quad past the last batch.
    return vertex < batch.first + batch.count ? batch.texture : 0;
}

std::size_t SameLeadingQuads(const BatchOutput& a, const BatchOutput& b, std::size_t limit) {
    const std::size_t n = std::min(
        {a.vertices.size() / VERTICES_PER_QUAD, b.vertices.size() / VERTICES_PER_QUAD, limit});
    std::size_t same = 0;
    while (same < n && SameQuad(a, same, b, same))
        ++same;
    return same;
}

long long QuadPixels(const BatchOutput& frame, std::size_t from, std::size_t to,
                     const ViewFit& fit) {
    long long pixels = 0;
    // Only the upper end is clamped; a start at or beyond it gives 0.
    to = std::min(to, frame.vertices.size() / VERTICES_PER_QUAD);
    for (std::size_t q = from; q < to; ++q) {
        Bounds world;
        for (std::size_t k = 0; k < VERTICES_PER_QUAD; ++k) {
            const BatchVertex& v = frame.vertices[q * VERTICES_PER_QUAD + k];
            world.Add(v.x, v.y);
        }
        const Vec2 low = fit.WorldToPixel({world.minX, world.minY});
        const Vec2 high = fit.WorldToPixel({world.maxX, world.maxY});
        const float x0 = std::max(0.0f, low.x);
        const float y0 = std::max(0.0f, low.y);
        const float x1 = std::min(static_cast<float>(fit.pixelWidth), high.x);
        const float y1 = std::min(static_cast<float>(fit.pixelHeight), high.y);
        // The area is rounded once per quad, not each side: 10.5 by 4 pixels adds 42. No margin is
        // added here.
        if (x1 > x0 && y1 > y0) pixels += std::llround((x1 - x0) * (y1 - y0));
    }
    return pixels;
}

std::size_t HiddenLeadingQuads(const BatchOutput& frame, const ViewFit& fit,
                               const std::function<bool(TextureId)>& opaque) {
    const std::size_t quads = frame.vertices.size() / VERTICES_PER_QUAD;
    // Goes from the topmost quad down, so the first one that passes hides the most. Its index is
    // the number of quads beneath it; the covering quad itself is not counted.
    for (std::size_t q = quads; q-- > 0;) {
        const BatchVertex* corner = &frame.vertices[q * VERTICES_PER_QUAD];
        Bounds world;
        bool solid = true;
        for (std::size_t k = 0; k < VERTICES_PER_QUAD && solid; ++k) {
            world.Add(corner[k].x, corner[k].y);
            // A non-zero edge rules the quad out, as does a single corner short of full alpha.
            solid = corner[k].a == 255 && corner[k].edge == 0.0f;
        }
        if (!solid) continue;
        // Upright: every corner on the bounds' sides, so the quad fills its bounds.
        for (std::size_t k = 0; k < VERTICES_PER_QUAD && solid; ++k) {
            solid = (corner[k].x == world.minX || corner[k].x == world.maxX) &&
                    (corner[k].y == world.minY || corner[k].y == world.maxY);
        }
        if (!solid) continue;
        const Vec2 low = fit.WorldToPixel({world.minX, world.minY});
        const Vec2 high = fit.WorldToPixel({world.maxX, world.maxY});
        // The quad must reach or pass all four sides; a gap at one of them would let the quads
        // below show.
        if (low.x > 0.0f || low.y > 0.0f || high.x < static_cast<float>(fit.pixelWidth) ||
            high.y < static_cast<float>(fit.pixelHeight)) {
            continue;
        }
        if (opaque(QuadTexture(frame, q))) return q;
    }
    return 0;
}

void CopyLeadingQuads(const BatchOutput& frame, std::size_t quads, BatchOutput& out) {
    const std::size_t end = std::min(quads * VERTICES_PER_QUAD, frame.vertices.size());
    // `out` must be a different object from `frame`, since assign may not read from the vector it
    // replaces.
    out.vertices.assign(frame.vertices.begin(),
                        frame.vertices.begin() + static_cast<std::ptrdiff_t>(end));
    out.batches.clear();
    for (const Batch& batch : frame.batches) {
        // Later batches start further on still, so the loop can stop. This also keeps end -
        // batch.first from wrapping below zero.
        if (batch.first >= end) break;
        // The batch that crosses the cut is shortened: with end = 8, one starting at 4 with 12
        // vertices keeps 4.
        out.batches.push_back(
            {batch.texture, batch.first, std::min(batch.count, end - batch.first)});
    }
}

void DropLeadingQuads(BatchOutput& frame, std::size_t quads) {
    const std::size_t drop = std::min(quads * VERTICES_PER_QUAD, frame.vertices.size());
    if (drop == 0) return;
    frame.vertices.erase(frame.vertices.begin(),
                         frame.vertices.begin() + static_cast<std::ptrdiff_t>(drop));
    std::size_t kept = 0;
    for (const Batch& batch : frame.batches) {
        const std::size_t end = batch.first + batch.count;
        if (end <= drop) continue;
        // A batch that straddles the cut loses its front: with drop = 8, one covering vertices 4
        // to 16 becomes first 0, count 8.
        const std::size_t first = std::max(batch.first, drop);
        // Written back into the list being read; kept never gets ahead of the batch being read, so
        // no unread batch is overwritten.
        frame.batches[kept++] = {batch.texture, first - drop, end - first};
    }
    frame.batches.resize(kept);
}

}  // namespace qv
