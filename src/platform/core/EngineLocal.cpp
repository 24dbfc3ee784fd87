/*
 * Links every holder into one intrusive list, newest first, for ResetAll to walk.
 */
#include "platform/core/EngineLocal.h"

namespace engine {

EngineLocalBase* EngineLocalBase::first_ = nullptr;

EngineLocalBase::EngineLocalBase() : next_(first_) { first_ = this; }

EngineLocalBase::~EngineLocalBase() {
    // p addresses the link itself, so unlinking the head needs no special case.
    for (EngineLocalBase** p = &first_; *p; p = &(*p)->next_)
        if (*p == this) {
            *p = next_;
            return;
        }
}

void EngineLocalBase::ResetAll() {
    for (EngineLocalBase* h = first_; h; h = h->next_) h->Reset();
}

}  // namespace engine
