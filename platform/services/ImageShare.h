#pragma once
// Offering a picture with a message to the system's share sheet.
#include <string>

#include "platform/render/Image.h"

namespace qv {

class ImageShare {
public:
    virtual ~ImageShare() = default;
    /// Shares the image under the file name with the message; no result is read.
    virtual void ShareImage(const Image& image, const std::string& fileName,
                            const std::string& message, const std::string& subject) = 0;
};

}  // namespace qv
