#pragma once
// Small operations offered to the whole program: a wait in real time, the
// button click, scene loading, the outside links held by AppInfo, the support
// mail link, URL escaping and a shuffled index list. The links read
// AppInfo::Instance() and do nothing before there is one.
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Sequence.h"

namespace qv {

class Engine;
class Random;

class Utilities {
public:
    Utilities() = delete;

    /// Ends once `time` real seconds have passed (at once for 0 or less); real time runs on
    /// while game time is slowed or stopped. Start it on a component.
    static Sequence CRWaitForRealSeconds(Engine& engine, float time);
    /// The sound service's button entry, volume scaled by the copies sounding, at most 1.0.
    static void ButtonClickSound();
    /// Loads the named scene in place of the current one, at the end of this frame.
    static void GoToScene(Engine& engine, const std::string& sceneName);
    /// The store's rating page on Android and iOS; nothing elsewhere.
    static void RateApp();
    /// The maker's store page on Android and iOS; nothing elsewhere.
    static void ShowMoreGames();
    static void OpenFacebookPage();
    static void OpenTwitterPage();
    /// A mail to the support address with the app name and version in the subject.
    static void ContactUs();
    /// Percent-encodes every byte outside the plain set (letters, digits, - . _ ~ and the
    /// like) as %xx in lower case; a space becomes %20, so it never reads as a plus.
    static std::string EscapeURL(std::string_view url);
    /// A uniformly random ordering of 0 to length - 1; empty for 0 or less.
    static std::vector<int> GenerateShuffleIndices(int length, Random& random);
};

}  // namespace qv
