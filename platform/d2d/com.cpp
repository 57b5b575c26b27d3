/*
 * Counts each object's references and the objects alive, and deletes an object when Release drops
 * its last reference.
 */
#include "platform/d2d/com.h"

namespace {

std::atomic<int> g_objectsAlive = 0;

}  // namespace

IUnknown::IUnknown() {
    ++g_objectsAlive;
}

IUnknown::~IUnknown() {
    --g_objectsAlive;
}

UINT32 IUnknown::Release() {
    const UINT32 left = --m_references;
    if (left == 0) delete this;
    return left;
}

int platform::CountedObjectsAlive() {
    return g_objectsAlive;
}
