// Our own addition to the platform layer, with no Win32 counterpart: where the
// layer refuses a call for an argument it does not implement, it says so on
// standard error, so that a failure names the refusal and not a null handle
// met later.
#pragma once

#include <cstdint>

// Writes "<call> refused: <argument> <value> (0x<value>) is not implemented"
// and a newline to standard error, once per call, argument and value in the
// process; later reports of the same refusal write nothing. The hexadecimal
// form shows the value's low 32 bits, as Win32 flags are written.
void ReportRefusedCall(const char* call, const char* argument, std::int64_t value);
