#pragma once
// Sharing a text through the platform's share sheet. The phone shows its own
// sheet; the desktop copies the text to the clipboard and says so in a toast
// (window backend); without a window the shares are recorded.
#include <string>
#include <vector>

namespace qv {

class Engine;

/// One text share as the game asks for it.
struct SharedText {
    /// Title of the share sheet ("Share 'Quorvel' via :").
    std::string title;
    /// Subject line, for targets that have one (mail).
    std::string subject;
    /// The text itself.
    std::string text;

    bool operator==(const SharedText&) const = default;
};

class TextShare {
public:
    virtual ~TextShare() = default;
    /// Opens the share sheet with the text; failures are logged, never thrown.
    virtual void Share(const SharedText& share) = 0;
};

/// Keeps the shares instead of showing a sheet (the headless runner and tests).
class RecordingTextShare : public TextShare {
public:
    /// Shares made, oldest first.
    std::vector<SharedText> shared;
    void Share(const SharedText& share) override { shared.push_back(share); }
};

/// Shares through the engine's TextShare service; without one, logs an error.
void ShareText(Engine& engine, const SharedText& share);

}  // namespace qv
