// Image cache and menu icons of the screens framework stand-in.
#include <map>
#include <mutex>
#include <string>

#include "platform/journal.h"
#include "ui/menu.h"
#include "ui/pxcache.h"

namespace {

// Guards both maps below; take it before calling images() or menuIcons(), since they hand out bare
// references.
std::mutex g_iconMutex;

std::map<int, QString>& images()
{
    static std::map<int, QString> m;
    return m;
}

std::map<int, std::string>& menuIcons()
{
    static std::map<int, std::string> m;
    return m;
}

}  // namespace

void myPxCache::RegisterImage(int id, const QString& path)
{
    {
        // The inner block releases the lock before the journal is called, so the two are not held
        // up by each other.
        std::lock_guard<std::mutex> lock(g_iconMutex);
        // Registering an id again replaces its path.
        images()[id] = path;
    }
    platform::journal::record("myPxCache::RegisterImage(" + std::to_string(id) + ", " + path.toStdString() + ")");
}

void Menu_SetDefaultIcon(EMenuDefaultIconType type, const std::string& path)
{
    {
        std::lock_guard<std::mutex> lock(g_iconMutex);
        menuIcons()[type] = path;
    }
    platform::journal::record("Menu_SetDefaultIcon(" + std::to_string(static_cast<int>(type)) + ", " + path + ")");
}

namespace platform {
namespace ui {

QString registeredImage(int id)
{
    std::lock_guard<std::mutex> lock(g_iconMutex);
    auto it = images().find(id);
    // The copy is made while the lock is still held. An unknown id gives a null QString and,
    // thanks to find, adds no entry.
    return it != images().end() ? it->second : QString();
}

std::string menuDefaultIcon(int type)
{
    std::lock_guard<std::mutex> lock(g_iconMutex);
    auto it = menuIcons().find(type);
    // Copied under the lock, too; a type that was not set gives an empty string.
    return it != menuIcons().end() ? it->second : std::string();
}

}  // namespace ui
}  // namespace platform
