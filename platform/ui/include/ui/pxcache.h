// Image cache of the screens framework: images by id, loaded on first use.
// The stand-in journals every registration and keeps the last path of an id.
#pragma once

#include <QString>

class myPxCache {
public:
    // Makes the file the image of an id, replacing an earlier one.
    static void RegisterImage(int id, const QString& path);
};

namespace platform {
namespace ui {
// The path registered for an image id ("" when none).
QString registeredImage(int id);
}  // namespace ui
}  // namespace platform
