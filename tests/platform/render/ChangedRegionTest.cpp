// The part of the screen a frame changes: every moved, recoloured, added or removed quad in
// its old and new place, and nothing that stayed as it was.
#include "platform/render/ChangedRegion.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace qv {
namespace {

// A 100 x 100 pixel framebuffer showing world -5..5 on both axes: 10 pixels a unit.
ViewFit Fit() {
    return ViewFit::FromCamera(100, 100, {0.0f, 0.0f}, 5.0f);
}

// Appends an axis-aligned square quad of `size` world units centred at (x, y).
void AddQuad(BatchOutput& out, float x, float y, float size, TextureId texture,
             std::uint8_t red = 255, std::uint8_t alpha = 255, float edge = 0.0f) {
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
        v.a = alpha;
        v.edge = edge;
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

TEST(ChangedRegion, LeadingQuadsCountOnlyWhatIsTheSameInBoth) {
    struct Case {
        const char* name;
        std::function<void(BatchOutput&, int)> change;
        std::size_t expected;
    };
    const Case cases[] = {
        {"nothing", Standard, 3},
        {"first moved",
         [](BatchOutput& o, int i) { i == 0 ? AddQuad(o, -3.0f, -4.0f, 1.0f, 1) : Standard(o, i); },
         0},
        // Same corners, only the texture differs: still a change.
        {"middle retextured",
         [](BatchOutput& o, int i) { i == 1 ? AddQuad(o, 0.0f, 0.0f, 1.0f, 2) : Standard(o, i); },
         1},
        {"last recoloured",
         [](BatchOutput& o, int i) {
             i == 2 ? AddQuad(o, 4.0f, 4.0f, 1.0f, 1, 9) : Standard(o, i);
         },
         2},
        {"one more at the end",
         [](BatchOutput& o, int i) {
             Standard(o, i);
             if (i == 2) AddQuad(o, 0.0f, 3.0f, 1.0f, 1);
         },
         3},
    };
    const BatchOutput before = Scene();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BatchOutput after = Scene(c.change);
        EXPECT_EQ(SameLeadingQuads(before, after), c.expected);
        EXPECT_EQ(SameLeadingQuads(after, before), c.expected);
    }
    EXPECT_EQ(SameLeadingQuads(before, before, 2), 2U);
    EXPECT_EQ(SameLeadingQuads(before, BatchOutput{}), 0U);
}

TEST(ChangedRegion, QuadTexturesAndPixelsFollowTheRuns) {
    BatchOutput frame;
    AddQuad(frame, -4.0f, -4.0f, 1.0f, 7);
    AddQuad(frame, 0.0f, 0.0f, 2.0f, 7);
    AddQuad(frame, 5.0f, 0.0f, 2.0f, 9);  // half of it past the right edge
    EXPECT_EQ(QuadTexture(frame, 0), 7U);
    EXPECT_EQ(QuadTexture(frame, 1), 7U);
    EXPECT_EQ(QuadTexture(frame, 2), 9U);
    EXPECT_EQ(QuadTexture(frame, 3), 0U);
    EXPECT_EQ(QuadPixels(frame, 0, 1, Fit()), 100);
    EXPECT_EQ(QuadPixels(frame, 1, 3, Fit()), 400 + 200);
    EXPECT_EQ(QuadPixels(frame, 0, 99, Fit()), 700);
}

// A backdrop over the whole 100 x 100 framebuffer (world -5..5) hides what was drawn before it
// only when nothing of it lets that show through.
TEST(ChangedRegion, OnlyAnOpaqueQuadOverTheWholeFrameHidesWhatLiesUnder) {
    const auto opaque = [](TextureId id) { return id != 5; };
    struct Case {
        const char* name;
        std::function<void(BatchOutput&)> cover;
        std::size_t hidden;
    };
    const Case cases[] = {
        {"opaque and whole", [](BatchOutput& o) { AddQuad(o, 0.0f, 0.0f, 40.0f, 1); }, 3},
        {"exactly the frame", [](BatchOutput& o) { AddQuad(o, 0.0f, 0.0f, 10.0f, 1); }, 3},
        {"one pixel short", [](BatchOutput& o) { AddQuad(o, 0.1f, 0.0f, 10.0f, 1); }, 0},
        {"translucent tint", [](BatchOutput& o) { AddQuad(o, 0.0f, 0.0f, 40.0f, 1, 255, 254); }, 0},
        {"texture with holes", [](BatchOutput& o) { AddQuad(o, 0.0f, 0.0f, 40.0f, 5); }, 0},
        {"text", [](BatchOutput& o) { AddQuad(o, 0.0f, 0.0f, 40.0f, 1, 255, 255, 2.0f); }, 0},
        {"turned",
         [](BatchOutput& o) {
             AddQuad(o, 0.0f, 0.0f, 40.0f, 1);
             // Turned by a few degrees: its corners leave the sides of its bounds.
             BatchVertex* v = &o.vertices[o.vertices.size() - VERTICES_PER_QUAD];
             for (std::size_t k = 0; k < VERTICES_PER_QUAD; ++k) {
                 const float x = v[k].x;
                 v[k].x = x * 0.99f - v[k].y * 0.1f;
                 v[k].y = x * 0.1f + v[k].y * 0.99f;
             }
         },
         0},
        {"two covers: the later wins",
         [](BatchOutput& o) {
             AddQuad(o, 0.0f, 0.0f, 40.0f, 1);
             AddQuad(o, 1.0f, 1.0f, 1.0f, 1);
             AddQuad(o, 0.0f, 0.0f, 12.0f, 2);
         },
         5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BatchOutput frame = Scene();
        c.cover(frame);
        EXPECT_EQ(HiddenLeadingQuads(frame, Fit(), opaque), c.hidden);
    }
    EXPECT_EQ(HiddenLeadingQuads(BatchOutput{}, Fit(), opaque), 0U);
}

TEST(ChangedRegion, CopyingAndDroppingLeadingQuadsSplitTheFrameWithItsTextures) {
    BatchOutput frame;
    AddQuad(frame, -4.0f, -4.0f, 1.0f, 1);
    AddQuad(frame, -3.0f, -4.0f, 1.0f, 1);
    AddQuad(frame, 0.0f, 0.0f, 1.0f, 2);
    AddQuad(frame, 4.0f, 4.0f, 1.0f, 3);
    const BatchOutput whole = frame;
    for (std::size_t drop = 0; drop <= 5; ++drop) {
        SCOPED_TRACE(drop);
        BatchOutput rest = whole;
        DropLeadingQuads(rest, drop);
        const std::size_t left = drop >= 4 ? 0 : 4 - drop;
        ASSERT_EQ(rest.vertices.size(), left * VERTICES_PER_QUAD);
        std::size_t counted = 0;
        for (const Batch& batch : rest.batches) {
            EXPECT_GT(batch.count, 0U);
            EXPECT_EQ(batch.first, counted);
            counted += batch.count;
        }
        EXPECT_EQ(counted, rest.vertices.size());
        for (std::size_t q = 0; q < left; ++q) {
            EXPECT_EQ(QuadTexture(rest, q), QuadTexture(whole, q + drop));
            EXPECT_EQ(rest.vertices[q * VERTICES_PER_QUAD].x,
                      whole.vertices[(q + drop) * VERTICES_PER_QUAD].x);
        }
        // The copied start and the rest are the whole frame again, quad for quad.
        BatchOutput start;
        CopyLeadingQuads(whole, drop, start);
        const std::size_t copied = std::min<std::size_t>(drop, 4);
        ASSERT_EQ(start.vertices.size(), copied * VERTICES_PER_QUAD);
        EXPECT_EQ(SameLeadingQuads(start, whole), copied);
        std::size_t inStart = 0;
        for (const Batch& batch : start.batches) {
            EXPECT_GT(batch.count, 0U);
            inStart += batch.count;
        }
        EXPECT_EQ(inStart, start.vertices.size());
    }
}

// Every pixel of the single changed region that really changed lies in one of the
// rectangles, no two rectangles overlap, and there are never more than asked for.
void ExpectSoundRects(const std::vector<PixelRect>& rects, std::size_t most) {
    EXPECT_LE(rects.size(), most);
    for (std::size_t a = 0; a < rects.size(); ++a) {
        EXPECT_FALSE(rects[a].Empty());
        for (std::size_t b = a + 1; b < rects.size(); ++b) {
            const bool apart = rects[a].x + rects[a].width <= rects[b].x ||
                               rects[b].x + rects[b].width <= rects[a].x ||
                               rects[a].y + rects[a].height <= rects[b].y ||
                               rects[b].y + rects[b].height <= rects[a].y;
            EXPECT_TRUE(apart) << a << " and " << b << " overlap";
        }
    }
}

bool Inside(const std::vector<PixelRect>& rects, const PixelRect& box) {
    for (const PixelRect& r : rects) {
        if (r.x <= box.x && r.y <= box.y && r.x + r.width >= box.x + box.width &&
            r.y + r.height >= box.y + box.height) {
            return true;
        }
    }
    return false;
}

TEST(ChangedRects, ThingsMovingApartGetRectanglesOfTheirOwn) {
    // Bottom-left and top-right quads move one unit right; the middle one stays.
    const BatchOutput before = Scene();
    const BatchOutput after = Scene([](BatchOutput& o, int i) {
        if (i == 0) AddQuad(o, -3.0f, -4.0f, 1.0f, 1);
        if (i == 1) Standard(o, i);
        if (i == 2) AddQuad(o, 5.0f, 4.0f, 1.0f, 1);
    });
    std::vector<PixelRect> rects;
    ChangedRects(before, after, Fit(), 4, rects, 0);
    ExpectSoundRects(rects, 4);
    ASSERT_EQ(rects.size(), 2U);
    // Old and new place of each, touching, in one: 5..25 x 5..15 and 85..100 x 85..95.
    EXPECT_TRUE(Inside(rects, {5, 5, 20, 10}));
    EXPECT_TRUE(Inside(rects, {85, 85, 15, 10}));
    long long area = 0;
    for (const PixelRect& r : rects)
        area += r.Area();
    EXPECT_EQ(area, 200 + 150);
    // The one region across the screen is far larger.
    EXPECT_EQ(ChangedRegion(before, after, Fit(), 0).Area(), 95 * 90);

    // Asked for one, they are merged into that region.
    ChangedRects(before, after, Fit(), 1, rects, 0);
    ASSERT_EQ(rects.size(), 1U);
    EXPECT_EQ(rects[0].Area(), 95 * 90);
}

TEST(ChangedRects, ManyScatteredChangesStayWithinTheCapAndCoverEachChange) {
    BatchOutput before;
    BatchOutput after;
    std::vector<PixelRect> boxes;
    // A burst: 40 small quads spread over the frame, each appearing in the new frame.
    for (int i = 0; i < 40; ++i) {
        const float x = -4.5f + static_cast<float>((i * 7) % 10);
        const float y = -4.5f + static_cast<float>((i * 3) % 10);
        AddQuad(after, x, y, 0.4f, 2);
        // Its own pixels, 3..7 past the unit's start; the rectangles must hold at least those.
        boxes.push_back({3 + 10 * ((i * 7) % 10), 3 + 10 * ((i * 3) % 10), 4, 4});
    }
    for (const std::size_t most : {std::size_t{1}, std::size_t{3}, std::size_t{4}}) {
        SCOPED_TRACE(most);
        std::vector<PixelRect> rects;
        ChangedRects(before, after, Fit(), most, rects);
        ExpectSoundRects(rects, most);
        for (const PixelRect& box : boxes)
            EXPECT_TRUE(Inside(rects, box)) << box.x << "," << box.y;
    }
    std::vector<PixelRect> none{{1, 2, 3, 4}};
    ChangedRects(after, after, Fit(), 4, none);
    EXPECT_TRUE(none.empty());
}

}  // namespace
}  // namespace qv
