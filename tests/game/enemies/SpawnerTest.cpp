#include "game/enemies/AISpawnManager.h"
#include "game/enemies/SpawnManager.h"
#include "tests/game/enemies/EnemyFixture.h"

using namespace test;
using Valtrik::AI::healthForKind;

TEST(Spawner, KindHealthTable) {
    struct Case {
        int kind, base, want;
    } cases[] = {{1, 500, 500}, {2, 500, 650}, {3, 500, 900}, {3, 600, 1000}, {2, 800, 1000},
                 {2, 750, 975}, {2, 751, 1000}, {3, 550, 990}, {2, 70, 91},   {4, 500, 123}};
    for (auto c : cases) EXPECT_EQ(healthForKind(c.kind, c.base, 123), c.want) << c.kind << " " << c.base;
}
