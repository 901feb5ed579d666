// A library with a small thread-local block; loaded with dlopen, so its block is dynamic TLS
// that glibc allocates with malloc on a thread's first use.
extern "C" char* TlsBlock() {
    thread_local char block[40];
    return block;
}
