#pragma once

namespace r4 {

// Screen readers announce a group box by its own title (or accessible name): Qt's own
// interface names a group box inside another after the outer one's title.
void announceGroupsByTitle();

}  // namespace r4
