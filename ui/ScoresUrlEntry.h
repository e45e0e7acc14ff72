#pragma once
// The score service's address, typed in by the player from the settings: an
// alert whose message shows the address as it is typed (or pasted), with SAVE
// and CANCEL. SAVE checks it first; an address that is not one is refused with
// the reason and the entry opens again with the text kept, so nothing typed is
// lost and nothing wrong is stored.
#include <string>

#include "platform/engine/Component.h"

namespace qv {

class Engine;
class Alert;

/// Opens the entry with `text` in it (the address in use when empty).
void OpenScoresUrlEntry(Engine& engine, const std::string& text = "");

/// Takes the frame's typed text and Backspace into the entry's alert.
class ScoresUrlEntry : public Component {
public:
    /// The address as typed so far.
    std::string text;

protected:
    void Update() override;

private:
    friend void OpenScoresUrlEntry(Engine& engine, const std::string& text);
    void Show();
};

}  // namespace qv
