#pragma once
// The collision tags the game's contacts are told apart by (defined in content/project.json).
namespace Tags {
inline constexpr const char* Grinder = "Grinder";
inline constexpr const char* GrinderChecker = "GrinderChecker";
inline constexpr const char* PlayerTag = "PlayerTag";
inline constexpr const char* PlayerHand = "PlayerHand";
}  // namespace Tags
