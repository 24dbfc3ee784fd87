// Any bytes where the settings database belongs: the store opens, a damaged file is set aside
// exactly as it was (never deleted), what is written next is read back by the next run, and a
// file the store cannot use is left as it is.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "fuzz_common.h"
#include "platform/settings/SettingsStore.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::QuietLog quiet;
    static const fs::path dir = fs::temp_directory_path() / ("castle_fuzz_settings_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string bytes(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(dir / engine::SettingsStore::kFileName, std::ios::binary);
        out << bytes;
    }
    bool persistent = false;
    {
        auto store = engine::SettingsStore::Open(dir.string());
        persistent = store->persistent();
        store->SetInt("Coin", 1234);
    }
    if (persistent) {
        auto again = engine::SettingsStore::Open(dir.string());
        fuzz::Require(again->GetInt("Coin") == 1234, "a value written was not read back");
    } else {
        // A file the store could neither use nor call damaged is left exactly as it was.
        std::ifstream in(dir / engine::SettingsStore::kFileName, std::ios::binary);
        std::ostringstream kept;
        kept << in.rdbuf();
        fuzz::Require(kept.str() == bytes, "a file the store could not use was changed");
    }
    // Whatever was set aside is the file as it was.
    for (const auto& e : fs::directory_iterator(dir)) {
        std::string name = e.path().filename().string();
        if (name.find(".corrupt-") == std::string::npos || name.find("-wal") != std::string::npos ||
            name.find("-shm") != std::string::npos || name.find("-journal") != std::string::npos)
            continue;
        std::ifstream in(e.path(), std::ios::binary);
        std::ostringstream moved;
        moved << in.rdbuf();
        fuzz::Require(moved.str() == bytes, "the file set aside is not the file that was there");
    }
    return 0;
}
