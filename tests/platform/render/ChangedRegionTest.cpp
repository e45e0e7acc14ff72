// The part of the screen a frame changes: every moved, recoloured, added or removed quad in
// its old and new place, and nothing that stayed as it was.
#include "platform/render/ChangedRegion.h"

#include <gtest/gtest.h>

#include <functional>

namespace qv {
namespace {

// A 100 x 100 pixel framebuffer showing world -5..5 on both axes: 10 pixels a unit.
ViewFit Fit() {
    return ViewFit::FromCamera(100, 100, {0.0f, 0.0f}, 5.0f);
}

// Appends an axis-aligned square quad of `size` world units centred at (x, y).
void AddQuad(BatchOutput& out, float x, float y, float size, TextureId texture,
             std::uint8_t red = 255) {
    if (out.batches.empty() || out.batches.back().texture != texture) {
        out.batches.push_back({texture, out.vertices.size(), 0});
    }
    const float h = size * 0.5f;
    const float xs[VERTICES_PER_QUAD] = {x - h, x + h, x + h, x - h, x + h, x - h};
    const float ys[VERTICES_PER_QUAD] = {y - h, y - h, y + h, y - h, y + h, y + h};
    for (std::size_t k = 0; k < VERTICES_PER_QUAD; ++k) {
        BatchVertex v;
        v.x = xs[k];
        v.y = ys[k];
        v.r = red;
        out.vertices.push_back(v);
    }
    out.batches.back().count += VERTICES_PER_QUAD;
}

// Three quads far apart: bottom-left, middle, top-right.
BatchOutput Scene(const std::function<void(BatchOutput&, int)>& change = nullptr) {
    BatchOutput out;
    const float at[3][2] = {{-4.0f, -4.0f}, {0.0f, 0.0f}, {4.0f, 4.0f}};
    for (int i = 0; i < 3; ++i) {
        if (change) {
            change(out, i);
        } else {
            AddQuad(out, at[i][0], at[i][1], 1.0f, 1);
        }
    }
    return out;
}

void Standard(BatchOutput& out, int i) {
    const float at[3][2] = {{-4.0f, -4.0f}, {0.0f, 0.0f}, {4.0f, 4.0f}};
    AddQuad(out, at[i][0], at[i][1], 1.0f, 1);
}

TEST(ChangedRegion, CoversExactlyWhatChanged) {
    struct Case {
        const char* name;
        std::function<void(BatchOutput&, int)> change;
        PixelRect expected;  // margin 0
    };
    const Case cases[] = {
        {"nothing", Standard, {}},
        // The middle quad (pixels 45..55) moves right by one unit: old and new place.
        {"moved",
         [](BatchOutput& o, int i) { i == 1 ? AddQuad(o, 1.0f, 0.0f, 1.0f, 1) : Standard(o, i); },
         {45, 45, 20, 10}},
        {"recoloured",
         [](BatchOutput& o, int i) {
             i == 1 ? AddQuad(o, 0.0f, 0.0f, 1.0f, 1, 10) : Standard(o, i);
         },
         {45, 45, 10, 10}},
        {"other texture",
         [](BatchOutput& o, int i) { i == 1 ? AddQuad(o, 0.0f, 0.0f, 1.0f, 2) : Standard(o, i); },
         {45, 45, 10, 10}},
        {"removed from the middle",
         [](BatchOutput& o, int i) {
             if (i != 1) Standard(o, i);
         },
         {45, 45, 10, 10}},
        {"added after the middle",
         [](BatchOutput& o, int i) {
             Standard(o, i);
             if (i == 1) AddQuad(o, 1.0f, -1.0f, 0.4f, 3);
         },
         {58, 38, 4, 4}},
    };
    const BatchOutput before = Scene();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PixelRect r = ChangedRegion(before, Scene(c.change), Fit(), 0);
        EXPECT_EQ(r.x, c.expected.x);
        EXPECT_EQ(r.y, c.expected.y);
        EXPECT_EQ(r.width, c.expected.width);
        EXPECT_EQ(r.height, c.expected.height);
    }
}

TEST(ChangedRegion, GrowsByTheMarginAndStaysOnTheFramebuffer) {
    const BatchOutput before = Scene();
    const BatchOutput after = Scene(
        [](BatchOutput& o, int i) { i == 0 ? AddQuad(o, -4.5f, -4.5f, 2.0f, 1) : Standard(o, i); });
    // Old place pixels 5..15, new place -5..15: grown by 3 and cut at the edge, 0..18.
    const PixelRect r = ChangedRegion(before, after, Fit(), 3);
    EXPECT_EQ(r.x, 0);
    EXPECT_EQ(r.y, 0);
    EXPECT_EQ(r.width, 18);
    EXPECT_EQ(r.height, 18);

    // Entirely off screen: nothing visible changes.
    const BatchOutput offscreen = Scene([](BatchOutput& o, int i) {
        Standard(o, i);
        if (i == 2) AddQuad(o, 40.0f, 40.0f, 1.0f, 1);
    });
    EXPECT_TRUE(ChangedRegion(before, offscreen, Fit(), 2).Empty());
}

TEST(ChangedRegion, FirstFrameAgainstNothingCoversEverythingDrawn) {
    const PixelRect r = ChangedRegion(BatchOutput{}, Scene(), Fit(), 0);
    EXPECT_EQ(r.x, 5);
    EXPECT_EQ(r.y, 5);
    EXPECT_EQ(r.width, 90);
    EXPECT_EQ(r.height, 90);
}

}  // namespace
}  // namespace qv
