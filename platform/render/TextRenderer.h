#pragma once
// A line of text anchored at its object, drawn through the main camera.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Language.h"
#include "platform/engine/Math.h"

namespace qv {

enum class TextAnchor { LEFT, CENTER, RIGHT };

class TextRenderer : public Component {
public:
    std::string text;
    /// Line height at scale 1, world units.
    float height = 0.5f;
    Color color;
    TextAnchor anchor = TextAnchor::CENTER;
    int order = 100;

    /// Shows the English `source` in the language in use, and remembers it so a change of
    /// language can show it anew.
    void Translate(const std::string& source) {
        source_ = source;
        text = Tr(source);
        shown_ = text;
    }
    /// Shows the remembered source in the language now in use; a text its owner has
    /// rewritten since (a score, a composed line) is the owner's to renew, and stays.
    void Retranslate() {
        if (source_.empty() || text != shown_) return;
        text = Tr(source_);
        shown_ = text;
    }
    /// The English text last given to Translate; "" when the text was set directly.
    const std::string& Source() const { return source_; }

private:
    std::string source_;
    std::string shown_;
};

}  // namespace qv
