#pragma once
// The names the game reads (axes and buttons), their default bindings and the touch layout. They
// are the game's: it installs them at start-up (InputTable::Install), before the first engine is
// created; the input module only maps devices onto them.
#include <string>
#include <vector>

#include "platform/input/TouchControls.h"

namespace engine {

// A key (SDL key name, layout independent: "Space", "Left Shift", "Z") holding a button, or
// driving an axis to `value` while held.
struct KeyBinding {
    std::string key;
    std::string name;  // a button or an axis
    float value = 1;   // for an axis
};

// A game controller button (SDL name: "a", "b", "x", "start", "dpdown", ...) holding a button.
struct PadBinding {
    std::string padButton;
    std::string button;
};

struct InputTable {
    std::vector<std::string> axes;
    std::vector<std::string> buttons;
    std::string stickX, stickY;   // the axes the left stick and the d-pad drive
    std::string stickDownButton;  // also held while the stick is pushed down past half way
    std::vector<KeyBinding> keys;
    std::vector<PadBinding> pad;
    std::vector<TouchZone> touchZones;  // the on-screen buttons' default layout
    // The names of the screens' buttons, which input scripts press ("FRAME ui NAME"); one ending
    // in '#' stands for that name and a number ("Level#": Level1, Level12). Empty: any name.
    std::vector<std::string> uiButtons;

    static void Install(InputTable table);
    static const InputTable& Current();
};

// Index of a name in a list, -1 if it is not there.
int IndexOfName(const std::vector<std::string>& names, const std::string& name);
// Index of a name in the installed table, -1 if it is not there.
int InputAxisIndex(const std::string& name);
int InputButtonIndex(const std::string& name);
// Whether an on-screen button of the installed table can carry this name.
bool IsUiButtonName(const std::string& name);

}  // namespace engine
