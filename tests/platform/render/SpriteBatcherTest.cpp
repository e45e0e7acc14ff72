/*
 * Feeds small draw lists to the batcher and inspects the vertices and batches it writes. Build
 * puts sprites and texts in draw order, turns each sprite or visible glyph into a quad of six
 * vertices in one shared array, and covers neighbouring quads of the same texture with one batch,
 * given as a first vertex and a count. The basic fixture needs no font; the derived one loads a
 * font once for its suite and skips its tests when none is available.
 */
#include "platform/render/SpriteBatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "assets/FontLocator.h"
#include "platform/render/Font.h"

namespace qv {
namespace {

// No registry is involved: the ids only have to differ from each other, so that batches can be
// told apart.
constexpr TextureId RING = 3;
constexpr TextureId PLATE = 7;
constexpr TextureId ATLAS = 9;

SpriteItem Sprite(TextureId texture, Vec2 center, int order = 0) {
    SpriteItem item;
    item.texture = texture;
    item.center = center;
    item.size = {1.0f, 1.0f};
    item.order = order;
    return item;
}

// Centre of the quad that starts at vertex `first`; identifies which item it came from.
Vec2 QuadCenter(const BatchOutput& out, std::size_t first) {
    Vec2 sum;
    // Two opposite corners occur twice among the six vertices, and their extra weight cancels. A
    // unit quad at x = 2 has three vertices at 1.5 and three at 2.5, which average to 2.
    for (std::size_t i = first; i < first + VERTICES_PER_QUAD; ++i) {
        sum = sum + Vec2{out.vertices[i].x, out.vertices[i].y};
    }
    return sum * (1.0f / VERTICES_PER_QUAD);
}

class SpriteBatcherTest : public ::testing::Test {
protected:
    SpriteBatcher batcher;
    BatchOutput out;
    DrawList list;
};

TEST_F(SpriteBatcherTest, RunsOfOneTextureShareABatch) {
    list.sprites = {Sprite(RING, {0, 0}), Sprite(RING, {2, 0}), Sprite(PLATE, {4, 0})};
    batcher.Build(list, {}, out);
    ASSERT_EQ(out.batches.size(), 2u);
    EXPECT_EQ(out.batches[0].texture, RING);
    EXPECT_EQ(out.batches[0].first, 0u);
    EXPECT_EQ(out.batches[0].count, 2 * VERTICES_PER_QUAD);
    EXPECT_EQ(out.batches[1].texture, PLATE);
    // Batches follow each other without gaps: the first covers vertices 0 to 11, the second 12 to
    // 17.
    EXPECT_EQ(out.batches[1].first, 2 * VERTICES_PER_QUAD);
    EXPECT_EQ(out.batches[1].count, VERTICES_PER_QUAD);
    EXPECT_EQ(out.vertices.size(), 3 * VERTICES_PER_QUAD);
}

TEST_F(SpriteBatcherTest, TextureChangesInDrawOrderSplitBatches) {
    // Draw order wins over texture grouping: A B A is three batches, not two.
    list.sprites = {Sprite(RING, {0, 0}, 0), Sprite(PLATE, {1, 0}, 1), Sprite(RING, {2, 0}, 2)};
    batcher.Build(list, {}, out);
    ASSERT_EQ(out.batches.size(), 3u);
    EXPECT_EQ(out.batches[2].texture, RING);
}

TEST_F(SpriteBatcherTest, QuadCornersAndUvs) {
    SpriteItem item = Sprite(RING, {1.0f, 2.0f});
    // Around the centre (1, 2) this size gives x from -1 to 3 and y from 1 to 3.
    item.size = {4.0f, 2.0f};
    list.sprites = {item};
    batcher.Build(list, {}, out);
    ASSERT_EQ(out.vertices.size(), VERTICES_PER_QUAD);
    // Triangles (bottom-left, bottom-right, top-right) and (bottom-left, top-right, top-left);
    // the image's top row maps to the quad's top edge.
    const float expected[6][4] = {{-1, 1, 0, 1}, {3, 1, 1, 1}, {3, 3, 1, 0},
                                  {-1, 1, 0, 1}, {3, 3, 1, 0}, {-1, 3, 0, 0}};
    for (std::size_t i = 0; i < VERTICES_PER_QUAD; ++i) {
        EXPECT_FLOAT_EQ(out.vertices[i].x, expected[i][0]) << i;
        EXPECT_FLOAT_EQ(out.vertices[i].y, expected[i][1]) << i;
        EXPECT_FLOAT_EQ(out.vertices[i].u, expected[i][2]) << i;
        EXPECT_FLOAT_EQ(out.vertices[i].v, expected[i][3]) << i;
    }
}

TEST_F(SpriteBatcherTest, RotationTurnsCornersCounterClockwiseAboutTheCentre) {
    SpriteItem item = Sprite(RING, {1.0f, 1.0f});
    item.size = {4.0f, 2.0f};
    item.rotation = 90.0f;
    list.sprites = {item};
    batcher.Build(list, {}, out);
    // Bottom-left (-2,-1) turns to (1,-2); bottom-right (2,-1) to (1,2); top-right (2,1) to
    // (-1,2); top-left (-2,1) to (-1,-2); all offset by the centre.
    const float expected[4][2] = {{2, -1}, {2, 3}, {0, 3}, {0, -1}};
    // Vertices 3 and 4 repeat corners 0 and 2, so the four distinct corners are at 0, 1, 2 and 5.
    const std::size_t vertexOfCorner[4] = {0, 1, 2, 5};
    for (int corner = 0; corner < 4; ++corner) {
        const BatchVertex& v = out.vertices[vertexOfCorner[corner]];
        EXPECT_NEAR(v.x, expected[corner][0], 1e-5f) << corner;
        EXPECT_NEAR(v.y, expected[corner][1], 1e-5f) << corner;
    }
    // The texture turns with the quad.
    EXPECT_FLOAT_EQ(out.vertices[0].u, 0.0f);
    EXPECT_FLOAT_EQ(out.vertices[0].v, 1.0f);
}

TEST_F(SpriteBatcherTest, TintIsCarriedAsStraightAlphaBytes) {
    SpriteItem item = Sprite(0, {0, 0});
    // 0.5 x 255 = 127.5 rounds up to 128, and 0.25 x 255 = 63.75 to 64. Red stays 255 at this low
    // alpha, which shows that colour is not multiplied by alpha here.
    item.tint = {1.0f, 0.5f, 0.0f, 0.25f};
    list.sprites = {item, Sprite(0, {1, 1})};
    list.sprites[1].tint = {2.0f, -1.0f, 0.2f, 1.0f};
    batcher.Build(list, {}, out);
    // The two sprites differ in tint but still share a batch, because tint is stored per vertex.
    ASSERT_EQ(out.batches.size(), 1u);
    EXPECT_EQ(out.batches[0].texture, 0u);
    for (std::size_t i = 0; i < VERTICES_PER_QUAD; ++i) {
        EXPECT_EQ(out.vertices[i].r, 255);
        EXPECT_EQ(out.vertices[i].g, 128);
        EXPECT_EQ(out.vertices[i].b, 0);
        EXPECT_EQ(out.vertices[i].a, 64);
    }
    // Out-of-range channels are clamped, not wrapped.
    const BatchVertex& clamped = out.vertices[VERTICES_PER_QUAD];
    EXPECT_EQ(clamped.r, 255);
    EXPECT_EQ(clamped.g, 0);
    EXPECT_EQ(clamped.b, 51);
}

TEST_F(SpriteBatcherTest, LowerOrderFirstAndTiesKeepInsertionOrder) {
    // x marks insertion position; expected draw order by (order, insertion).
    list.sprites = {Sprite(RING, {0, 0}, 2),  Sprite(RING, {1, 0}, 1), Sprite(RING, {2, 0}, 1),
                    Sprite(RING, {3, 0}, -5), Sprite(RING, {4, 0}, 2), Sprite(RING, {5, 0}, 1)};
    batcher.Build(list, {}, out);
    // Order -5 puts item 3 first, order 1 gives 1, 2 and 5 as inserted, and order 2 gives 0 and 4.
    const float expectedX[] = {3, 1, 2, 5, 0, 4};
    ASSERT_EQ(out.vertices.size(), 6 * VERTICES_PER_QUAD);
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_NEAR(QuadCenter(out, i * VERTICES_PER_QUAD).x, expectedX[i], 1e-5f) << i;
    }
}

TEST_F(SpriteBatcherTest, TiesStayStableInLongLists) {
    // Long enough that an unstable sort would reorder equal keys.
    constexpr int COUNT = 200;
    for (int i = 0; i < COUNT; ++i) {
        // The orders cycle 0, 1, 2, so neighbours in the list always differ and each order has 66
        // or 67 ties spread over its whole length.
        list.sprites.push_back(Sprite(RING, {static_cast<float>(i), 0}, (i * 7) % 3));
    }
    batcher.Build(list, {}, out);
    ASSERT_EQ(out.vertices.size(), COUNT * VERTICES_PER_QUAD);
    int previousOrder = -1;
    float previousX = -1.0f;
    for (int i = 0; i < COUNT; ++i) {
        const float x = QuadCenter(out, static_cast<std::size_t>(i) * VERTICES_PER_QUAD).x;
        // Each sprite's x is its index in the list, so the rounded quad centre leads back to the
        // item and its order. This relies on Build leaving list.sprites in insertion order.
        const int order = list.sprites[static_cast<std::size_t>(std::lround(x))].order;
        ASSERT_GE(order, previousOrder);
        // Within one order x must rise; when the order steps up, x may fall back to a small value.
        if (order == previousOrder) {
            ASSERT_GT(x, previousX) << "tie reordered at " << i;
        }
        previousOrder = order;
        previousX = x;
    }
}

TEST_F(SpriteBatcherTest, TextsNeedALoadedFont) {
    list.sprites = {Sprite(RING, {0, 0})};
    list.texts.push_back({"Hi", {0, 0}, 1.0f, {}, TextAlign::CENTER, 0});
    // Without a font the text is dropped and the sprite is still drawn.
    batcher.Build(list, {}, out);
    EXPECT_EQ(out.vertices.size(), VERTICES_PER_QUAD);
    Font unloaded;
    // A valid atlas id alone is not enough: the font itself has to be loaded.
    batcher.Build(list, {&unloaded, ATLAS}, out);
    EXPECT_EQ(out.vertices.size(), VERTICES_PER_QUAD);
}

TEST_F(SpriteBatcherTest, BuildReplacesThePreviousOutput) {
    list.sprites = {Sprite(RING, {0, 0}), Sprite(PLATE, {0, 0})};
    batcher.Build(list, {}, out);
    list.sprites.pop_back();
    // The same output object is passed again. If Build appended to it, three quads would be found
    // instead of one.
    batcher.Build(list, {}, out);
    EXPECT_EQ(out.batches.size(), 1u);
    EXPECT_EQ(out.vertices.size(), VERTICES_PER_QUAD);
}

class SpriteBatcherTextTest : public SpriteBatcherTest {
protected:
    static void SetUpTestSuite() {
        const std::string path = LocateFont();
        font_ = new Font();
        if (path.empty() || !font_->Load(path).Ok()) {
            // A null font_ is the single sign of an unusable font, and SetUp turns it into a skip.
            delete font_;
            font_ = nullptr;
        }
    }
    static void TearDownTestSuite() {
        delete font_;
        font_ = nullptr;
    }
    void SetUp() override {
        if (font_ == nullptr) GTEST_SKIP() << "no font installed";
    }
    static Font* font_;
};

Font* SpriteBatcherTextTest::font_ = nullptr;

TEST_F(SpriteBatcherTextTest, TextsMergeWithSpritesByOrderSpritesFirstOnTies) {
    list.sprites = {Sprite(RING, {0, 0}, 1), Sprite(PLATE, {0, 0}, 5)};
    // This text shares order 1 with the ring sprite and must come after it. Its green tint tells
    // it apart from "C", which keeps the default.
    list.texts.push_back({"AB", {0, 0}, 1.0f, {0.0f, 1.0f, 0.0f, 1.0f}, TextAlign::CENTER, 1});
    list.texts.push_back({"C", {0, 0}, 1.0f, {}, TextAlign::CENTER, 0});
    batcher.Build(list, {font_, ATLAS}, out);
    // "C" (order 0), ring (1), "AB" (1, after the sprite), plate (5).
    ASSERT_EQ(out.batches.size(), 4u);
    EXPECT_EQ(out.batches[0].texture, ATLAS);
    EXPECT_EQ(out.batches[0].count, VERTICES_PER_QUAD);
    // The ring sits between the two texts, so they cannot share a batch although both use the
    // atlas.
    EXPECT_EQ(out.batches[1].texture, RING);
    EXPECT_EQ(out.batches[2].texture, ATLAS);
    EXPECT_EQ(out.batches[2].count, 2 * VERTICES_PER_QUAD);
    EXPECT_EQ(out.batches[3].texture, PLATE);
    // Going through the batch's first index checks that the batch points at the glyphs of "AB" and
    // that the text colour reached their vertices.
    const BatchVertex& glyphVertex = out.vertices[out.batches[2].first];
    EXPECT_EQ(glyphVertex.g, 255);
    EXPECT_EQ(glyphVertex.r, 0);
}

}  // namespace
}  // namespace qv
