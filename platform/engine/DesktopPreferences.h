#pragma once
// What the desktop asks of every program, read where the platform tells it.
// [X] reduced motion from GTK_ENABLE_ANIMATIONS=0 (GNOME and GTK desktops set it)
// [ ] reduced motion from the browser's prefers-reduced-motion: the web backend fills it in
// [ ] other desktops' own switches: nothing to read them from here

namespace qv {

struct DesktopPreferences {
    /// The desktop asks for as little movement on screen as possible.
    bool reducedMotion = false;

    /// Reads the preferences from this process's environment.
    static DesktopPreferences FromEnvironment();
};

}  // namespace qv
