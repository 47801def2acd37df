// Links an in-memory store as the program's registry, for tests that must leave no trace.
#include "platform/memory_registry.h"

namespace platform {

Registry& ProgramRegistry() {
    static MemoryRegistry registry;
    return registry;
}

}  // namespace platform
