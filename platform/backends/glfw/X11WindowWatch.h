#pragma once
// Notices a window destroyed by another X client (a window manager's kill, a script's
// windowclose). GLFW sees no close request then and its loop would run on with no
// window to draw into.
//   [X] X11: the window's DestroyNotify, and a periodic check that the window still
//       exists in case GLFW's event loop read the notice first.
//   [ ] Other window systems: never reports a loss.
struct GLFWwindow;

namespace qv {

class X11WindowWatch {
public:
    /// Call once per frame after the window's events were read; true once the window
    /// is known to be gone (and from then on).
    bool Gone(GLFWwindow* window);
    /// What the last Gone found, without asking again.
    bool KnownGone() const { return gone_; }
    /// X errors about the lost window (from GLFW or the GL driver tidying up) are
    /// expected from here on and must not end the process: Xlib's default handler exits.
    static void TolerateLostWindow();

private:
    bool gone_ = false;
    int framesSinceCheck_ = 0;
};

}  // namespace qv
