#pragma once

namespace corvel {

// Whether the editor is to start: no other is running, and the machine suits it or the user insists.
bool MayStart();

}  // namespace corvel
