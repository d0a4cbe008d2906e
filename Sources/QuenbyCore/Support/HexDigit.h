#pragma once

namespace quenby {

// The value of one hexadecimal digit of either case, or -1 for anything else. It takes a code
// point, so bytes, UTF-16 units and whole characters are read alike; a negative `char` widens
// to a value past every digit.
[[nodiscard]] constexpr int hexDigitValue(char32_t c)
{
    if (c >= U'0' && c <= U'9')
        return int(c - U'0');
    if (c >= U'a' && c <= U'f')
        return int(c - U'a') + 10;
    if (c >= U'A' && c <= U'F')
        return int(c - U'A') + 10;
    return -1;
}

static_assert(hexDigitValue(U'7') == 7 && hexDigitValue(U'b') == 11 && hexDigitValue(U'F') == 15);
static_assert(hexDigitValue(U'g') == -1 && hexDigitValue(char32_t(static_cast<unsigned char>(0xC3))) == -1);

} // namespace quenby
