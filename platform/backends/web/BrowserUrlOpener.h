#pragma once
// Opens addresses from the page.
// [X] a new tab (or the mail program for mailto:) through window.open, with no opener
//     and no referrer, so the other page cannot reach back into the game's
// [X] only addresses UrlOpener allows get here (http, https, mailto)
// [X] a blocked pop-up is reported as a failure with one line
#include "platform/services/UrlOpener.h"

namespace qv {

class BrowserUrlOpener : public UrlOpener {
protected:
    bool Launch(const std::string& url, std::string& error) override;
};

}  // namespace qv
