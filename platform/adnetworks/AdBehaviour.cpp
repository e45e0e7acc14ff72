/*
 * Turns the text of the `--ads` option into one behaviour record per simulated network, and names
 * those networks. The text is cut at commas, and each item passes through splitting, prefix
 * lookup, key check and number check before it changes a record. Items take effect from left to
 * right on top of the defaults, so a later one overrides an earlier one. The first bad item ends
 * the parse with a message, and the partly filled settings are dropped.
 */
#include "platform/adnetworks/AdBehaviour.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/engine/QuoteInput.h"

namespace qv {

const char* AdNetworkName(AdNetworkId network) {
    switch (network) {
        case AdNetworkId::ADMOB:
            return "ADMOB";
        case AdNetworkId::ADCOLONY:
            return "ADCOLONY";
        case AdNetworkId::CHARTBOOST:
            return "CHARTBOOST";
        case AdNetworkId::IRONSOURCE:
            return "IRONSOURCE";
        case AdNetworkId::FRONT:
            return "FRONT";
    }
    // Reached only by a value outside the enumerators, since each of them returns above.
    return "ADMOB";
}

namespace {

// Indexed by the number of AdNetworkId, and the index found here also selects the record to
// change, so the order must match the enum.
constexpr const char* PREFIXES[AD_NETWORK_COUNT] = {"admob", "adcolony", "chartboost", "ironsource",
                                                    "front"};

// The whole text must be consumed, so "1.5s" is refused, and infinities, NaN and overflowing
// values such as "1e999" fail the finite test. `out` may be written even when the answer is false.
bool ReadNumber(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() && std::isfinite(out);
}

// One KEY=VALUE applied to one network; false with the message when wrong.
bool Apply(NetworkBehaviour& b, const std::string& key, const std::string& value,
           std::string& error) {
    double number = 0.0;
    // The only way to a negative value, which means the client never initialises: a typed "-1" is
    // refused below.
    if (key == "configure" && value == "never") {
        b.configure = -1.0;
        return true;
    }
    if (!ReadNumber(value, number)) {
        error = QuoteInput(key) + " takes a number, not " + QuoteInput(value);
        return false;
    }
    // Rates are bounded on both sides; the other keys are seconds with no upper limit.
    const bool rate = key == "fill" || key == "fail" || key == "showfail";
    if (rate && (number < 0.0 || number > 1.0)) {
        error = QuoteInput(key) + " is a share from 0 to 1, not " + QuoteInput(value);
        return false;
    }
    if (!rate && number < 0.0) {
        error = QuoteInput(key) + " takes seconds from 0, not " + QuoteInput(value);
        return false;
    }
    if (key == "fill") {
        b.fill = number;
    } else if (key == "fail") {
        b.fail = number;
    } else if (key == "showfail") {
        b.showFail = number;
    } else if (key == "latency") {
        b.latency = number;
    } else if (key == "expiry") {
        b.expiry = number;
    } else if (key == "video") {
        b.video = number;
    } else if (key == "configure") {
        b.configure = number;
    }
    return true;
}

// Must list the same keys as the chain in Apply, which would accept an unlisted one and change
// nothing.
bool KnownKey(const std::string& key) {
    return key == "fill" || key == "fail" || key == "showfail" || key == "latency" ||
           key == "expiry" || key == "video" || key == "configure";
}

}  // namespace

std::optional<AdsSettings> ParseAdsSettings(const std::string& text, std::string& error) {
    AdsSettings settings;
    std::size_t start = 0;
    // The bound includes text.size() so that a trailing comma yields one last empty item: for
    // "fill=1," start becomes 7, equal to the size, and the item is refused. After the final item
    // start is size + 1, which ends the loop.
    while (start <= text.size() && !text.empty()) {
        const std::size_t comma = text.find(',', start);
        const std::string item =
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        start = comma == std::string::npos ? text.size() + 1 : comma + 1;
        if (item.empty()) {
            error = "--ads has an empty item in " + QuoteInput(text);
            return std::nullopt;
        }
        // Only the fill rates change, so "off,admob.fill=1" leaves AdMob alone filling.
        if (item == "off") {
            for (NetworkBehaviour& b : settings.networks)
                b.fill = 0.0;
            continue;
        }
        const std::size_t equals = item.find('=');
        if (equals == std::string::npos) {
            error = "--ads items are KEY=VALUE or 'off', not " + QuoteInput(item);
            return std::nullopt;
        }
        std::string key = item.substr(0, equals);
        const std::string value = item.substr(equals + 1);
        int only = -1;
        // The value is already cut off, so the point in "latency=0.5" is never taken for a network
        // prefix.
        if (const std::size_t dot = key.find('.'); dot != std::string::npos) {
            const std::string prefix = key.substr(0, dot);
            for (int i = 0; i < AD_NETWORK_COUNT; ++i) {
                if (prefix == PREFIXES[i]) only = i;
            }
            if (only < 0) {
                error =
                    "--ads knows the networks admob, adcolony, chartboost, ironsource and "
                    "front, not " +
                    QuoteInput(prefix);
                return std::nullopt;
            }
            key = key.substr(dot + 1);
        }
        if (!KnownKey(key)) {
            error = "--ads knows fill, latency, fail, showfail, expiry, video and configure, not " +
                    QuoteInput(key);
            return std::nullopt;
        }
        for (int i = 0; i < AD_NETWORK_COUNT; ++i) {
            // With no prefix `only` stays -1 and all networks take the value.
            if (only >= 0 && i != only) continue;
            if (!Apply(settings.networks[static_cast<std::size_t>(i)], key, value, error)) {
                error = "--ads: " + error;
                return std::nullopt;
            }
        }
    }
    return settings;
}

}  // namespace qv
