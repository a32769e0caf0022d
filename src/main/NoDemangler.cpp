// The wizard's own __cxa_demangle, which turns no name into C++.
//
// Should an exception ever leave the wizard, libstdc++'s terminate handler writes the type of
// that exception to the standard error before it aborts, demangled when the demangler can. The
// demangler is some 45 KB of the program the user downloads first, spent on a line nobody reads:
// the wizard is a windowed program, without a console. Defining the function here keeps the
// library's demangler out of the link. The handler then writes the mangled name, as it does
// whenever demangling fails, and aborts as before.
//
// Only the wizard's executable carries this file: the test programs and tools keep the real
// demangler, which GoogleTest uses to name types. Were anything else in the wizard's link to
// need the library's demangler, its object would define this function a second time and the
// link would stop, rather than one definition being picked silently.

#include <cxxabi.h>

#include <cstddef>

namespace __cxxabiv1 {

char* __cxa_demangle(const char*, char*, std::size_t*, int* status) {
    // -2: not a name this can demangle; the callers then use the name as it stands.
    if (status != nullptr) *status = -2;
    return nullptr;
}

}  // namespace __cxxabiv1
