/*
 * Parses a project body under the magic its own header gives, and aborts if the written copy does
 * not parse again.
 */
#include <cstdlib>

#include "editor/project/project_records.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace corvel;
    const auto project = ParseProjectBody({data, size}, ReadProjectHeader({data, size}).magic);
    if (project && !ParseProjectBody(WriteProjectBody(*project), project->magic)) std::abort();
    return 0;
}
