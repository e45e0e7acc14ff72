#include "ui/ScoresUrlEntry.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/render/TextRenderer.h"
#include "platform/services/ScoresAddress.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Toast.h"

namespace qv {

namespace {

constexpr const char* TITLE = "SCORE SERVICE";
// Two lines of help above the field; the field keeps a line of its own whatever is typed.
constexpr const char* HELP = "Type the address, then SAVE. Empty means no service.";
// The field and a refusal's quote hold this much of the address: sixteen of the widest
// letter still fit the box.
constexpr std::size_t FIELD_CHARS = 16;

// The end of the address, where the typing is, and the cursor.
std::string Field(const std::string& text) {
    if (text.size() <= FIELD_CHARS) return text + "_";
    return "\u2026" + text.substr(text.size() - (FIELD_CHARS - 1)) + "_";
}

void Saved(Engine& engine, const std::string& url) {
    if (ScoresAddress* address = engine.Service<ScoresAddress>()) address->Use(url);
    ShowToast(engine,
              url.empty() ? "No score service: the boards stay local" : "Score service saved");
}

}  // namespace

void ScoresUrlEntry::Show() {
    TextRenderer* message = nullptr;
    for (GameObject* child : Object().Children()) {
        auto* label = child->GetComponent<TextRenderer>();
        if (label != nullptr && label->text.find('_') != std::string::npos &&
            label->text.find("SAVE") != std::string::npos) {
            message = label;
        }
    }
    if (message == nullptr) return;
    const std::size_t last = message->text.rfind('\n');
    message->text = message->text.substr(0, last == std::string::npos ? 0 : last + 1) + Field(text);
}

void ScoresUrlEntry::Update() {
    const InputState& input = GetEngine().Input();
    bool changed = false;
    if (input.KeyPressed(Key::BACKSPACE) && !text.empty()) {
        text.pop_back();
        changed = true;
    }
    for (char c : input.typed) {
        // A little past the longest address, so the refusal can say it is too long.
        if (text.size() > MAX_SCORES_URL) break;
        text += c;
        changed = true;
    }
    if (changed) Show();
}

void OpenScoresUrlEntry(Engine& engine, const std::string& start) {
    std::string text = start;
    if (text.empty()) {
        if (const ScoresAddress* address = engine.Service<ScoresAddress>()) text = address->Url();
    }
    // Built with a field as wide as the widest, so the box has room for it.
    Alert* alert =
        alerts::Show(engine, TITLE, std::string(HELP) + " " + std::string(FIELD_CHARS + 2, '_'),
                     "SAVE", "CANCEL", 0);
    if (alert == nullptr) return;
    ScoresUrlEntry& entry = alert->Object().AddComponent<ScoresUrlEntry>();
    entry.text = text;
    entry.Show();
    Engine* owner = &engine;
    ScoresUrlEntry* typed = &entry;
    alert->OnComplete([owner, typed](int button) {
        if (button != 0) return;
        const std::string url = typed->text;
        const std::string problem = ScoresUrlProblem(url, FIELD_CHARS);
        if (problem.empty()) {
            Saved(*owner, url);
            return;
        }
        // Refused, with the reason; the entry comes back with what was typed.
        Alert* refusal = alerts::Show(*owner, TITLE, "Not saved: " + problem, "OK");
        if (refusal == nullptr) return;
        refusal->OnComplete([owner, url](int) { OpenScoresUrlEntry(*owner, url); });
    });
}

}  // namespace qv
