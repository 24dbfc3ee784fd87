/*
 * Gives a test its own temporary directory and collects the log lines written while it runs.
 * TearDown puts the previous sink back first, then deletes the directory with all it holds.
 */
#pragma once
// A fresh data folder for each settings test, the log kept, and a look for files set aside.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Log.h"

class SettingsDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X characters, so this has to be a writable array.
        char tmpl[] = "/tmp/castle_store_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        oldSink = engine::Log::SetSink([this](engine::LogLevel, const std::string& m) { log.push_back(m); });
    }
    void TearDown() override {
        engine::Log::SetSink(oldSink);
        std::filesystem::remove_all(dir);
    }
    bool AnythingSetAside() const {
        for (auto& e : std::filesystem::directory_iterator(dir))
            if (e.path().filename().string().find("corrupt") != std::string::npos) return true;
        return false;
    }
    // Counts lines, not occurrences: a line holding the words twice adds 1.
    size_t Logged(const std::string& words) const {
        size_t n = 0;
        for (const auto& line : log) n += line.find(words) != std::string::npos;
        return n;
    }
    std::string AllLogged() const {
        std::string all;
        for (const auto& line : log) all += line + "\n";
        return all;
    }

    std::filesystem::path dir;
    std::vector<std::string> log;
    engine::Log::Sink oldSink;
};
