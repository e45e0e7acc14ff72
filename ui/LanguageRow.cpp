/*
 * The due time and the update make the same comparison, so once the text matches the current
 * language's name no further frame is requested.
 */
#include "ui/LanguageRow.h"

#include "platform/engine/Language.h"
#include "platform/render/TextRenderer.h"

namespace qv {

double LanguageRow::SecondsUntilDue() const {
    if (!value) return NEVER_DUE;
    return value->text != language::NativeName(language::Current()) ? 0.0 : NEVER_DUE;
}

void LanguageRow::Update() {
    if (!value) return;
    const std::string name = language::NativeName(language::Current());
    if (value->text != name) value->text = name;
}

}  // namespace qv
