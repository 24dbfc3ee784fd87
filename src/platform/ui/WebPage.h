#pragma once
// Opens a web page in the system's browser (SDL's URL opening; never a shell). Only absolute
// http:// and https:// addresses with a host are opened; anything else is refused with a log line.
//
//   engine.openUrlHandler = [](const std::string& url) { engine::OpenWebPage(url); };
#include <string>

namespace engine {

// True when `url` is an absolute http or https address; otherwise `why` says what is wrong.
bool IsWebAddress(const std::string& url, std::string& why);
bool OpenWebPage(const std::string& url);

}  // namespace engine
