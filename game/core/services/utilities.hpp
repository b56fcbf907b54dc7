// Preference-backed values of the HUD helpers. Nothing in the game writes them; the price
// formatter's affordability test reads `CashData`.
#pragma once

class Utilities {
public:
    static int Level();
    static void SetLevel(int value);
    static float CashData();
    static void SetCashData(float value);
    static int GemsData();
    static void SetGemsData(int value);
    static int LevelTextToUse();
    static void SetLevelTextToUse(int value);
    static int Tutorial();
    static void SetTutorial(int value);
};
