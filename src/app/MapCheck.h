#pragma once
// Development check of one level map: loads it headless as the play scene would and prints the
// level facts and every placement as one JSON document.
//
//   castlerun --check-map assets/Resources/Level3.tmx [--level N]
//
// Returns 0 for a valid map, 1 for an unreadable file or invalid map data (with "FILE:LINE: message"
// on err). Without a level number (level < 0) it is taken from a file name like Level3.tmx, else 0.
// The file is read once (it may be a pipe); mapText, if given, receives what was read.
#include <iosfwd>
#include <string>

namespace game {

int RunMapCheck(const std::string& file, int level, std::ostream& out, std::ostream& err,
                std::string* mapText = nullptr);

}  // namespace game
