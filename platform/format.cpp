#include "platform/format.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <system_error>

namespace platform {

namespace {
// The shortest round-trip digits of a finite non-zero magnitude: value = 0.<digits> * 10^scale.
// The digits live in the value itself: a double has at most 17 of them, and a label formatted
// every frame must not reach the heap for them.
struct Decimal {
    char buf[32];
    std::size_t size = 0;
    int scale = 0;
    std::string_view digits() const { return {buf, size}; }
};

template <typename T>
Decimal ShortestDigits(T magnitude) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific);
    *res.ptr = '\0';
    const std::string_view text(buf, static_cast<std::size_t>(res.ptr - buf));  // "d.ddde+XX"
    const auto e = text.find('e');
    Decimal d;
    for (std::size_t i = 0; i < e; ++i)
        if (text[i] != '.') d.buf[d.size++] = text[i];
    d.scale = std::atoi(buf + e + 1) + 1;
    while (d.size > 1 && d.buf[d.size - 1] == '0') --d.size;
    return d;
}

std::string NonFinite(double v) {
    if (std::isnan(v)) return "NaN";
    return v < 0 ? "-Infinity" : "Infinity";
}

// Adds one to a decimal digit string, growing it on a carry out of the top digit.
void Increment(std::string& digits) {
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    digits.insert(digits.begin(), '1');
}

bool AllZero(const std::string& digits) { return digits.find_first_not_of('0') == std::string::npos; }
}  // namespace

std::string FormatFixed(double v, int decimals) {
    if (!std::isfinite(v)) return NonFinite(v);
    if (decimals < 0) decimals = 0;
    const auto width = static_cast<std::size_t>(decimals);

    // `scaled` holds round(|v| * 10^decimals) as digits.
    std::string scaled = "0";
    if (v != 0) {
        const Decimal d = ShortestDigits(std::fabs(v));
        const std::string_view digits = d.digits();
        const long long shift = static_cast<long long>(d.scale) + decimals - static_cast<long long>(digits.size());
        if (shift >= 0) {
            scaled.assign(digits);
            scaled.append(static_cast<std::size_t>(shift), '0');
        } else {
            const auto drop = static_cast<std::size_t>(-shift);
            if (drop <= digits.size()) {
                const std::size_t keep = digits.size() - drop;
                scaled = keep > 0 ? digits.substr(0, keep) : "0";
                if (digits[keep] >= '5') Increment(scaled);
            }
        }
    }
    if (scaled.size() < width + 1) scaled.insert(0, width + 1 - scaled.size(), '0');

    std::string out = (std::signbit(v) && !AllZero(scaled)) ? "-" : "";
    out += scaled.substr(0, scaled.size() - width);
    if (width > 0) out += Culture::decimalSeparator + scaled.substr(scaled.size() - width);
    return out;
}

std::string FormatInt(long long v) { return std::to_string(v); }

std::string FormatPadded(int v, int width) {
    std::string digits = std::to_string(std::llabs(static_cast<long long>(v)));
    if (width > 0 && digits.size() < static_cast<std::size_t>(width))
        digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
    return v < 0 ? "-" + digits : digits;
}

std::string FormatShortest(float v) {
    if (!std::isfinite(v)) return NonFinite(v);
    if (v == 0) return "0";
    const Decimal d = ShortestDigits(std::fabs(v));
    const std::string_view digits = d.digits();
    const int n = static_cast<int>(digits.size());
    std::string out = v < 0 ? "-" : "";

    // The runtime's general format: plain digits unless the point sits more than
    // max(digits, 9) places right of the first digit, or more than 3 zeros follow it.
    if (d.scale > std::max(n, 9) || d.scale < -3) {
        out += digits[0];
        if (n > 1) {
            out += Culture::decimalSeparator;
            out += digits.substr(1);
        }
        const int exp = d.scale - 1;
        const std::string e = std::to_string(std::abs(exp));
        out += exp < 0 ? "E-" : "E+";
        out += (e.size() < 2 ? "0" : "") + e;
        return out;
    }
    if (d.scale <= 0) {
        out += "0";
        out += Culture::decimalSeparator;
        out.append(static_cast<std::size_t>(-d.scale), '0');
        out += digits;
    } else if (d.scale >= n) {
        out += digits;
        out.append(static_cast<std::size_t>(d.scale - n), '0');
    } else {
        out += digits.substr(0, static_cast<std::size_t>(d.scale));
        out += Culture::decimalSeparator;
        out += digits.substr(static_cast<std::size_t>(d.scale));
    }
    return out;
}

}  // namespace platform
