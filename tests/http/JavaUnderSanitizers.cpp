// Several of these tests run the Java VM. It handles SIGSEGV, SIGBUS and SIGFPE
// itself (implicit null checks, safepoint polls, mapped files, integer
// division), so AddressSanitizer leaves those signals to it; and it is never
// torn down, so LeakSanitizer skips what the VM and the JDK's native libraries
// took and still checks everything else. The options given here come first;
// ASAN_OPTIONS and LSAN_OPTIONS from the environment still apply on top.

#if defined(__SANITIZE_ADDRESS__)
#define HTTP_TESTS_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HTTP_TESTS_UNDER_ASAN 1
#endif
#endif

#ifdef HTTP_TESTS_UNDER_ASAN
extern "C" const char* __asan_default_options() {
    return "handle_segv=0:handle_sigbus=0:handle_sigfpe=0";
}

// The stacks of what the VM keeps often end in compiled Java code, which
// cannot be unwound, so they are matched by library.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libjvm.so\n"
           "leak:libjava.so\n"
           "leak:libzip.so\n"
           "leak:libz.so\n";
}
#endif
