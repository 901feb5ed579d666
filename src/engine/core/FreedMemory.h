#pragma once
// Handing freed heap memory back to the system. The C allocator keeps memory it was given
// back for later use: after a screen's large buffers (pictures, their GPU copies in a software
// renderer) are freed, the process would otherwise stay at that screen's size.

namespace engine {

/// Returns the free pages of the heap to the system where the C library can; does nothing
/// where it cannot. Costs a walk over the heap: call it after freeing much, not every frame.
void ReturnFreedMemory();

}  // namespace engine
