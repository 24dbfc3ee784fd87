/*
 * Checks an address against the configuration's URL rule, then tries a browser tab first and SDL
 * second; a refused address or an SDL failure is logged and returns false.
 */
#include "platform/ui/WebPage.h"

#include <SDL.h>

#include "platform/core/Log.h"
#include "platform/settings/Config.h"
#include "platform/web/Browser.h"

namespace engine {

bool IsWebAddress(const std::string& url, std::string& why) { return Config::IsValid(ConfigType::Url, url, why); }

bool OpenWebPage(const std::string& url) {
    std::string why;
    if (!IsWebAddress(url, why)) {
        Log::Warning("web page not opened: " + why);
        return false;
    }
    // False outside a browser build, which leads on to SDL.
    if (browser::OpenInNewTab(url)) return true;
    if (SDL_OpenURL(url.c_str()) != 0) {
        Log::Warning("web page not opened: " + std::string(SDL_GetError()));
        return false;
    }
    return true;
}

}  // namespace engine
