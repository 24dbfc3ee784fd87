#pragma once
// The whole play scene on a map written for the case (TestMap): the game's own templates,
// character, camera and level manager, a level built from the map text (as `castlerun --map`
// plays it), driven frame by frame with the virtual input (play_fixture.h).
//
//   Play(TestMap(40).Rect("physics", 0, 14, 40, 4).Point("player", 2, 13).Text());
//   Press("Jump"); Frames(30); EXPECT_TRUE(player->BehaviorState.IsDead);
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "play_fixture.h"
#include "player/CharacterBehavior.h"

namespace game_test {

// A map of `width` x 18 cells with one empty tile layer; objects are given in cells (x right,
// y down from the top row, as in Tiled).
class TestMap {
public:
    explicit TestMap(int width) : width_(width) {}

    TestMap& Rect(const std::string& group, int x, int y, int w, int h) {
        Add(group, "x=\"" + Px(x) + "\" y=\"" + Px(y) + "\" width=\"" + Px(w) + "\" height=\"" + Px(h) + "\"/>\n");
        return *this;
    }
    // An object at a cell, with properties "1", "2", ... in order.
    TestMap& Point(const std::string& group, int x, int y, std::vector<std::string> values = {}) {
        std::string o = "x=\"" + Px(x) + "\" y=\"" + Px(y) + "\" width=\"32\" height=\"32\"";
        if (values.empty()) {
            Add(group, o + "/>\n");
            return *this;
        }
        o += ">\n   <properties>\n";
        for (size_t i = 0; i < values.size(); ++i)
            o += "    <property name=\"" + std::to_string(i + 1) + "\" value=\"" + values[i] + "\"/>\n";
        Add(group, o + "   </properties>\n  </object>\n");
        return *this;
    }
    // The usual level: ground from row 14 down over the whole width, the player at (2, 13).
    TestMap& Ground() { return Rect("physics", 0, 14, width_, 4).Point("player", 2, 13); }

    // Tile `index` of the map's tileset (the desert's) at a cell of the tile layer.
    TestMap& Tile(int x, int y, int index) {
        tiles_.push_back({y * width_ + x, index + 1});
        return *this;
    }

    std::string Text() const {
        std::vector<int> gids(static_cast<size_t>(width_) * 18, 0);
        for (auto [cell, gid] : tiles_) gids[static_cast<size_t>(cell)] = gid;
        std::string csv;
        for (size_t i = 0; i < gids.size(); ++i) csv += std::to_string(gids[i]) + (i + 1 < gids.size() ? "," : "");
        std::string t = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.8\" orientation=\"orthogonal\" "
                        "width=\"" + std::to_string(width_) + "\" height=\"18\" tilewidth=\"32\" tileheight=\"32\">\n"
                        " <tileset firstgid=\"1\" name=\"desert\" tilewidth=\"32\" tileheight=\"32\" tilecount=\"64\" "
                        "columns=\"8\">\n  <image source=\"Tileset_1.png\" width=\"256\" height=\"256\"/>\n </tileset>\n"
                        " <layer id=\"1\" name=\"main\" width=\"" + std::to_string(width_) +
                        "\" height=\"18\">\n  <data encoding=\"csv\">\n" + csv + "\n</data>\n </layer>\n";
        int id = 2;
        for (const auto& [name, objects] : groups_) {
            t += " <objectgroup id=\"" + std::to_string(id++) + "\" name=\"" + name + "\">\n";
            for (const std::string& o : objects) t += "  <object id=\"" + std::to_string(id++) + "\" " + o;
            t += " </objectgroup>\n";
        }
        return t + "</map>\n";
    }

private:
    static std::string Px(int cells) { return std::to_string(cells * 32); }
    void Add(const std::string& group, const std::string& object) {
        for (auto& [name, objects] : groups_)
            if (name == group) {
                objects.push_back(object);
                return;
            }
        groups_.push_back({group, {object}});
    }
    int width_;
    std::vector<std::pair<std::string, std::vector<std::string>>> groups_;
    std::vector<std::pair<int, int>> tiles_;  // (cell, gid)
};

// The play scene on a small map: `player` is the character's behaviour.
class GameWorld : public play_test::PlayWorld {
protected:
    game::CharacterBehavior* player = nullptr;

    void Play(const std::string& mapText, int level = 1) {
        OpenPlayScene(level, mapText);
        engine::GameObject* tagged = engine.scene().FindWithTag("Player");
        ASSERT_NE(tagged, nullptr);
        player = tagged->GetComponent<game::CharacterBehavior>();
        Frames(1);
    }
    engine::Vector3 At() const { return player->transform().position(); }
};

}  // namespace game_test
