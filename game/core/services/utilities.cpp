/*
 * Reads and writes five player values straight through the preference store, keeping no copy, so a
 * getter sees the last value set. The setters do not ask for a save themselves.
 */
#include "game/core/services/utilities.hpp"

#include "platform/prefs.hpp"

using platform::PlayerPrefs;

int Utilities::Level() { return PlayerPrefs::GetInt("Level", 0); }
void Utilities::SetLevel(int value) { PlayerPrefs::SetInt("Level", value); }
float Utilities::CashData() { return PlayerPrefs::GetFloat("CashData", 0); }
void Utilities::SetCashData(float value) { PlayerPrefs::SetFloat("CashData", value); }
int Utilities::GemsData() { return PlayerPrefs::GetInt("GemsData", 0); }
void Utilities::SetGemsData(int value) { PlayerPrefs::SetInt("GemsData", value); }
// Gives 1 when nothing is stored, where the other getters give 0.
int Utilities::LevelTextToUse() { return PlayerPrefs::GetInt("LevelTextToUse", 1); }
void Utilities::SetLevelTextToUse(int value) { PlayerPrefs::SetInt("LevelTextToUse", value); }
int Utilities::Tutorial() { return PlayerPrefs::GetInt("Tutorial", 0); }
void Utilities::SetTutorial(int value) { PlayerPrefs::SetInt("Tutorial", value); }
