// Binary PPM (P6) pictures of 0xFFRRGGBB pixels: the format in which the
// Windows scene program hands its pictures to the Linux comparison, readable
// by every image tool.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

bool WritePpm(const std::string& path, const std::vector<std::uint32_t>& pixels, int width,
              int height);

// Empty when the file is missing or is no P6 picture with a maximum of 255.
std::vector<std::uint32_t> ReadPpm(const std::string& path, int& width, int& height);
