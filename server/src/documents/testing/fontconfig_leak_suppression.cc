// Test binaries that lay text out with Pango link this: fontconfig 2.14 loses a few hundred
// bytes while loading its configuration, once per process, which LeakSanitizer would report as
// ours. Only leaks allocated inside libfontconfig are suppressed.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
