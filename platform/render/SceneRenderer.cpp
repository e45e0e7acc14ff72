/*
 * Flattens the object tree into sprite and text items in world units and passes them to the
 * device. Draw fills its kept list through Collect and submits it; Collect takes the view from the
 * main camera, lets a Walker visit the roots, then sorts by order. The Walker carries the nearest
 * ScreenSpace down the recursion, and that decides whether an object is placed by its world
 * transform or through the canvas.
 */
#include "platform/render/SceneRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/render/GraphicsDevice.h"
#include "platform/render/ParticleBurst.h"
#include "platform/render/ScreenSpace.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextRenderer.h"
#include "platform/render/TextureRegistry.h"

namespace qv {

namespace {

struct Walker {
    const Camera& camera;
    const TextureRegistry* textures;
    DrawList& out;

    // Returns id 0 when there is no registry, the name is empty or the name is unknown.
    TextureId Texture(const std::string& name) const {
        return textures != nullptr && !name.empty() ? textures->Find(name) : 0;
    }

    // World units per layout unit: layout -> screen pixels -> world.
    float CanvasToWorldScale(const ScreenSpace& canvas) const {
        const Engine& engine = canvas.GetEngine();
        // The view is 2 * HalfHeight world units tall over screenHeight pixels. With Scale 2,
        // HalfHeight 5 and 1000 pixels, one layout unit is 2 * 10 / 1000 = 0.02 world units. The
        // max avoids dividing by zero when the height is 0.
        return canvas.Scale() * camera.HalfHeight() * 2.0f /
               static_cast<float>(std::max(1, engine.screenHeight));
    }

    // Adds the object's items, then recurses. A dead or inactive object returns early and so hides
    // its whole subtree. The canvas is null until an ancestor, or the object itself, has a
    // ScreenSpace.
    void Visit(const GameObject& object, const ScreenSpace* canvas) {
        if (!object.Alive() || !object.ActiveSelf()) return;
        if (const auto* own = object.GetComponent<ScreenSpace>()) canvas = own;

        Vec2 centre = object.Position().XY();
        Vec2 scale = object.LossyScale().XY();
        float rotation = object.Rotation();
        // The object holding the ScreenSpace keeps its own world transform; only its descendants
        // are laid out by it.
        if (canvas != nullptr && &canvas->Object() != &object) {
            const Vec2 screen = canvas->ScreenPointOf(object);
            centre = camera.ScreenToWorldPoint({screen.x, screen.y, 0.0f}).XY();
            const float k = CanvasToWorldScale(*canvas);
            Vec2 local{1.0f, 1.0f};
            // Multiplies the local scales from the object up to, but not including, the canvas
            // object, whose part comes in through k. Scales 2 and 0.5 along the way give 1, so the
            // element is then scaled by k alone.
            for (const GameObject* o = &object; o != nullptr && o != &canvas->Object();
                 o = o->Parent()) {
                local = {local.x * o->LocalScale().x, local.y * o->LocalScale().y};
            }
            scale = local * k;
            rotation = object.LocalRotation();
        }

        for (const auto& component : object.Components()) {
            if (!component->IsActiveAndEnabled()) continue;
            if (const auto* sprite = dynamic_cast<const SpriteRenderer*>(component.get())) {
                out.sprites.push_back({Texture(sprite->texture),
                                       centre,
                                       {sprite->size.x * scale.x, sprite->size.y * scale.y},
                                       rotation,
                                       sprite->color,
                                       sprite->order});
            } else if (const auto* text = dynamic_cast<const TextRenderer*>(component.get())) {
                if (text->text.empty()) continue;
                const TextAlign align = text->anchor == TextAnchor::LEFT    ? TextAlign::LEFT
                                        : text->anchor == TextAnchor::RIGHT ? TextAlign::RIGHT
                                                                            : TextAlign::CENTER;
                // Only the vertical scale sizes a text, and no rotation is passed on.
                out.texts.push_back(
                    {text->text, centre, text->height * scale.y, text->color, align, text->order});
            } else if (const auto* burst = dynamic_cast<const ParticleBurst*>(component.get())) {
                const TextureId texture = Texture(burst->texture);
                // Particles already hold world positions, so the centre, scale and rotation worked
                // out above are not applied to them.
                for (const ParticleBurst::Particle& p : burst->Particles()) {
                    // The share of life remaining, from 1 down to 0. At age 0.3 of 0.6 it is 0.5:
                    // the diameter is 0.35 + 0.325 = 0.675 of its start value and alpha is halved.
                    // At the end the diameter is still 35 %, so it is the alpha that makes the
                    // particle vanish.
                    const float left = 1.0f - std::clamp(p.age / p.life, 0.0f, 1.0f);
                    const float d = burst->size * p.scale * (0.35f + 0.65f * left);
                    out.sprites.push_back({texture,
                                           p.position,
                                           {d, d},
                                           0.0f,
                                           burst->startColor.WithAlpha(burst->startColor.a * left),
                                           burst->order});
                }
            }
        }
        // Children come after their parent's items, so at an equal order they are drawn over it.
        for (const GameObject* child : object.Children())
            Visit(*child, canvas);
    }
};

}  // namespace

void SceneRenderer::Collect(Engine& engine, DrawList& out) const {
    // Cleared before the camera check, so without a main camera the previous frame's items do not
    // linger.
    out.Clear();
    const Camera* camera = engine.MainCamera();
    if (camera == nullptr) return;
    out.view.center = camera->Object().Position().XY();
    out.view.halfHeight = camera->HalfHeight();
    out.view.clear = camera->background;
    Walker walker{*camera, textures_, out};
    for (const GameObject* root : engine.Roots())
        walker.Visit(*root, nullptr);
    // The sort must be stable: items of equal order keep the sequence of the walk.
    auto byOrder = [](const auto& a, const auto& b) { return a.order < b.order; };
    std::stable_sort(out.sprites.begin(), out.sprites.end(), byOrder);
    std::stable_sort(out.texts.begin(), out.texts.end(), byOrder);
}

void SceneRenderer::Draw(Engine& engine) {
    Collect(engine, list_);
    device_.Submit(list_);
}

}  // namespace qv
