#pragma once
// Small helpers the screen manager's files share: showing, hiding and
// writing elements that may be absent, and the coin balance.
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/render/TextRenderer.h"
#include "services/CoinManager.h"

namespace qv::screens {

inline void SetShown(const Ref<GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}
inline void SetShown(const Ref<TextRenderer>& text, bool shown) {
    if (text) text->Object().SetActive(shown);
}
/// "Hidden" is the object's own flag, as the offer check reads it.
inline bool Hidden(const Ref<GameObject>& object) {
    return object && !object->ActiveSelf();
}
inline void SetText(const Ref<TextRenderer>& text, const std::string& value) {
    if (text) text->text = value;
}
inline int Coins() {
    const CoinManager* coins = CoinManager::Instance();
    return coins ? coins->Coins() : 0;
}

}  // namespace qv::screens
