#pragma once
// Opening an outside address (a store listing, a mail link) through the
// platform. Only http, https and mailto addresses are handed on; anything
// else could name a local file or another program's handler, so it is
// refused with one error line. The desktop opener lives with the window
// backend; here is the contract and the recorder used without a window.
#include <memory>
#include <string>
#include <vector>

namespace qv {

class Engine;
class Log;

/// True for an address with the scheme http://, https:// or mailto: (any
/// letter case) followed by something.
bool IsOpenableUrl(const std::string& url);

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    /// Hands the address to the platform; false with one line in the error log when the
    /// scheme is not allowed or the platform could not take it.
    bool Open(const std::string& url, Log& log);

protected:
    /// Called only with an allowed address; false with the reason on failure.
    virtual bool Launch(const std::string& url, std::string& error) = 0;
};

/// Keeps the addresses instead of opening them (the headless runner and tests).
class RecordingUrlOpener : public UrlOpener {
public:
    /// Addresses handed to the opener, oldest first.
    std::vector<std::string> opened;

protected:
    bool Launch(const std::string& url, std::string& error) override;
};

/// Opens through the engine's UrlOpener service; without one, logs an error and returns false.
bool OpenURL(Engine& engine, const std::string& url);

}  // namespace qv
