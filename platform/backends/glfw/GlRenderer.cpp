#include "platform/backends/glfw/GlRenderer.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <unordered_map>
#include <vector>

#include <GLES3/gl3.h>

#include "platform/engine/Log.h"
#include "platform/engine/StartupTimeline.h"
#include "platform/render/ChangedRegion.h"
#include "platform/render/MipChain.h"
#include "platform/render/PngWriter.h"
#include "platform/render/ViewFit.h"

namespace qv {

namespace {

constexpr const char* VERTEX_SHADER = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aEdge;
// xy: camera centre, zw: one over the half extents.
uniform vec4 uView;
// Framebuffer pixels per world unit.
uniform float uPixelsPerUnit;
out vec2 vUv;
out vec4 vColor;
out vec2 vEdge;
void main() {
    vUv = aUv;
    vColor = vec4(aColor.rgb * aColor.a, aColor.a);
    // Text: the distance step of one screen pixel, widened a little and never below one
    // level of the atlas, gives the slope of an edge about one pixel wide.
    float perPixel = aEdge / uPixelsPerUnit;
    float width = max(perPixel * 0.7, 1.0 / 255.0);
    vEdge = aEdge > 0.0 ? vec2(0.5 / width, 1.0) : vec2(0.0);
    gl_Position = vec4((aPosition - uView.xy) * uView.zw, 0.0, 1.0);
}
)";

// Textures hold premultiplied colour; distance-field textures hold the distance in alpha.
// No branch and no derivatives: the rasteriser runs this for every pixel of every layer, and
// a branch is paid on both sides there. The edge slope comes from the vertices.
constexpr const char* FRAGMENT_SHADER = R"(#version 300 es
precision mediump float;
uniform sampler2D uTexture;
in vec2 vUv;
in vec4 vColor;
in vec2 vEdge;
out vec4 outColor;
void main() {
    vec4 texel = texture(uTexture, vUv);
    float coverage = clamp((texel.a - 0.5) * vEdge.x + 0.5, 0.0, 1.0);
    outColor = vColor * mix(texel, vec4(coverage), vEdge.y);
}
)";

// A frame redraws at most this many separate rectangles; more cost a draw call each per
// texture run for little.
constexpr std::size_t MOST_PARTS = 4;

struct GpuTexture {
    GLuint name = 0;
    std::uint32_t revision = 0;
    bool distanceField = false;
    // No texel lets what lies under it show through.
    bool opaque = false;
};

bool AllOpaque(const Image& image) {
    for (std::size_t i = 3; i < image.pixels.size(); i += 4) {
        if (image.pixels[i] != 255) return false;
    }
    return !image.Empty();
}

GLuint Compile(GLenum kind, const char* source, std::string& error) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        char text[512] = {};
        glGetShaderInfoLog(shader, sizeof text, nullptr, text);
        error = std::string("render: shader does not compile: ") + text;
        for (char& c : error) {
            if (c == '\n') c = ' ';
        }
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

struct GlRenderer::State {
    RenderSurface& window;
    // Null until Attach when the renderer was made before the game's registry.
    TextureRegistry* textures = nullptr;
    bool releasePixels = false;
    bool driverMipmaps = false;
    Log* log = nullptr;
    FontBinding font;
    SpriteBatcher batcher;
    BatchOutput batches;

    GLuint program = 0;
    GLint viewUniform = -1;
    GLint textureUniform = -1;
    GLint pixelsPerUnitUniform = -1;
    GLuint vertexArray = 0;
    GLuint vertexBuffer = 0;
    std::size_t bufferBytes = 0;
    GLuint whiteTexture = 0;
    std::unordered_map<TextureId, GpuTexture> uploaded;
    std::unordered_map<TextureId, bool> reportedMissing;

    DrawList last;
    bool hasLast = false;
    // What the back buffer shows: the batches of the last frame drawn and swapped.
    BatchOutput shown;
    bool hasShown = false;
    std::uint64_t partialFrames = 0;
    // The kept layers: the first quads of the frame once they have stayed the same over
    // three drawn frames (the background, the slot plates and the rings at rest while a
    // set slides), drawn into a framebuffer of their own and copied into each later frame,
    // instead of sampled and blended again under every redrawn pixel, which was most of a
    // frame's cost under a software rasteriser.
    struct KeptLayers {
        GLuint framebuffer = 0;
        GLuint colour = 0;
        int width = 0;
        int height = 0;
        // How many of the frame's first quads it holds; 0 for none.
        std::size_t quads = 0;
        // Those quads as they were drawn, with the view and textures they were drawn with.
        BatchOutput drawn;
        ViewParams view;
        std::uint64_t generation = 0;
    };
    KeptLayers kept;
    BatchOutput keptScratch;
    // The rectangles a partial frame redraws.
    std::vector<PixelRect> changedParts;
    // Off where a copy would not give the very pixels of a draw (a multisampled window) or
    // the framebuffer cannot be made.
    bool keepLayers = false;
    // The kept layers wait for GlRenderer::SetUpKeptLayers (see DeferKeptLayers).
    bool keptLayersDeferred = false;
    // Leading quads the last two drawn frames had in common.
    std::size_t steadyBefore = 0;
    // Frames drawn over the kept layers, or while keeping them.
    std::uint64_t keptFrames = 0;
    bool dirty = true;
    int lastWidth = 0;
    int lastHeight = 0;
    std::uint64_t lastGeneration = 0;
    bool drew = false;
    std::uint64_t frames = 0;

    State(RenderSurface& w, TextureRegistry* t, Log* l) : window(w), textures(t), log(l) {}

    void Release() {
        for (auto& [id, texture] : uploaded)
            glDeleteTextures(1, &texture.name);
        uploaded.clear();
        if (whiteTexture != 0) glDeleteTextures(1, &whiteTexture);
        if (kept.framebuffer != 0) glDeleteFramebuffers(1, &kept.framebuffer);
        if (kept.colour != 0) glDeleteRenderbuffers(1, &kept.colour);
        kept = KeptLayers{};
        keepLayers = false;
        steadyBefore = 0;
        if (vertexBuffer != 0) glDeleteBuffers(1, &vertexBuffer);
        if (vertexArray != 0) glDeleteVertexArrays(1, &vertexArray);
        if (program != 0) glDeleteProgram(program);
        whiteTexture = vertexBuffer = vertexArray = program = 0;
    }

    // The GL texture for an id, uploading it when new or replaced in the registry.
    const GpuTexture* Bind(TextureId id) {
        // What stands in is the plain white texture, opaque.
        static const GpuTexture NONE{0, 0, false, true};
        if (id == 0) {
            glBindTexture(GL_TEXTURE_2D, whiteTexture);
            return &NONE;
        }
        if (textures == nullptr) {
            glBindTexture(GL_TEXTURE_2D, whiteTexture);
            return &NONE;
        }
        const std::uint32_t revision = textures->Revision(id);
        if (auto found = uploaded.find(id);
            found != uploaded.end() && found->second.revision == revision) {
            glBindTexture(GL_TEXTURE_2D, found->second.name);
            return &found->second;
        }
        const Image* image = textures->Get(id);
        if (image == nullptr || image->Empty()) {
            if (log != nullptr && !reportedMissing[id]) {
                log->Error("render: no texture with id " + std::to_string(id) + ", drawing white");
            }
            reportedMissing[id] = true;
            glBindTexture(GL_TEXTURE_2D, whiteTexture);
            return &NONE;
        }
        GpuTexture& texture = uploaded[id];
        if (texture.name == 0) glGenTextures(1, &texture.name);
        glBindTexture(GL_TEXTURE_2D, texture.name);
        const TextureOptions options = textures->Options(id);
        if (driverMipmaps) {
            Image own = NoSinglePixel(*image);
            UploadOwnSize(options.distanceField ? own : Premultiplied(std::move(own)));
        } else {
            // A chain made on another thread while the window opened is only copied here.
            std::vector<Image> chain = textures->TakeUploadChain(id);
            if (chain.empty()) chain = UploadChain(*image, !options.distanceField);
            Upload(chain);
        }
        texture.revision = revision;
        texture.distanceField = options.distanceField;
        // Stretching and premultiplying keep an alpha of 255 everywhere as it is.
        texture.opaque = !options.distanceField && AllOpaque(*image);
        // The driver holds its own copy now.
        if (releasePixels) textures->ReleasePixels(id);
        return &texture;
    }

    // Every texture gets the same shape class and sampling (see MipChain.h), so the
    // distance-field atlas and art without mipmaps of their own get a chain too.
    static void Upload(const std::vector<Image>& chain) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        for (std::size_t index = 0; index < chain.size(); ++index) {
            const Image& level = chain[index];
            glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(index), GL_RGBA8, level.width,
                         level.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, level.pixels.data());
        }
        SetSampling();
    }

    // The image as it is, its smaller levels made by the GL: the same sampling as a chain.
    static void UploadOwnSize(const Image& image) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, image.pixels.data());
        glGenerateMipmap(GL_TEXTURE_2D);
        SetSampling();
    }

    static void SetSampling() {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    }

    // A software rasteriser compiles its fragment program at the first draw that uses it,
    // for the state it is drawn with. One pixel drawn here with the frames' state does that
    // now, while the session may still be being built; the first frame's clear covers it.
    void WarmUp() {
        BatchVertex corner[3];
        corner[1].x = 1.0f;
        corner[2].y = 1.0f;
        glViewport(0, 0, 1, 1);
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, 1, 1);
        glUseProgram(program);
        glUniform4f(viewUniform, 0.0f, 0.0f, 1.0f, 1.0f);
        glUniform1i(textureUniform, 0);
        glUniform1f(pixelsPerUnitUniform, 1.0f);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, whiteTexture);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glBindVertexArray(vertexArray);
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof corner), corner,
                     GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(0);
        glDisable(GL_SCISSOR_TEST);
        glFinish();
    }

    // Sets the frame's program state and hands its vertices to the driver. The buffer's
    // storage is kept from frame to frame (grown when short): a new allocation every frame
    // cost the driver fresh, zeroed pages.
    void PrepareQuads(int width, int height) {
        const ViewParams& view = last.view;
        const ViewFit fit = ViewFit::FromCamera(width, height, view.center, view.halfHeight);
        glUseProgram(program);
        glUniform4f(viewUniform, fit.center.x, fit.center.y, 1.0f / fit.halfWidth,
                    1.0f / fit.halfHeight);
        glUniform1i(textureUniform, 0);
        glUniform1f(pixelsPerUnitUniform, static_cast<float>(height) / (2.0f * fit.halfHeight));
        glActiveTexture(GL_TEXTURE0);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glBindVertexArray(vertexArray);
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
        const std::size_t bytes = batches.vertices.size() * sizeof(BatchVertex);
        if (bytes > bufferBytes) {
            bufferBytes = bytes + bytes / 2;
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bufferBytes), nullptr,
                         GL_DYNAMIC_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes),
                        batches.vertices.data());
    }

    // Draws quads [from, to) of the prepared frame, one call per texture run.
    void DrawQuads(std::size_t from, std::size_t to) {
        const std::size_t first = from * VERTICES_PER_QUAD;
        const std::size_t end = to * VERTICES_PER_QUAD;
        for (const Batch& batch : batches.batches) {
            const std::size_t begin = std::max(first, batch.first);
            const std::size_t stop = std::min(end, batch.first + batch.count);
            if (begin >= stop) continue;
            Bind(batch.texture);
            glDrawArrays(GL_TRIANGLES, static_cast<GLint>(begin),
                         static_cast<GLsizei>(stop - begin));
        }
    }

    std::size_t QuadCount() const { return batches.vertices.size() / VERTICES_PER_QUAD; }

    // Draws the batches, all of the frame or only the rectangles `parts` (null: all), every
    // layer of it.
    void Draw(int width, int height, const std::vector<PixelRect>* parts = nullptr) {
        if (!batches.vertices.empty()) PrepareQuads(width, height);
        DrawPrepared(width, height, parts);
    }

    void DrawPrepared(int width, int height, const std::vector<PixelRect>* parts) {
        glViewport(0, 0, width, height);
        const Color clear = last.view.clear;
        glClearColor(clear.r * clear.a, clear.g * clear.a, clear.b * clear.a, 1.0f);
        const std::size_t rounds = parts != nullptr ? parts->size() : 1;
        for (std::size_t i = 0; i < rounds; ++i) {
            if (parts != nullptr) {
                const PixelRect& rect = (*parts)[i];
                glEnable(GL_SCISSOR_TEST);
                glScissor(rect.x, rect.y, rect.width, rect.height);
            } else {
                glDisable(GL_SCISSOR_TEST);
            }
            glClear(GL_COLOR_BUFFER_BIT);
            if (!batches.vertices.empty()) DrawQuads(0, QuadCount());
        }
        glBindVertexArray(0);
        glDisable(GL_SCISSOR_TEST);
    }

    // Copies a rectangle between the window and the kept layers, with nothing scaled.
    void CopyKept(bool intoWindow, const PixelRect& rect) {
        glDisable(GL_SCISSOR_TEST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, intoWindow ? kept.framebuffer : 0);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, intoWindow ? 0 : kept.framebuffer);
        glBlitFramebuffer(rect.x, rect.y, rect.x + rect.width, rect.y + rect.height, rect.x, rect.y,
                          rect.x + rect.width, rect.y + rect.height, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    // Draws quads [from, to) of the prepared frame into the window, all of it or only
    // `rect`, over what it shows or (`clear`) over the clear colour, and keeps the result.
    // The layers are drawn in the window, not in the kept framebuffer: a rasteriser may
    // round a blend differently for another pixel format, and a copy changes no pixel.
    void DrawAndKeep(int width, int height, std::size_t from, std::size_t to, bool clear,
                     const std::optional<PixelRect>& rect = std::nullopt) {
        glViewport(0, 0, width, height);
        if (rect) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(rect->x, rect->y, rect->width, rect->height);
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        if (clear) {
            const Color c = last.view.clear;
            glClearColor(c.r * c.a, c.g * c.a, c.b * c.a, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        DrawQuads(from, to);
        CopyKept(false, rect ? *rect : PixelRect{0, 0, width, height});
    }

    // Draws a frame the cheapest way that gives the same pixels: the changed part (or all)
    // copied from the kept layers with the rest drawn over it, or every layer when nothing
    // has settled. `steady` is how many leading quads this frame shares with the last one
    // shown (0 when the back buffer cannot be patched). The kept layers follow the frame:
    // a quad of theirs that changed is drawn again in its place only, quads that have
    // settled on top of them are added, and they are made again only when most of them
    // changed or the view, size or textures did.
    void Compose(int width, int height, std::vector<PixelRect>* parts, std::size_t steady) {
        const std::size_t settled = std::min(steady, steadyBefore);
        steadyBefore = steady;
        if (!keepLayers || batches.vertices.empty()) {
            Draw(width, height, parts);
            return;
        }
        const long long screen = static_cast<long long>(width) * height;
        const ViewFit fit =
            ViewFit::FromCamera(width, height, last.view.center, last.view.halfHeight);
        bool usable = kept.quads > 0 && kept.width == width && kept.height == height &&
                      kept.view == last.view && kept.generation == lastGeneration &&
                      QuadCount() >= kept.quads;
        PrepareQuads(width, height);
        // Whether the whole window shows the kept layers as they are now, and nothing yet
        // over them.
        bool fresh = false;
        if (usable && SameLeadingQuads(kept.drawn, batches, kept.quads) < kept.quads) {
            CopyLeadingQuads(batches, kept.quads, keptScratch);
            const PixelRect stale = ChangedRegion(kept.drawn, keptScratch, fit);
            if (stale.Area() * 2 > screen) {
                usable = false;
            } else {
                if (!stale.Empty()) {
                    DrawAndKeep(width, height, 0, kept.quads, true, stale);
                    if (parts != nullptr) parts->push_back(stale);
                }
                std::swap(kept.drawn, keptScratch);
            }
        }
        if (!usable) {
            if (settled == 0) {
                kept.quads = 0;
                DrawPrepared(width, height, parts);
                return;
            }
            if (kept.width != width || kept.height != height) {
                glBindRenderbuffer(GL_RENDERBUFFER, kept.colour);
                glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
                glBindRenderbuffer(GL_RENDERBUFFER, 0);
                kept.width = width;
                kept.height = height;
            }
            DrawAndKeep(width, height, 0, settled, true);
            kept.quads = settled;
            kept.view = last.view;
            kept.generation = lastGeneration;
            CopyLeadingQuads(batches, settled, kept.drawn);
            parts = nullptr;
            fresh = true;
        } else if (settled > kept.quads &&
                   QuadPixels(batches, kept.quads, settled, fit) * 16 >= screen) {
            // Layers that have settled on top: drawn into the kept ones once, instead of
            // into every changed part from now on.
            CopyKept(true, {0, 0, width, height});
            DrawAndKeep(width, height, kept.quads, settled, false);
            kept.quads = settled;
            CopyLeadingQuads(batches, settled, kept.drawn);
            parts = nullptr;
            fresh = true;
        }
        const PixelRect whole{0, 0, width, height};
        const std::size_t rounds = parts != nullptr ? parts->size() : 1;
        glViewport(0, 0, width, height);
        for (std::size_t i = 0; i < rounds; ++i) {
            const PixelRect& part = parts != nullptr ? (*parts)[i] : whole;
            // Each part is copied even where another part overlaps it, which was drawn
            // over already: the copy puts back what the layers above are drawn onto.
            if (!fresh) CopyKept(true, part);
            if (kept.quads >= QuadCount()) continue;
            if (parts != nullptr) {
                glEnable(GL_SCISSOR_TEST);
                glScissor(part.x, part.y, part.width, part.height);
            }
            DrawQuads(kept.quads, QuadCount());
            glDisable(GL_SCISSOR_TEST);
        }
        glBindVertexArray(0);
        ++keptFrames;
    }

    // Makes the kept layers' framebuffer, and has the rasteriser compile the copies both
    // ways now rather than in the first frames that use them. Off when it
    // cannot be made or a copy would resolve samples rather than give the drawn pixels.
    void SetUpKeptLayers() {
        GLint sampleBuffers = 0;
        glGetIntegerv(GL_SAMPLE_BUFFERS, &sampleBuffers);
        if (sampleBuffers != 0) return;
        glGenRenderbuffers(1, &kept.colour);
        glBindRenderbuffer(GL_RENDERBUFFER, kept.colour);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 1, 1);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        kept.width = 1;
        kept.height = 1;
        glGenFramebuffers(1, &kept.framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, kept.framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  kept.colour);
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (!complete) return;
        keepLayers = true;
        CopyKept(false, {0, 0, 1, 1});
        CopyKept(true, {0, 0, 1, 1});
    }
};

GlRenderer::GlRenderer(RenderSurface& window, TextureRegistry& textures, Log* log)
    : state_(std::make_unique<State>(window, &textures, log)) {}

GlRenderer::GlRenderer(RenderSurface& window)
    : state_(std::make_unique<State>(window, nullptr, nullptr)) {}

void GlRenderer::Attach(TextureRegistry& textures, Log* log) {
    state_->textures = &textures;
    state_->log = log;
    state_->dirty = true;
}

GlRenderer::~GlRenderer() {
    if (state_->window.IsOpen()) state_->Release();
}

std::string GlRenderer::Init() {
    if (!state_->window.IsOpen()) return "render: the window is not open";
    state_->Release();
    std::string error;
    const StartupSpan compileSpan("programs");
    const GLuint vertex = Compile(GL_VERTEX_SHADER, VERTEX_SHADER, error);
    if (vertex == 0) return error;
    const GLuint fragment = Compile(GL_FRAGMENT_SHADER, FRAGMENT_SHADER, error);
    if (fragment == 0) {
        glDeleteShader(vertex);
        return error;
    }
    State& s = *state_;
    s.program = glCreateProgram();
    glAttachShader(s.program, vertex);
    glAttachShader(s.program, fragment);
    glLinkProgram(s.program);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = GL_FALSE;
    glGetProgramiv(s.program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        s.Release();
        return "render: shaders do not link";
    }
    s.viewUniform = glGetUniformLocation(s.program, "uView");
    s.textureUniform = glGetUniformLocation(s.program, "uTexture");
    s.pixelsPerUnitUniform = glGetUniformLocation(s.program, "uPixelsPerUnit");

    glGenVertexArrays(1, &s.vertexArray);
    glGenBuffers(1, &s.vertexBuffer);
    glBindVertexArray(s.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, s.vertexBuffer);
    constexpr auto STRIDE = static_cast<GLsizei>(sizeof(BatchVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, STRIDE,
                          reinterpret_cast<const void*>(offsetof(BatchVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, STRIDE,
                          reinterpret_cast<const void*>(offsetof(BatchVertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, STRIDE,
                          reinterpret_cast<const void*>(offsetof(BatchVertex, r)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, STRIDE,
                          reinterpret_cast<const void*>(offsetof(BatchVertex, edge)));
    glBindVertexArray(0);
    s.bufferBytes = 0;

    // Two levels, like every texture of the game: a software rasteriser makes its code for
    // the sampler's shape too, and a single level would give the warm-up a variant of its
    // own that the frames do not use.
    Image white(2, 2);
    std::fill(white.pixels.begin(), white.pixels.end(), std::uint8_t{255});
    glGenTextures(1, &s.whiteTexture);
    glBindTexture(GL_TEXTURE_2D, s.whiteTexture);
    State::Upload({white, HalveImage(white)});
    s.dirty = true;
    if (!s.keptLayersDeferred) s.SetUpKeptLayers();
    s.WarmUp();
    if (glGetError() != GL_NO_ERROR) return "render: setting up OpenGL ES failed";
    return "";
}

void GlRenderer::DeferKeptLayers() {
    state_->keptLayersDeferred = true;
}

void GlRenderer::SetUpKeptLayers() {
    State& s = *state_;
    if (!s.keptLayersDeferred || s.program == 0) return;
    s.keptLayersDeferred = false;
    s.SetUpKeptLayers();
    // Its copies touched a pixel of the back buffer, which a patched frame would keep.
    s.dirty = true;
}

void GlRenderer::ReleasePixelsAfterUpload(bool release) {
    state_->releasePixels = release;
}

void GlRenderer::UseDriverMipmaps(bool on) {
    state_->driverMipmaps = on;
}

void GlRenderer::SetFont(FontBinding font) {
    state_->font = font;
    state_->dirty = true;
}

void GlRenderer::Submit(const DrawList& list) {
    State& s = *state_;
    s.drew = false;
    if (s.program == 0) return;
    const int width = s.window.FramebufferWidth();
    const int height = s.window.FramebufferHeight();
    if (width <= 0 || height <= 0) return;
    const std::uint64_t generation = s.textures != nullptr ? s.textures->Generation() : 0;
    // Asked first: an uncovered or moved window must be drawn whole even when the picture
    // has not changed, or what lay over it stays inside it until something moves (with no
    // compositor to keep the window's own copy).
    const bool refresh = s.window.TakeRefreshRequest();
    if (!refresh && !s.dirty && s.hasLast && width == s.lastWidth && height == s.lastHeight &&
        generation == s.lastGeneration && list == s.last) {
        return;
    }
    // Only the changed part is drawn when the back buffer still shows the last frame of the
    // same size, view and textures; anything else (a new texture, a resize, an uncovered
    // window) draws the whole frame.
    const bool canPatch = s.window.PreservesBackBuffer() && s.hasShown && !s.dirty && !refresh &&
                          width == s.lastWidth && height == s.lastHeight &&
                          generation == s.lastGeneration && list.view == s.last.view;
    s.last = list;
    s.hasLast = true;
    s.dirty = false;
    s.lastWidth = width;
    s.lastHeight = height;
    s.lastGeneration = generation;
    s.batcher.Build(list, s.font, s.batches);
    // What lies under an opaque quad over the whole frame (a full-screen ad's backdrop)
    // is neither drawn nor compared: it changes nothing that shows.
    const ViewFit frameFit =
        ViewFit::FromCamera(width, height, list.view.center, list.view.halfHeight);
    DropLeadingQuads(s.batches, HiddenLeadingQuads(s.batches, frameFit, [&s](TextureId id) {
                         return s.Bind(id)->opaque;
                     }));
    const std::size_t steady = canPatch ? SameLeadingQuads(s.shown, s.batches) : 0;
    std::vector<PixelRect>* parts = nullptr;
    if (canPatch) {
        ChangedRects(s.shown, s.batches, frameFit, MOST_PARTS, s.changedParts);
        if (s.changedParts.empty()) return;  // the same picture: nothing to show
        long long area = 0;
        for (const PixelRect& rect : s.changedParts)
            area += rect.Area();
        // Past half the screen the scissors save little.
        if (area * 2 <= static_cast<long long>(width) * height) parts = &s.changedParts;
    }
    if (s.frames == 0) {
        // The first frame is timed phase by phase for the start-up timeline: its textures
        // are uploaded ahead of the draw so the two show apart.
        {
            const StartupSpan uploadSpan("textures uploaded");
            for (const Batch& batch : s.batches.batches)
                s.Bind(batch.texture);
        }
        {
            const StartupSpan drawSpan("first draw");
            s.Compose(width, height, parts, steady);
            // llvmpipe draws when the commands are flushed, which the swap would do.
            glFinish();
        }
        const StartupSpan swapSpan("swap");
        s.window.SwapBuffers();
    } else {
        s.Compose(width, height, parts, steady);
        s.window.SwapBuffers();
    }
    s.shown = s.batches;
    s.hasShown = true;
    if (parts != nullptr) ++s.partialFrames;
    s.drew = true;
    ++s.frames;
}

bool GlRenderer::LastSubmitDrew() const {
    return state_->drew;
}

std::uint64_t GlRenderer::PartialFrames() const {
    return state_->partialFrames;
}

std::uint64_t GlRenderer::FramesDrawn() const {
    return state_->frames;
}

void GlRenderer::Invalidate() {
    state_->dirty = true;
}

namespace {

// The framebuffer as an opaque image, top row first.
bool ReadFrame(int width, int height, Image& shot) {
    glFinish();
    shot = Image(width, height);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<std::uint8_t> rows(shot.pixels.size());
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    if (glGetError() != GL_NO_ERROR) return false;
    // GL rows run bottom-up; PNG rows top-down.
    const std::size_t stride = static_cast<std::size_t>(width) * 4U;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* from = rows.data() + static_cast<std::size_t>(height - 1 - y) * stride;
        std::copy(from, from + stride, shot.At(0, y));
    }
    for (std::size_t i = 3; i < shot.pixels.size(); i += 4)
        shot.pixels[i] = 255;
    return true;
}

}  // namespace

bool GlRenderer::Screenshot(const std::string& pngPath, std::string& error) {
    State& s = *state_;
    const int width = s.window.FramebufferWidth();
    const int height = s.window.FramebufferHeight();
    if (!s.hasLast || s.program == 0 || width <= 0 || height <= 0) {
        error = "render: no frame to take a screenshot of";
        return false;
    }
    // A preserved back buffer holds the frame as shown, drawn in parts; it must equal the
    // whole frame drawn at once, which is what the picture is taken from.
    Image shown;
    const bool checkParts = s.window.PreservesBackBuffer() && s.hasShown &&
                            (s.partialFrames > 0 || s.keptFrames > 0) && s.lastWidth == width &&
                            s.lastHeight == height;
    if (checkParts && !ReadFrame(width, height, shown)) {
        error = "render: reading the frame back failed";
        return false;
    }
    // The whole redraw starts from the list itself, every quad and every layer of it, so
    // that what the frames left out (hidden quads, kept layers, unchanged parts) is checked.
    s.batcher.Build(s.last, s.font, s.batches);
    s.Draw(width, height);
    Image shot;
    if (!ReadFrame(width, height, shot)) {
        error = "render: reading the frame back failed";
        return false;
    }
    if (checkParts && !(shown == shot)) {
        std::size_t differing = 0;
        for (std::size_t i = 0; i < shot.pixels.size(); i += 4) {
            if (!std::equal(shot.pixels.begin() + static_cast<std::ptrdiff_t>(i),
                            shot.pixels.begin() + static_cast<std::ptrdiff_t>(i + 4),
                            shown.pixels.begin() + static_cast<std::ptrdiff_t>(i))) {
                ++differing;
            }
        }
        error = "render: the frame drawn in parts differs from a whole redraw at " +
                std::to_string(differing) + " pixels";
        return false;
    }
    const Result<> written = WritePng(shot, pngPath);
    if (!written) error = written.Error().reason;
    return written.Ok();
}

bool GlRenderer::CaptureFrame(Image& shot, std::string& error) {
    State& s = *state_;
    const int width = s.window.FramebufferWidth();
    const int height = s.window.FramebufferHeight();
    if (!s.hasLast || s.program == 0 || width <= 0 || height <= 0) {
        error = "render: no frame to take a screenshot of";
        return false;
    }
    // The whole last frame drawn again, as the screenshot is taken from.
    s.Draw(width, height);
    if (!ReadFrame(width, height, shot)) {
        error = "render: reading the frame back failed";
        return false;
    }
    return true;
}

bool GlRenderer::Screenshot(const std::string& pngPath) {
    std::string error;
    const bool ok = Screenshot(pngPath, error);
    if (!ok && state_->log != nullptr) state_->log->Error(error);
    return ok;
}

}  // namespace qv
