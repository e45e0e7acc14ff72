#include "platform/render/TextureRegistry.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/backends/headless/HeadlessGraphicsDevice.h"
#include "platform/render/MipChain.h"
#include "platform/render/PngWriter.h"

#include <filesystem>
#include <fstream>

namespace qv {
namespace {

Image Filled(int w, int h, std::uint8_t value) {
    Image image(w, h);
    std::fill(image.pixels.begin(), image.pixels.end(), value);
    return image;
}

TEST(TextureRegistry, NamesIdsAndImages) {
    TextureRegistry registry;
    EXPECT_EQ(registry.Find("ring_big"), 0u);
    EXPECT_EQ(registry.Get(0), nullptr);
    EXPECT_EQ(registry.Get(1), nullptr);

    const TextureId ring = registry.Register("ring_big", Filled(4, 4, 10), {true, false});
    const TextureId plate = registry.Register("slot_base", Filled(2, 3, 20));
    EXPECT_NE(ring, 0u);
    EXPECT_NE(plate, ring);
    EXPECT_EQ(registry.Find("ring_big"), ring);
    EXPECT_EQ(registry.Find("slot_base"), plate);
    EXPECT_EQ(registry.Name(plate), "slot_base");
    EXPECT_EQ(registry.Name(999), "");
    ASSERT_NE(registry.Get(plate), nullptr);
    EXPECT_EQ(registry.Get(plate)->height, 3);
    EXPECT_TRUE(registry.Options(ring).mipmaps);
    EXPECT_FALSE(registry.Options(plate).mipmaps);
    EXPECT_EQ(registry.Get(plate + 100), nullptr);
    EXPECT_EQ(registry.Size(), 2u);
}

TEST(TextureRegistry, ReplacingKeepsTheIdAndBumpsTheRevision) {
    TextureRegistry registry;
    const TextureId id = registry.Register("panel", Filled(2, 2, 1));
    const std::uint32_t revision = registry.Revision(id);
    const std::uint64_t generation = registry.Generation();
    EXPECT_EQ(registry.Register("panel", Filled(8, 8, 2)), id);
    EXPECT_GT(registry.Revision(id), revision);
    EXPECT_GT(registry.Generation(), generation);
    EXPECT_EQ(registry.Get(id)->width, 8);
    EXPECT_EQ(registry.Size(), 1u);
    EXPECT_EQ(registry.Revision(0), 0u);
}

TEST(HeadlessGraphicsDevice, KeepsTheLastListAndCounts) {
    HeadlessGraphicsDevice device;
    EXPECT_EQ(device.SubmitCount(), 0u);
    EXPECT_TRUE(device.Last().sprites.empty());
    DrawList list;
    list.sprites.push_back({});
    list.texts.push_back({"first", {}, 1.0f, {}, TextAlign::LEFT, 0});
    device.Submit(list);
    list.texts[0].text = "second";
    list.sprites.clear();
    device.Submit(list);
    EXPECT_EQ(device.SubmitCount(), 2u);
    EXPECT_EQ(device.Last(), list);
    // A copy: later edits by the caller do not reach it.
    list.texts[0].text = "third";
    EXPECT_EQ(device.Last().texts[0].text, "second");
}

// Deferred, a picture is made once, at its first use (or when the idle time asks), under
// the id and revision it was given, and reads as it would have eagerly.
TEST(TextureRegistry, DeferredImagesAreMadeOnceAtFirstUse) {
    for (const bool deferred : {false, true}) {
        SCOPED_TRACE(deferred ? "deferred" : "eager");
        TextureRegistry registry;
        registry.DeferImages(deferred);
        int made = 0;
        const TextureId a = registry.Register("a", [&made] {
            ++made;
            return Filled(2, 2, 10);
        });
        const TextureId b = registry.Register("b",
                                              [&made] {
                                                  ++made;
                                                  return Filled(3, 1, 20);
                                              },
                                              {.mipmaps = true});
        EXPECT_EQ(made, deferred ? 0 : 2);
        EXPECT_EQ(registry.Find("b"), b);
        EXPECT_TRUE(registry.Options(b).mipmaps);
        ASSERT_NE(registry.Get(b), nullptr);
        EXPECT_EQ(registry.Get(b)->width, 3);
        EXPECT_EQ(registry.Get(b)->pixels[0], 20);
        EXPECT_EQ(made, deferred ? 1 : 2);
        EXPECT_EQ(registry.Revision(b), 1u);
        EXPECT_EQ(registry.MakeOneDeferred(), deferred) << "a still waits";
        EXPECT_EQ(made, 2);
        EXPECT_FALSE(registry.MakeOneDeferred());
        EXPECT_EQ(registry.Get(a)->pixels[0], 10);
        EXPECT_EQ(made, 2);
        // A later plain image replaces a waiting one; its maker never runs.
        const TextureId c = registry.Register("c", [&made] {
            ++made;
            return Filled(1, 1, 1);
        });
        registry.Register("c", Filled(1, 1, 99));
        EXPECT_EQ(registry.Get(c)->pixels[0], 99);
        EXPECT_EQ(made, deferred ? 2 : 3);
    }
}

TEST(PngWriter, WritesAPngOrSaysWhyNot) {
    // A name of this process's own: the same test may run in another process at once.
    const auto path = std::filesystem::temp_directory_path() /
                      ("qv_render_png_test." + std::to_string(::getpid()) + ".png");
    const Result<> written = WritePng(Filled(3, 2, 200), path.string());
    ASSERT_TRUE(written.Ok()) << ReasonOf(written);
    std::ifstream file(path, std::ios::binary);
    char signature[8] = {};
    file.read(signature, 8);
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");
    std::filesystem::remove(path);

    EXPECT_FALSE(ReasonOf(WritePng(Image(), path.string())).empty());
    EXPECT_NE(ReasonOf(WritePng(Filled(1, 1, 0), "/nonexistent/dir/shot.png"))
                  .find("/nonexistent/dir/shot.png"),
              std::string::npos);
}

TEST(TextureRegistry, PreparedChainsAreHandedOverOnceAndOnlyForTheCurrentImage) {
    TextureRegistry registry;
    const TextureId ring = registry.Register("ring_big", Filled(3, 3, 90));
    const TextureId font = registry.Register("font", Filled(4, 2, 60), {false, true});
    const TextureId later = registry.Register("card", Filled(2, 2, 30));
    registry.PrepareUploads();
    EXPECT_EQ(registry.TakeUploadChain(ring), UploadChain(Filled(3, 3, 90), true));
    EXPECT_EQ(registry.TakeUploadChain(font), UploadChain(Filled(4, 2, 60), false));
    // Taken means gone: a second upload builds its own chain from the image.
    EXPECT_TRUE(registry.TakeUploadChain(ring).empty());

    // A replaced image must never be uploaded from the chain of the old one.
    registry.PrepareUploads();
    registry.Register("card", Filled(2, 2, 250));
    EXPECT_TRUE(registry.TakeUploadChain(later).empty());
    registry.PrepareUploads();
    EXPECT_EQ(registry.TakeUploadChain(later), UploadChain(Filled(2, 2, 250), true));

    EXPECT_TRUE(registry.TakeUploadChain(0).empty());
    EXPECT_TRUE(registry.TakeUploadChain(99).empty());
}

TEST(TextureRegistry, PreparingPutsTheFirstAheadAndStopsWhenTold) {
    TextureRegistry registry;
    const TextureId ring = registry.Register("ring_big", Filled(3, 3, 90));
    const TextureId card = registry.Register("card", Filled(2, 2, 30));
    const TextureId font = registry.Register("font", Filled(4, 2, 60), {false, true});
    // Told to stop once one chain is made: the one asked for first is that one.
    int asked = 0;
    registry.PrepareUploads([&asked] { return asked++ > 0; }, {font});
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(registry.TakeUploadChain(ring).empty());
    EXPECT_TRUE(registry.TakeUploadChain(card).empty());
    EXPECT_EQ(registry.TakeUploadChain(font), UploadChain(Filled(4, 2, 60), false));

    // The textures left over are made by a later call; unknown ids among the first are
    // passed over.
    registry.PrepareUploads({}, {font, 99, 0});
    EXPECT_EQ(registry.TakeUploadChain(ring), UploadChain(Filled(3, 3, 90), true));
    EXPECT_EQ(registry.TakeUploadChain(card), UploadChain(Filled(2, 2, 30), true));
    EXPECT_EQ(registry.TakeUploadChain(font), UploadChain(Filled(4, 2, 60), false));

    // Told to stop at once: nothing is made.
    registry.Register("card", Filled(2, 2, 31));
    registry.PrepareUploads([] { return true; });
    EXPECT_TRUE(registry.TakeUploadChain(card).empty());
    EXPECT_EQ(registry.PixelBytes(), (3 * 3 + 2 * 2 + 4 * 2) * 4U);
}

TEST(TextureRegistry, DroppedChainsAndReleasedPixelsFreeTheirBytes) {
    TextureRegistry registry;
    const TextureId big = registry.Register("ring_big", Filled(16, 16, 90));
    const TextureId small = registry.Register("particle", Filled(4, 4, 90));
    const std::size_t images = (16 * 16 + 4 * 4) * 4;
    EXPECT_EQ(registry.PixelBytes(), images);
    registry.PrepareUploads();
    EXPECT_GT(registry.PixelBytes(), images);
    registry.DropUploadChains();
    EXPECT_EQ(registry.PixelBytes(), images);
    EXPECT_TRUE(registry.TakeUploadChain(big).empty());

    registry.PrepareUploads();
    registry.ReleasePixels(big);
    // The chain of a released texture goes with its pixels.
    EXPECT_TRUE(registry.TakeUploadChain(big).empty());
    ASSERT_NE(registry.Get(big), nullptr);
    EXPECT_TRUE(registry.Get(big)->Empty());
    EXPECT_EQ(registry.Find("ring_big"), big);
    EXPECT_FALSE(registry.Get(small)->Empty());
    registry.DropUploadChains();
    EXPECT_EQ(registry.PixelBytes(), 4U * 4U * 4U);

    // Registering the name again brings pixels back under the same id.
    EXPECT_EQ(registry.Register("ring_big", Filled(8, 8, 1)), big);
    EXPECT_EQ(registry.Get(big)->width, 8);
    registry.ReleasePixels(0);
    registry.ReleasePixels(99);
}

}  // namespace
}  // namespace qv
