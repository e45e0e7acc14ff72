/*
 * Passes a text to the engine's share service, or logs an error when the engine has none.
 */
#include "platform/services/TextShare.h"

#include "platform/engine/Engine.h"

namespace qv {

void ShareText(Engine& engine, const SharedText& share) {
    TextShare* sheet = engine.Service<TextShare>();
    if (sheet == nullptr) {
        engine.log.Error("could not share the text: this platform has no share sheet");
        return;
    }
    sheet->Share(share);
}

}  // namespace qv
