/*
 * Turns a draw list into an opaque image on the CPU. Draw lets the batcher expand the list into
 * triangles, maps each corner to image pixels with y flipped and colour premultiplied, and hands
 * them to a Canvas. The canvas tests pixel centres, samples the texture and blends the result over
 * what is already there, so batches must be painted in their given order. Colours stay
 * premultiplied floats until ToImage rounds them to bytes.
 */
#include "platform/backends/headless/SoftwareRasterizer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "platform/render/ViewFit.h"

namespace qv {

namespace {

// Premultiplied colour, 0..1.
struct Rgba {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;
};

// The font bakes 128/padding byte steps per atlas pixel with a padding of 8; the edge is
// smoothed over the distance one screen pixel spans, as the GL shader's fwidth does.
constexpr float DISTANCE_PER_TEXEL = 16.0f / 255.0f;

// Clamping repeats the border texels, so Sample may ask for a neighbour just outside the image.
// The image must not be empty, or the upper bound would fall below zero.
float Channel(const Image& image, int x, int y, int c) {
    x = std::clamp(x, 0, image.width - 1);
    y = std::clamp(y, 0, image.height - 1);
    return static_cast<float>(image.At(x, y)[c]) / 255.0f;
}

// Bilinear sample at texture coordinates 0..1 (v down), premultiplied; for a distance field
// only the alpha (the distance) is meaningful.
Rgba Sample(const Image& image, float u, float v, bool distanceField) {
    // Texel centres lie at half positions, hence the shift: with a width of 4, u = 0.5 gives x =
    // 1.5, an even mix of texels 1 and 2.
    const float x = u * static_cast<float>(image.width) - 0.5f;
    const float y = v * static_cast<float>(image.height) - 0.5f;
    const int x0 = static_cast<int>(std::floor(x));
    const int y0 = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(x0);
    const float fy = y - static_cast<float>(y0);
    Rgba out;
    const std::array<std::array<int, 2>, 4> corners{{{0, 0}, {1, 0}, {0, 1}, {1, 1}}};
    for (const auto& [dx, dy] : corners) {
        const float w = (dx ? fx : 1.0f - fx) * (dy ? fy : 1.0f - fy);
        if (w == 0.0f) continue;
        const float alpha = Channel(image, x0 + dx, y0 + dy, 3);
        // Premultiplied before filtering, as the GL upload does, so edges do not darken.
        const float k = distanceField ? 1.0f : alpha;
        out.r += w * Channel(image, x0 + dx, y0 + dy, 0) * k;
        out.g += w * Channel(image, x0 + dx, y0 + dy, 1) * k;
        out.b += w * Channel(image, x0 + dx, y0 + dy, 2) * k;
        out.a += w * alpha;
    }
    return out;
}

// Rises from 0 at edge0 to 1 at edge1 with flat ends. The two edges must differ because their
// distance is a divisor; the minimum edgeWidth of 1/255 sees to that.
float SmoothStep(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

struct Corner {
    float x, y, u, v;
    Rgba color;  // premultiplied vertex colour
};

class Canvas {
public:
    Canvas(int width, int height, Color clear)
        : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height) {
        // The canvas starts opaque whatever the clear colour's alpha, which only scales the
        // colour: red 1 at alpha 0.5 is stored as red 0.5, alpha 1.
        const Rgba background{clear.r * clear.a, clear.g * clear.a, clear.b * clear.a, 1.0f};
        std::fill(pixels_.begin(), pixels_.end(), background);
    }

    void Triangle(const Corner& a, const Corner& b, const Corner& c, const Image* texture,
                  bool distanceField) {
        // Twice the signed area; the sign depends on the winding. Dividing the edge values by it
        // cancels that sign, so both windings are filled, and triangles close to zero area are
        // dropped before the division.
        const float area = Edge(a, b, c.x, c.y);
        if (std::abs(area) < 1e-8f) return;
        // The bounding box is cut to the canvas, so the pixel index below stays in range; a
        // triangle wholly outside leaves an empty range and returns.
        const int minX = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
        const int maxX =
            std::min(width_ - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
        const int minY = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
        const int maxY =
            std::min(height_ - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
        if (minX > maxX || minY > maxY) return;

        // Texture coordinates change linearly across the triangle; their change per pixel
        // gives the smoothing width of a distance-field edge.
        float edgeWidth = 1.0f / 255.0f;
        if (distanceField && texture != nullptr) {
            // Change of u per pixel step in x. For corners (0,0), (10,0), (0,10) with u of 0, 1, 0
            // the area is 100 and dudx is 1 * 10 / 100 = 0.1.
            const float dudx = ((b.u - a.u) * (c.y - a.y) - (c.u - a.u) * (b.y - a.y)) / area;
            const float dudy = ((c.u - a.u) * (b.x - a.x) - (b.u - a.u) * (c.x - a.x)) / area;
            const float dvdx = ((b.v - a.v) * (c.y - a.y) - (c.v - a.v) * (b.y - a.y)) / area;
            const float dvdy = ((c.v - a.v) * (b.x - a.x) - (b.v - a.v) * (c.x - a.x)) / area;
            // Average texel step per screen pixel over both axes. An unrotated glyph at one texel
            // per pixel gets 0.5 from each line, so texels is 1 and edgeWidth about 0.044.
            const float texels = (std::abs(dudx) + std::abs(dudy)) * texture->width * 0.5f +
                                 (std::abs(dvdx) + std::abs(dvdy)) * texture->height * 0.5f;
            edgeWidth = std::max(texels * DISTANCE_PER_TEXEL * 0.7f, edgeWidth);
        }

        for (int y = minY; y <= maxY; ++y) {
            const float py = static_cast<float>(y) + 0.5f;
            for (int x = minX; x <= maxX; ++x) {
                const float px = static_cast<float>(x) + 0.5f;
                // Barycentric weights; a pixel centre on a shared edge belongs to one side.
                const float w0 = Edge(b, c, px, py) / area;
                const float w1 = Edge(c, a, px, py) / area;
                // The weights add up to one, so the third is what the other two leave.
                const float w2 = 1.0f - w0 - w1;
                if (w0 < 0.0f || w1 < 0.0f || w2 < 0.0f) continue;
                Rgba color{w0 * a.color.r + w1 * b.color.r + w2 * c.color.r,
                           w0 * a.color.g + w1 * b.color.g + w2 * c.color.g,
                           w0 * a.color.b + w1 * b.color.b + w2 * c.color.b,
                           w0 * a.color.a + w1 * b.color.a + w2 * c.color.a};
                if (texture != nullptr) {
                    const float u = w0 * a.u + w1 * b.u + w2 * c.u;
                    const float v = w0 * a.v + w1 * b.v + w2 * c.v;
                    const Rgba texel = Sample(*texture, u, v, distanceField);
                    if (distanceField) {
                        // A distance of 0.5 gives half coverage, and the ramp spans edgeWidth to
                        // either side. Scaling all four channels by k keeps the colour
                        // premultiplied.
                        const float k = SmoothStep(0.5f - edgeWidth, 0.5f + edgeWidth, texel.a);
                        color = {color.r * k, color.g * k, color.b * k, color.a * k};
                    } else {
                        color = {color.r * texel.r, color.g * texel.g, color.b * texel.b,
                                 color.a * texel.a};
                    }
                }
                if (color.a <= 0.0f) continue;
                Rgba& dst = pixels_[static_cast<std::size_t>(y) * width_ + x];
                // Premultiplied source-over, so the source is not multiplied by its alpha again:
                // white at half alpha is 0.5 per channel, giving 0.5 over black and 0.5 + 1 * 0.5
                // = 1 over white.
                const float keep = 1.0f - color.a;
                dst = {color.r + dst.r * keep, color.g + dst.g * keep, color.b + dst.b * keep,
                       color.a + dst.a * keep};
            }
        }
    }

    Image ToImage() const {
        Image image(width_, height_);
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) {
                const Rgba& p = pixels_[static_cast<std::size_t>(y) * width_ + x];
                std::uint8_t* out = image.At(x, y);
                out[0] = ToByte(p.r);
                out[1] = ToByte(p.g);
                out[2] = ToByte(p.b);
                out[3] = 255;
            }
        }
        return image;
    }

private:
    // Cross product of the edge a to b with the vector from a to the point: zero on the line, with
    // opposite signs on its two sides.
    static float Edge(const Corner& a, const Corner& b, float x, float y) {
        return (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
    }
    // Clamped before scaling, since a value outside 0..1 would not fit a byte; 0.5 becomes 127.5
    // and rounds to 128.
    static std::uint8_t ToByte(float v) {
        return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    }

    int width_;
    int height_;
    std::vector<Rgba> pixels_;
};

}  // namespace

Image SoftwareRasterizer::Draw(const DrawList& list, const TextureRegistry& textures,
                               FontBinding font, int width, int height) {
    // Must come before the canvas, where a negative size would turn into a huge pixel count.
    if (width <= 0 || height <= 0) return {};
    Canvas canvas(width, height, list.view.clear);
    const ViewFit fit = ViewFit::FromCamera(width, height, list.view.center, list.view.halfHeight);
    batcher_.Build(list, font, batches_);
    for (const Batch& batch : batches_.batches) {
        const Image* texture = batch.texture == 0 ? nullptr : textures.Get(batch.texture);
        // An empty image counts as no texture, so its triangles are painted in plain vertex colour
        // and Channel never sees a zero size.
        if (texture != nullptr && texture->Empty()) texture = nullptr;
        const bool distanceField =
            texture != nullptr && textures.Options(batch.texture).distanceField;
        // Only whole triples are drawn: a count of 7 gives two triangles and leaves the last
        // vertex out.
        for (std::size_t i = batch.first; i + 2 < batch.first + batch.count; i += 3) {
            Corner corners[3];
            for (std::size_t k = 0; k < 3; ++k) {
                const BatchVertex& vertex = batches_.vertices[i + k];
                // Pixel rows of the image run top-down; the view's y runs up.
                const Vec2 pixel = fit.WorldToPixel({vertex.x, vertex.y});
                // Straight byte colour becomes premultiplied here: red 255 with alpha 51 gives
                // alpha 0.2 and red 0.2.
                const float alpha = vertex.a / 255.0f;
                corners[k] = {pixel.x,
                              static_cast<float>(height) - pixel.y,
                              vertex.u,
                              vertex.v,
                              {vertex.r / 255.0f * alpha, vertex.g / 255.0f * alpha,
                               vertex.b / 255.0f * alpha, alpha}};
            }
            canvas.Triangle(corners[0], corners[1], corners[2], texture, distanceField);
        }
    }
    return canvas.ToImage();
}

}  // namespace qv
