#pragma once

#include <cstdint>

// The user's own language as the program stores languages (the Windows primary language
// number): Chinese 4, Korean 0x12, and English 9 for everything else.
uint16_t GetUserLanguage();
