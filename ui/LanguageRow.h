#pragma once
// The settings panel's language row: its value names the language in use, in that
// language's own words ("Deutsch"), kept current however the language changed.
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace qv {

class TextRenderer;

class LanguageRow : public Component {
public:
    /// The value at the row's right end.
    Ref<TextRenderer> value;

    /// At once while the value does not name the language in use.
    double SecondsUntilDue() const override;

protected:
    void Update() override;
};

}  // namespace qv
