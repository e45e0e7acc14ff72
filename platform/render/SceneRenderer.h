#pragma once
// The draw step: walks the scene in hierarchy order, turns every visible
// sprite, text and particle into plain draw items through the main camera,
// and hands the list to the graphics device. Interface elements under a
// canvas are placed in screen space, so they stay put while the camera shakes.
#include "platform/engine/Engine.h"
#include "platform/render/DrawList.h"

namespace qv {

class GraphicsDevice;
class TextureRegistry;

class SceneRenderer : public FrameRenderer {
public:
    SceneRenderer(GraphicsDevice& device, const TextureRegistry* textures)
        : device_(device), textures_(textures) {}

    void Draw(Engine& engine) override;
    /// Builds the list without submitting it.
    void Collect(Engine& engine, DrawList& out) const;
    /// The list of the last drawn frame.
    const DrawList& Last() const { return list_; }

private:
    GraphicsDevice& device_;
    const TextureRegistry* textures_;
    DrawList list_;
};

}  // namespace qv
