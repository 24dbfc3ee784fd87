// Class-wide state belongs to the engine running: what one run (or test) leaves behind is gone
// when the next engine starts.
#include <gtest/gtest.h>

#include "common/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/EngineLocal.h"
#include "platform/render/Screen.h"
#include "ui/UIManager.h"

using namespace engine;

namespace {

TEST(EngineLocalTest, ANewEngineStartsEveryClassWideValueFromItsFirstValue) {
    static EngineLocal<int> counter{7};
    {
        Engine first;
        counter.value = 12;
        Screen::SetSize(800, 600);  // a window of another size
        game::GameManager::_gotCoin = 41;
        game::GameManager::_heart = 0;
        game::GameManager::isGameOver = true;
        EngineLocal<int> shortLived{1};  // gone before the next engine: it must not be reset then
    }
    Engine next;
    EXPECT_EQ(counter.value, 7);
    EXPECT_EQ(Screen::width(), 1280);
    EXPECT_EQ(Screen::height(), 720);
    EXPECT_EQ(game::GameManager::_gotCoin, 0);
    EXPECT_EQ(game::GameManager::_heart, 3);
    EXPECT_FALSE(game::GameManager::isGameOver);
    EXPECT_EQ(game::UIManager::stars(), 0);
}

}  // namespace
