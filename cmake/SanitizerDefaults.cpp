// Built-in AddressSanitizer settings of every sanitized Tovarin program (ASAN_OPTIONS from the
// environment still adds to or overrides them).
//
// intercept_tls_get_addr=0: the runtime of clang 14 guesses the extent of each dynamic TLS block
// from the block's address: a block that happens to start 16 bytes past a page boundary is taken
// for an old glibc layout, and the two words before it are read as its start and size. Since
// glibc 2.25 those words are the allocator's chunk header, so the leak check at exit then scans a
// nonsense range and its tracer dies of a segfault ("Tracer caught signal 11"), now and then,
// after every test has passed. The GL driver's libraries, loaded when a context is made, use
// dynamic TLS, so the picture tests met this. Without the guess nothing is lost: glibc allocates
// those blocks with malloc and keeps them reachable from the thread's own TLS, so the leak check
// still scans what they point to.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
