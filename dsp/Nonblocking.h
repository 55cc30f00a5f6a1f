#pragma once

// Marks a function that runs on the audio thread: it must not allocate,
// lock, wait or make a system call, and neither may anything it calls.
//
// With clang the marking is the compiler's nonblocking attribute, which
// RealtimeSanitizer (-fsanitize=realtime) checks at run time: any such call
// made while a marked function is on the stack stops the program. Other
// compilers see nothing.
//
// It goes after the parameter list and any noexcept, before override:
//     void process (double* data, int n) noexcept TORVEL_NONBLOCKING;
#if defined(__clang__) && defined(__has_cpp_attribute)
    #if __has_cpp_attribute(clang::nonblocking)
        #define TORVEL_NONBLOCKING [[clang::nonblocking]]
    #endif
#endif

#ifndef TORVEL_NONBLOCKING
    #define TORVEL_NONBLOCKING
#endif
