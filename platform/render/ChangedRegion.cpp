#include "platform/render/ChangedRegion.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace qv {

namespace {

bool SameVertex(const BatchVertex& a, const BatchVertex& b) {
    return a.x == b.x && a.y == b.y && a.u == b.u && a.v == b.v && a.r == b.r && a.g == b.g &&
           a.b == b.b && a.a == b.a && a.edge == b.edge;
}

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

// The texture of every whole quad, from the runs of the batches.
std::vector<TextureId> QuadTextures(const BatchOutput& frame) {
    std::vector<TextureId> textures(frame.vertices.size() / VERTICES_PER_QUAD, 0);
    for (const Batch& batch : frame.batches) {
        const std::size_t first = batch.first / VERTICES_PER_QUAD;
        const std::size_t last =
            std::min(textures.size(), (batch.first + batch.count) / VERTICES_PER_QUAD);
        for (std::size_t q = first; q < last; ++q)
            textures[q] = batch.texture;
    }
    return textures;
}

}  // namespace

PixelRect ChangedRegion(const BatchOutput& before, const BatchOutput& after, const ViewFit& fit,
                        int margin) {
    const std::vector<TextureId> texturesBefore = QuadTextures(before);
    const std::vector<TextureId> texturesAfter = QuadTextures(after);
    const std::size_t n = texturesBefore.size();
    const std::size_t m = texturesAfter.size();
    const auto same = [&](std::size_t i, std::size_t j) {
        if (texturesBefore[i] != texturesAfter[j]) return false;
        for (std::size_t k = 0; k < VERTICES_PER_QUAD; ++k) {
            if (!SameVertex(before.vertices[i * VERTICES_PER_QUAD + k],
                            after.vertices[j * VERTICES_PER_QUAD + k])) {
                return false;
            }
        }
        return true;
    };
    std::size_t prefix = 0;
    while (prefix < n && prefix < m && same(prefix, prefix))
        ++prefix;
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
    if (world.Empty()) return PixelRect{};
    const Vec2 low = fit.WorldToPixel({world.minX, world.minY});
    const Vec2 high = fit.WorldToPixel({world.maxX, world.maxY});
    const int x0 = std::max(0, static_cast<int>(std::floor(low.x)) - margin);
    const int y0 = std::max(0, static_cast<int>(std::floor(low.y)) - margin);
    const int x1 = std::min(fit.pixelWidth, static_cast<int>(std::ceil(high.x)) + margin);
    const int y1 = std::min(fit.pixelHeight, static_cast<int>(std::ceil(high.y)) + margin);
    if (x1 <= x0 || y1 <= y0) return PixelRect{};
    return PixelRect{x0, y0, x1 - x0, y1 - y0};
}

}  // namespace qv
