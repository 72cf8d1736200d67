// Texts that recorders write into fixed-size fields (vehicle, driver and
// alarm-input names): read within the field, decoded as UTF-8 or else as
// GB18030, the devices' code page.
#pragma once

#include <cstddef>
#include <string>

// The text up to the first NUL or the end of the field, as UTF-8; what is
// still invalid becomes U+FFFD.
std::string DeviceFieldText(const char* field, size_t fieldSize);

template <size_t N>
std::string DeviceFieldText(const char (&field)[N]) {
  return DeviceFieldText(field, N);
}
