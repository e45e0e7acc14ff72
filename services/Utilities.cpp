/*
 * Keeps no state of its own: what a call needs comes from its arguments, the engine or the
 * SoundManager and AppInfo instances. The link methods take the engine from AppInfo, pick an
 * address from its fields, by platform for the store links, and end in OpenLink. Escaping and
 * shuffling work on their arguments alone.
 */
#include "services/Utilities.h"

#include <algorithm>
#include <utility>

#include "platform/engine/AppPlatform.h"
#include "platform/engine/Engine.h"
#include "platform/services/UrlOpener.h"
#include "services/AppInfo.h"
#include "services/SoundManager.h"

namespace qv {

namespace {

double RealNow(const Engine& engine) {
    // A clock set on the engine takes precedence over its own real time. A wait compares two of
    // these readings, so both must come from the same clock.
    return engine.realClock ? engine.realClock() : engine.time.realtimeSinceStartup;
}

AppPlatform PlatformOf(const Engine& engine) {
    if (const AppPlatform* platform = engine.Service<AppPlatform>()) return *platform;
    // With no platform provided, the store links do nothing and the support mail names the build's
    // version.
    return {RuntimePlatform::OTHER, BuildVersion(), ""};
}

// Every outside link leaves through here: the platform's opener, which refuses anything but
// web and mail addresses and never goes through a shell.
void OpenLink(Engine& engine, const std::string& url) {
    OpenURL(engine, url);
}

}  // namespace

Sequence Utilities::CRWaitForRealSeconds(Engine& engine, float time) {
    const double start = RealNow(engine);
    // Checked once a frame, so the wait ends on the first frame at or after the due moment. The
    // comparison is strict, so a time of 0 ends without giving up a frame.
    while (RealNow(engine) < start + static_cast<double>(time))
        co_await NextFrame();
}

void Utilities::ButtonClickSound() {
    // Without a sound manager the click is silent, so callers need not check for one.
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySound(sound->button, true, 1.0f);
}

void Utilities::GoToScene(Engine& engine, const std::string& sceneName) {
    engine.LoadScene(sceneName);
}

void Utilities::RateApp() {
    AppInfo* info = AppInfo::Instance();
    if (info == nullptr) return;
    switch (PlatformOf(info->GetEngine()).platform) {
        case RuntimePlatform::ANDROID:
            OpenLink(info->GetEngine(), info->PLAYSTORE_LINK);
            break;
        case RuntimePlatform::IOS:
            OpenLink(info->GetEngine(), info->APPSTORE_LINK);
            break;
        case RuntimePlatform::OTHER:
            break;
    }
}

void Utilities::ShowMoreGames() {
    AppInfo* info = AppInfo::Instance();
    if (info == nullptr) return;
    switch (PlatformOf(info->GetEngine()).platform) {
        case RuntimePlatform::ANDROID:
            OpenLink(info->GetEngine(), info->PLAYSTORE_HOMEPAGE);
            break;
        case RuntimePlatform::IOS:
            OpenLink(info->GetEngine(), info->APPSTORE_HOMEPAGE);
            break;
        case RuntimePlatform::OTHER:
            break;
    }
}

void Utilities::OpenFacebookPage() {
    if (AppInfo* info = AppInfo::Instance()) OpenLink(info->GetEngine(), info->FACEBOOK_LINK);
}

void Utilities::OpenTwitterPage() {
    if (AppInfo* info = AppInfo::Instance()) OpenLink(info->GetEngine(), info->TWITTER_LINK);
}

void Utilities::ContactUs() {
    AppInfo* info = AppInfo::Instance();
    if (info == nullptr) return;
    const std::string version = PlatformOf(info->GetEngine()).version;
    const std::string subject = info->APP_NAME + " [" + version + "] Support";
    // The subject and body are escaped one by one, because the "?", "&" and "=" that join the
    // parts must stay readable as separators. The brackets around the version become %5b and %5d.
    OpenLink(info->GetEngine(), "mailto:" + info->SUPPORT_EMAIL + "?subject=" + EscapeURL(subject) +
                                    "&body=" + EscapeURL(""));
}

std::string Utilities::EscapeURL(std::string_view url) {
    static constexpr std::string_view RESERVED = "@&;:<>=?\"'/\\!#%+$,{}|^[]`";
    static constexpr char HEX[] = "0123456789abcdef";
    std::string out;
    out.reserve(url.size());
    for (const char c : url) {
        // A plain char may be signed: a UTF-8 byte such as 0xC3 would then be negative, and so
        // would the index made from its upper bits.
        const auto byte = static_cast<unsigned char>(c);
        if (byte == ' ') {
            out += "%20";
        } else if (byte < 32 || byte > 126 || RESERVED.find(c) != std::string_view::npos) {
            out += '%';
            // The upper four bits give the first digit and the lower four the second: "&" is 0x26
            // and becomes %26. Characters of several bytes are escaped byte by byte, so "é" in
            // UTF-8 becomes %c3%a9.
            out += HEX[byte >> 4];
            out += HEX[byte & 0x0f];
        } else {
            out += c;
        }
    }
    return out;
}

std::vector<int> Utilities::GenerateShuffleIndices(int length, Random& random) {
    // A negative length converted to size_t would ask for an enormous vector, so it is raised to 0
    // first; the loops then do not run.
    std::vector<int> indices(static_cast<std::size_t>(std::max(length, 0)));
    for (int i = 0; i < length; ++i)
        indices[static_cast<std::size_t>(i)] = i;
    for (int i = 0; i < length; ++i) {
        // A Fisher-Yates shuffle: position i takes an entry from itself or any later place, and
        // settled positions are not touched again. With length 4 and i = 1, r must fall in 1 to 3.
        // Leaving out r = i, or drawing from the whole list each time, would make some orders
        // likelier than others.
        const int r = i + random.Range(length - i);
        std::swap(indices[static_cast<std::size_t>(i)], indices[static_cast<std::size_t>(r)]);
    }
    return indices;
}

}  // namespace qv
