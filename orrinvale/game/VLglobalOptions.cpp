/*
 * Defines the single options record and the start-up values that SetDefaults writes into it.
 */
#include "orrinvale/game/VLglobalOptions.h"

VLglobalOptions gGlobalOptions;

// Must run before the command line is applied, since it overwrites the switches. Debug fields it
// does not name, such as mbNuke and mbGoldenEye, keep their values; Reset clears those too. The
// folders are relative paths without a closing slash.
void VLglobalOptions::SetDefaults() {
    muwMajorVersion = 1;
    muwMinorVersion = 1;
    muwBuildNumber = 0;
    muwVersionQuery = 0;
    mstrVersionSuffix.clear();
    mstrLevel.clear();
    mstrMission.clear();
    mstrCharacters.clear();
    mbQuitRequest = false;
    mbTextConsole = true;
    mbFullScreen = true;
    mbSound = true;
    mbCheckSoundData = false;
    mbThunderbolt = false;
    mbScripts = true;
    mbGenerateSkipData = false;
    mbSetReg = false;
    mbSimulate = false;
    mbGamepad = false;
    muwSoundDevice = 0;
    // The ten data folders, in start-up's order.
    mstrLevelsPath = "Data/Levels";
    mstrSoundsPath = "Data/Sounds";
    mstrMusicsPath = "Data/Musics";
    mstrCharactersPath = "Data/Characters";
    mstrAnimationsPath = "Data/Animations";
    mstrConfigurationPath = "Data/Configuration";
    mstrSavegamePath = "Data/Savegame";
    mstrInterfacePath = "Data/Interface";
    mstrTextPath = "Data/Text";
    mstrCinematicsPath = "Data/Cinematics";
}
