#pragma once
// The game's physics layers. InstallGameTables gives the engine their names.
namespace game::layers {

constexpr int Default = 0;
constexpr int Platforms = 8;              // every map collider; the ground of edge probes
constexpr int Player = 9;
constexpr int OneWayPlatforms = 10;
constexpr int MovingOneWayPlatforms = 11;
constexpr int Enemies = 12;
constexpr int EnemyProjectiles = 13;
constexpr int MovingPlatforms = 14;
constexpr int EnemyWalls = 15;            // what turns enemies and nothing else: the enemy walls' core

}  // namespace game::layers
