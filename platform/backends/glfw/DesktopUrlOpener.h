#pragma once
// Opens addresses with the desktop's opener.
// [X] runs `xdg-open URL` with posix_spawnp and an argument vector: no shell
//     ever sees the address, so no character of it is interpreted
// [X] only addresses UrlOpener allows get here (http, https, mailto)
// [X] finished openers are reaped on the next open and at the end, so none lingers
// [ ] no report of whether a browser actually came up (xdg-open returns at once)
#include <sys/types.h>

#include <vector>

#include "platform/services/UrlOpener.h"

namespace qv {

class DesktopUrlOpener : public UrlOpener {
public:
    ~DesktopUrlOpener() override;

protected:
    bool Launch(const std::string& url, std::string& error) override;

private:
    void Reap(bool wait);
    std::vector<pid_t> children_;
};

}  // namespace qv
