#pragma once
// One call that puts every process-wide value of the game back to its process-start value, so
// that tests (and the scenario runner) can run many plays in one process.

namespace tovarin {

void ResetGameStatics();

}  // namespace tovarin
