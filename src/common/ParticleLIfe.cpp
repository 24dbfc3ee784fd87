#include "common/ParticleLIfe.h"

#include "platform/core/Scene.h"

namespace game {

void ParticleLIfe::Start() { StartCoroutine(RemoveLater()); }

engine::Routine ParticleLIfe::RemoveLater() {
    co_await engine::WaitForSeconds{timeLife};
    scene().Destroy(&gameObject());
}

}  // namespace game
