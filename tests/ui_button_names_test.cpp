// Input scripts press the screens' buttons by name: every button the game builds has a name the
// scripts accept (a new button needs its name in the input table, or scripts cannot press it).
#include <gtest/gtest.h>

#include "play_fixture.h"
#include "platform/input/InputNames.h"
#include "platform/ui/UIButton.h"

namespace {

using namespace play_test;

class ButtonNamesTest : public PlayWorld {};

TEST_F(ButtonNamesTest, EveryButtonOfHomeAndPlayCanBePressedByAScript) {
    ASSERT_FALSE(InputTable::Current().uiButtons.empty());
    store->SetInt("Level", 30);  // level buttons of every page
    OpenPlayScene(1);
    for (const char* scene : {"Game", "Home"}) {
        ASSERT_TRUE(engine.LoadSceneNow(scene));
        int buttons = 0;
        for (const auto& o : engine.scene().objects())
            if (o->GetComponent<UIButton>()) {
                ++buttons;
                EXPECT_TRUE(IsUiButtonName(o->name)) << scene << ": " << o->name;
            }
        EXPECT_GT(buttons, 3) << scene;
    }
}

}  // namespace
