/*
 * Lets an address through to the platform only after its scheme has been checked. OpenURL finds
 * the engine's opener, Open checks the address and calls the subclass's Launch, and each outcome
 * of Open ends in one log line.
 */
#include "platform/services/UrlOpener.h"

#include <algorithm>
#include <cctype>

#include "platform/engine/Engine.h"

namespace qv {

namespace {

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               // tolower is undefined for negative values, which a plain char holding a UTF-8 byte
               // can have, hence the casts.
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

}  // namespace

bool IsOpenableUrl(const std::string& url) {
    for (const char* scheme : {"http://", "https://", "mailto:"}) {
        const std::string prefix = scheme;
        // The strict comparison refuses a bare scheme: "mailto:" is 7 characters, so an address
        // needs at least 8.
        if (StartsWithNoCase(url, prefix) && url.size() > prefix.size()) return true;
    }
    return false;
}

bool UrlOpener::Open(const std::string& url, Log& log) {
    if (!IsOpenableUrl(url)) {
        log.Error("not opening '" + url + "': only http, https and mailto addresses are opened");
        return false;
    }
    std::string error;
    if (!Launch(url, error)) {
        log.Error("could not open " + url + ": " + error);
        return false;
    }
    log.Debug("opened " + url);
    return true;
}

bool RecordingUrlOpener::Launch(const std::string& url, std::string& /*error*/) {
    opened.push_back(url);
    return true;
}

bool OpenURL(Engine& engine, const std::string& url) {
    UrlOpener* opener = engine.Service<UrlOpener>();
    if (opener == nullptr) {
        engine.log.Error("could not open " + url + ": this platform has no opener");
        return false;
    }
    return opener->Open(url, engine.log);
}

}  // namespace qv
