// The options every sanitized test program starts with: stop at the first
// report, with a symbolised stack. Variables such as ASAN_OPTIONS still
// override them for a single run.

#define TORVEL_SYMBOLS "external_symbolizer_path=" TORVEL_SYMBOLIZER

extern "C" const char* __asan_default_options() { return "halt_on_error=1:detect_stack_use_after_return=1:" TORVEL_SYMBOLS; }
extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1:" TORVEL_SYMBOLS; }
extern "C" const char* __tsan_default_options() { return "halt_on_error=1:second_deadlock_stack=1:" TORVEL_SYMBOLS; }
extern "C" const char* __rtsan_default_options() { return "halt_on_error=1:" TORVEL_SYMBOLS; }
